// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedWiring.h"

#include "Db25.h"

namespace korvex::tools {

namespace {

// The register bit of `pin` and whether the line is active while it is clear,
// for a line active at the logical level `activeAt`.
sim::Line LineOf(const LinePin& pin, bool activeAt) {
    const db25::Pin& db25 = *db25::FindPin(pin.pin);
    const bool high = activeAt != pin.inverted;
    return {static_cast<sim::Register>(db25.offset), db25.bit, !db25::BitFor(db25, high)};
}

} // namespace

sim::AdapterWiring SimulatedWiring(const Adapter& adapter) {
    sim::AdapterWiring wiring;
    wiring.name = adapter.name;
    wiring.clock = LineOf(*adapter.Pin(Line::Clock), true);
    if (const auto& vpp = adapter.Pin(Line::Vpp)) {
        wiring.programmingVoltage = LineOf(*vpp, true);
    }
    if (const auto& vdd = adapter.Pin(Line::Vdd)) {
        wiring.supply = LineOf(*vdd, true);
        if (const auto& run = adapter.Pin(Line::Run)) {
            wiring.release = LineOf(*run, true);
        }
    } else if (const auto& run = adapter.Pin(Line::Run)) {
        wiring.supply = LineOf(*run, true);
    }
    // A low-voltage board: MCLR held low while its line is active.
    if (const auto& mclr = adapter.Pin(Line::Mclr)) {
        wiring.mclr = LineOf(*mclr, true);
    }
    // Data out low pulls the data line low; data in reads it as it is.
    wiring.dataLow = LineOf(*adapter.Pin(Line::DataOut), false);
    wiring.dataIn = LineOf(*adapter.Pin(Line::DataIn), true);
    if (const auto& direction = adapter.Pin(Line::DataDirection)) {
        wiring.dataDrive = LineOf(*direction, true);
    }
    return wiring;
}

} // namespace korvex::tools
