// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParallelPortLines.h"

#include "Db25.h"

#include <utility>

namespace korvex {

namespace {

// Sets or clears the register bit of `pin` for a line at `active`.
void Put(uint8_t& value, const db25::Pin& pin, const LinePin& line, bool active) {
    const bool high = active != line.inverted;
    value = static_cast<uint8_t>(db25::BitFor(pin, high) ? value | pin.bit : value & ~pin.bit);
}

uint16_t Address(uint16_t base, uint16_t offset) {
    return static_cast<uint16_t>(base + offset);
}

} // namespace

ParallelPortLines::ParallelPortLines(Adapter adapter, PortBackend& port, uint16_t base)
    : adapter_(std::move(adapter)), port_(port), base_(base) {
    for (Line line : kAllLines) {
        const auto& pin = adapter_.Pin(line);
        const db25::Pin* db25 = pin ? db25::FindPin(pin->pin) : nullptr;
        if (db25 != nullptr && db25->output) {
            // Active drives the pin high unless the line is inverted; the port
            // inverts some pins' register bits in turn.
            lines_[static_cast<std::size_t>(line)] = {true, db25->offset, db25->bit,
                                                      db25::BitFor(*db25, !pin->inverted)};
        }
    }
}

std::string ParallelPortLines::PinPlace(uint16_t pin) const {
    return korvex::PinPlace(pin, PortKind::Parallel);
}

uint8_t ParallelPortLines::IdleRegister(const Adapter& adapter, uint16_t offset) {
    uint8_t value = 0;
    for (Line line : kAllLines) {
        const auto& pin = adapter.Pin(line);
        const db25::Pin* db25 = pin ? db25::FindPin(pin->pin) : nullptr;
        if (IsOutput(line) && db25 != nullptr && db25->offset == offset) {
            Put(value, *db25, *pin, false);
        }
    }
    return value;
}

void ParallelPortLines::Start() {
    started_ = true;
    data_ = IdleRegister(adapter_, db25::kDataOffset);
    control_ = IdleRegister(adapter_, db25::kControlOffset);
}

void ParallelPortLines::Drive(std::span<const LineLevel> levels) {
    At();
    uint16_t order[2] = {};
    std::size_t touched = 0;
    for (const LineLevel& level : levels) {
        const Resolved& line = lines_[static_cast<std::size_t>(level.line)];
        if (!line.output) {
            continue;
        }
        uint8_t& shadow = Shadow(line.offset);
        shadow = static_cast<uint8_t>(level.active == line.setWhenActive ? shadow | line.bit
                                                                         : shadow & ~line.bit);
        if (touched == 0 || (touched == 1 && order[0] != line.offset)) {
            order[touched++] = line.offset;
        }
    }
    for (std::size_t i = 0; i < touched; ++i) {
        port_.Write(Address(base_, order[i]), Shadow(order[i]));
    }
}

void ParallelPortLines::ReleaseData() {
    if (adapter_.Has(Line::DataDirection)) {
        const LineLevel input[] = {{Line::DataDirection, false}};
        Drive(input);
    } else {
        const LineLevel released[] = {{Line::DataOut, true}};
        Drive(released);
    }
}

bool ParallelPortLines::ReadData() {
    const auto& pin = adapter_.Pin(Line::DataIn);
    const db25::Pin* db25 = pin ? db25::FindPin(pin->pin) : nullptr;
    if (db25 == nullptr) {
        return false;
    }
    const bool high = db25::LevelOf(*db25, port_.Read(Address(base_, db25->offset)));
    return high != pin->inverted;
}

std::vector<LinePin> ParallelPortLines::PinsDataFollows() {
    At();
    const auto& in = adapter_.Pin(Line::DataIn);
    const db25::Pin* input = in ? db25::FindPin(in->pin) : nullptr;
    if (input == nullptr) {
        return {};
    }
    // Everything inactive, then each pin low and high in turn.
    data_ = IdleRegister(adapter_, db25::kDataOffset);
    control_ = IdleRegister(adapter_, db25::kControlOffset);
    port_.Write(Address(base_, db25::kDataOffset), data_);
    port_.Write(Address(base_, db25::kControlOffset), control_);
    const uint16_t own = adapter_.Pin(Line::DataOut)->pin;
    std::vector<LinePin> follows;
    for (uint16_t number = 1;; ++number) {
        const db25::Pin* pin = db25::FindPin(number);
        if (pin == nullptr) {
            break;
        }
        if (!pin->output || number == own) {
            continue;
        }
        uint8_t& shadow = Shadow(pin->offset);
        const uint8_t kept = shadow;
        bool read[2] = {};
        for (const bool high : {false, true}) {
            shadow =
                static_cast<uint8_t>(db25::BitFor(*pin, high) ? kept | pin->bit : kept & ~pin->bit);
            port_.Write(Address(base_, pin->offset), shadow);
            read[high ? 1 : 0] = db25::LevelOf(*input, port_.Read(Address(base_, input->offset)));
        }
        shadow = kept;
        port_.Write(Address(base_, pin->offset), shadow);
        if (read[0] != read[1]) {
            follows.push_back({number, read[1] == false});
        }
    }
    return follows;
}

} // namespace korvex
