// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdapterCheck.h"

#include "BuiltInAdapters.h"
#include "ChipReads.h"
#include "DeviceNotes.h"
#include "DeviceTable.h"

#include <cstdio>

namespace korvex::jobs {

namespace {

// The built-in adapters whose data out is on `pin` with data in on the
// installed adapter's data-in pin, and whose data line reads back as the
// probe saw it: "tait, p16pro40-7407 and epic".
std::string AdaptersWiredSo(const LinePin& pin, const Adapter& installed) {
    const LinePin in = *installed.Pin(Line::DataIn);
    std::string names;
    int count = 0;
    for (const BuiltInAdapter& row : BuiltInAdapters()) {
        const auto& out = row.adapter.Pin(Line::DataOut);
        const auto& theirIn = row.adapter.Pin(Line::DataIn);
        // Another port's pins mean other things.
        if (row.adapter.kind != installed.kind || out->pin != pin.pin || theirIn->pin != in.pin ||
            (out->inverted != theirIn->inverted) != pin.inverted) {
            continue;
        }
        names += (names.empty() ? "" : ", ") + row.adapter.name;
        ++count;
    }
    if (count > 1) {
        names.replace(names.rfind(", "), 2, " or ");
    }
    return names;
}

std::string Suggestion(const std::string& names, const FrontEndWords& words) {
    return " " + (names.empty() ? words.DescribeAdapter() : words.NameAdapter(names));
}

} // namespace

Check CheckCable(LineBackend& lines, const FrontEndWords& words) {
    const DataLine line = CheckDataLine(lines);
    const Check plain = CableCheck(line);
    if (line == DataLine::Follows) {
        return plain;
    }
    const Adapter& adapter = lines.Description();
    const LinePin out = *adapter.Pin(Line::DataOut);
    const std::string dataOut =
        "data out (" + lines.PinPlace(out.pin) + ", the adapter " + adapter.name + "'s)";
    const std::vector<LinePin> follows = lines.PinsDataFollows();
    if (!follows.empty()) {
        const LinePin& pin = follows.front();
        std::string text = "wrong adapter? the data line does not follow " + dataOut +
                           " but follows " + lines.PinPlace(pin.pin) +
                           (pin.inverted ? ", inverted." : ".");
        return {Check::Verdict::Fail, "cable",
                text + Suggestion(AdaptersWiredSo(pin, adapter), words)};
    }
    if (line == DataLine::Inverted) {
        const LinePin flipped{out.pin, out.inverted == adapter.Pin(Line::DataIn)->inverted};
        const std::string names = AdaptersWiredSo(flipped, adapter);
        if (!names.empty()) {
            return {Check::Verdict::Fail, "cable",
                    "wrong adapter? the data line reads the opposite of " + dataOut + "." +
                        Suggestion(names, words)};
        }
    }
    return plain;
}

namespace {

// Where a chip's programming voltage must come before its supply: an adapter
// without a Vdd line of its own raises the supply first, which a chip running
// its program at once may ignore.
Check PowerOrderNote(const std::string& devices, bool many, const std::string& adapter) {
    return {Check::Verdict::Note, "entry",
            "the " + devices +
                (many ? " want the programming voltage before their supply"
                      : " wants the programming voltage before its supply") +
                ", which the adapter's lines cannot give (" + adapter +
                " has no Vdd line of its own): if the chip was programmed with MCLR off and "
                "the internal oscillator, power the target from the adapter, or hold it in "
                "reset; an adapter with a vdd line lets Vpp come first"};
}

} // namespace

namespace {
std::string AdapterName(Link& link) {
    return link.Lines() != nullptr ? link.Lines()->Description().name : "the adapter";
}
} // namespace

std::optional<Check> PowerOrderCheck(Link& link, const Device& device) {
    if (!Algorithm(link, device).LacksVppFirst()) {
        return std::nullopt;
    }
    return PowerOrderNote(device.name, false, AdapterName(link));
}

std::optional<Check> PowerOrderCheckOfAll(Link& link) {
    if (link.Abilities().switchesVdd) {
        return std::nullopt;
    }
    const std::string devices =
        DeviceList([](const Device& device) { return device.family->needsVppFirst; });
    if (devices.empty()) {
        return std::nullopt;
    }
    return PowerOrderNote(devices, true, AdapterName(link));
}

std::optional<std::string> CannotEnter(Link& link, const Device* named) {
    const LinkAbilities can = link.Abilities();
    if (named != nullptr) {
        const Algorithm algorithm(link, *named);
        if (algorithm.CanEnter()) {
            return std::nullopt;
        }
        if (algorithm.VppTooHigh()) {
            return "the adapter " + AdapterName(link) + " cannot bring the " + named->name +
                   " into programming mode: the " + named->name + " takes " +
                   ProgrammingVoltageText(*named) +
                   " on MCLR, and the adapter's programming voltage is the serial port's own "
                   "level (about 13 V on RS-232), which nothing lowers; use an adapter whose "
                   "Vpp can be set to " +
                   ProgrammingVoltageText(*named) +
                   (named->family->key ? ", or one with an mclr line for the low-voltage key" : "");
        }
        if (!can.programmingVoltage && named->family->key && !can.holdsMclrLow) {
            return "the adapter " + AdapterName(link) + " cannot bring the " + named->name +
                   " into programming mode as used: neither its programming voltage (a vpp "
                   "line) nor the low-voltage key (an mclr line) is to be had";
        }
        return "the adapter " + AdapterName(link) + " cannot bring the " + named->name +
               " into programming mode as used: the " + named->name +
               " takes no low-voltage key, and a programming voltage (a vpp line) is not to "
               "be had";
    }
    if (!IdentityReaders(link).empty()) {
        return std::nullopt;
    }
    return "the adapter " + AdapterName(link) +
           " can bring no device into programming mode as used: neither a programming "
           "voltage (a vpp line) nor the low-voltage key (an mclr line) is to be had";
}

const char* EntryName(Link& link, const Device& device) {
    return Algorithm(link, device).EntryToUse() == Entry::Key ? "lv" : "hv";
}

std::optional<Check> ProgrammingVoltageCheck(Link& link, const Device& device) {
    const Family& family = *device.family;
    if (!family.vpp.Narrow() || Algorithm(link, device).EntryToUse() == Entry::Key) {
        return std::nullopt;
    }
    std::string text = std::string("the ") + device.name + " takes " +
                       ProgrammingVoltageText(device) +
                       " on MCLR to enter programming mode: an adapter that gives 12-13 V, as "
                       "the classic parts take and most parallel-port boards give, puts more "
                       "on MCLR than the chip is made for; lower the adapter's Vpp to " +
                       ProgrammingVoltageText(device);
    if (family.key) {
        text += ", or enter by the low-voltage key (--entry lv) through an adapter with an "
                "mclr line";
    }
    return Check{Check::Verdict::Note, "programming voltage", text};
}

} // namespace korvex::jobs
