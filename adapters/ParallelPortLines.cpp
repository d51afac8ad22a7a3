// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParallelPortLines.h"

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
            for (const bool active : {false, true}) {
                const bool set = db25::BitFor(*db25, active != pin->inverted);
                effects_[static_cast<std::size_t>(line)][active ? 1 : 0] = {
                    static_cast<uint8_t>(Index(db25->offset)), db25->bit,
                    set ? db25->bit : uint8_t{0}};
            }
        }
    }
    const auto& in = adapter_.Pin(Line::DataIn);
    dataIn_ = in ? db25::FindPin(in->pin) : nullptr;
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
    registers_ = {IdleRegister(adapter_, db25::kDataOffset),
                  IdleRegister(adapter_, db25::kControlOffset)};
}

void ParallelPortLines::Drive(std::span<const LineLevel> levels) {
    At();
    unsigned touched = 0; // a bit for each register, data first
    std::size_t first = 0;
    for (const LineLevel& level : levels) {
        const Effect& effect = effects_[static_cast<std::size_t>(level.line)][level.active ? 1 : 0];
        if (effect.bit == 0) {
            continue;
        }
        uint8_t& shadow = registers_[effect.reg];
        shadow = static_cast<uint8_t>((shadow & ~effect.bit) | effect.value);
        if (touched == 0) {
            first = effect.reg;
        }
        touched |= 1U << effect.reg;
    }
    // Each register written once, in the order of its first line.
    if (touched != 0) {
        Write(first);
    }
    if (touched == 3) {
        Write(1 - first);
    }
}

std::size_t ParallelPortLines::Prepare(std::span<const LineLevel> levels) {
    Plan plan;
    for (const LineLevel& level : levels) {
        const Effect& effect = effects_[static_cast<std::size_t>(level.line)][level.active ? 1 : 0];
        if (effect.bit == 0) {
            continue;
        }
        plan.keep[effect.reg] = static_cast<uint8_t>(plan.keep[effect.reg] & ~effect.bit);
        plan.set[effect.reg] =
            static_cast<uint8_t>((plan.set[effect.reg] & ~effect.bit) | effect.value);
        if (plan.writes == 0 || (plan.writes == 1 && plan.order[0] != effect.reg)) {
            plan.order[plan.writes++] = effect.reg;
        }
    }
    plans_.push_back(plan);
    return plans_.size() - 1;
}

void ParallelPortLines::DrivePrepared(std::size_t step) {
    At();
    const Plan& plan = plans_[step];
    registers_[0] = static_cast<uint8_t>((registers_[0] & plan.keep[0]) | plan.set[0]);
    registers_[1] = static_cast<uint8_t>((registers_[1] & plan.keep[1]) | plan.set[1]);
    // Most steps write one register: the clock's, or the data line's.
    if (plan.writes != 0) {
        Write(plan.order[0]);
        if (plan.writes == 2) {
            Write(plan.order[1]);
        }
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
    if (dataIn_ == nullptr) {
        return false;
    }
    const bool high = db25::LevelOf(*dataIn_, port_.Read(Address(base_, dataIn_->offset)));
    return high != adapter_.Pin(Line::DataIn)->inverted;
}

std::vector<LinePin> ParallelPortLines::PinsDataFollows() {
    At();
    const db25::Pin* input = dataIn_;
    if (input == nullptr) {
        return {};
    }
    // Everything inactive, then each pin low and high in turn.
    Start();
    Write(0);
    Write(1);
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
