// SPDX-License-Identifier: GPL-3.0-or-later
#include "VcdRecorder.h"

#include "Wiring.h"

namespace korvex::trace {

VcdRecorder::VcdRecorder(PortBackend& port, WaitService& waits, uint16_t base, std::ostream& out)
    : port_(port), waits_(waits), base_(base), out_(out) {
    out_ << "$comment Korvex wire trace: each port operation takes " << kPortOperationNs
         << " ns, one delay unit is taken as " << kDelayUnitNs << " ns $end\n"
         << "$timescale 1 ns $end\n"
         << "$scope module adapter $end\n"
         << "$var wire 1 c clock $end\n"
         << "$var wire 1 d data_to_chip $end\n"
         << "$var wire 1 r data_read $end\n"
         << "$var wire 1 p run_line $end\n"
         << "$var wire 1 v programming_voltage $end\n"
         << "$upscope $end\n"
         << "$enddefinitions $end\n"
         << "#0\n$dumpvars\n0c\n1d\n1r\n0p\n0v\n$end\n";
}

VcdRecorder::~VcdRecorder() {
    out_ << "#" << now_ << "\n";
}

void VcdRecorder::Emit(const Lines& next) {
    const std::pair<bool, bool> changes[] = {{lines_.clock, next.clock},
                                             {lines_.dataToChip, next.dataToChip},
                                             {lines_.dataRead, next.dataRead},
                                             {lines_.run, next.run},
                                             {lines_.vpp, next.vpp}};
    const char ids[] = {'c', 'd', 'r', 'p', 'v'};
    bool stamped = false;
    for (int i = 0; i < 5; ++i) {
        if (changes[i].first != changes[i].second) {
            if (!stamped) {
                out_ << "#" << now_ << "\n";
                stamped = true;
            }
            out_ << (changes[i].second ? '1' : '0') << ids[i] << "\n";
        }
    }
    lines_ = next;
}

void VcdRecorder::Write(uint16_t port, uint8_t value) {
    port_.Write(port, value);
    Lines next = lines_;
    if (port == base_ + wiring::kDataOffset) {
        next.clock = (value & wiring::kClockLine) != 0;
        next.run = (value & wiring::kRunLine) != 0;
        next.vpp = (value & wiring::kProgrammingLine) != 0;
    } else if (port == base_ + wiring::kControlOffset) {
        next.dataToChip = (value & wiring::kDataLineLow) == 0;
    }
    Emit(next);
    now_ += kPortOperationNs;
}

uint8_t VcdRecorder::Read(uint16_t port) {
    const uint8_t value = port_.Read(port);
    if (port == base_ + wiring::kStatusOffset) {
        Lines next = lines_;
        next.dataRead = (value & wiring::kDataLineIn) != 0;
        Emit(next);
    }
    now_ += kPortOperationNs;
    return value;
}

void VcdRecorder::SpinUnits(int32_t count) {
    waits_.SpinUnits(count);
    now_ += static_cast<uint64_t>(count) * kDelayUnitNs;
}

void VcdRecorder::SleepMilliseconds(uint32_t ms) {
    waits_.SleepMilliseconds(ms);
    now_ += static_cast<uint64_t>(ms) * 1000000U;
}

} // namespace korvex::trace
