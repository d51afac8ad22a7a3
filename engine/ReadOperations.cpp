// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadOperations.h"

#include "DeviceOperations.h"
#include "PortLines.h"
#include "PortRegisters.h"
#include "SerialTransfer.h"
#include "Wiring.h"

#include <algorithm>

namespace korvex {

namespace {

constexpr uint16_t kEepromInFile = 0x2100;
constexpr uint16_t kBlankWord = 0x3FFF;

void Increment(ProgrammerState& s) {
    SendCommand(s, icsp::IncrementAddress, 0, kModeCommandOnly);
    s.CurrentAddress = static_cast<uint16_t>(s.CurrentAddress + 1);
}

void Begin(ProgrammerState& s) {
    s.ClockBit = 0;
    EnterProgramMode(s);
    s.CurrentAddress = 0;
}

// The data line released, then out of programming mode: the chip runs.
void Finish(ProgrammerState& s) {
    PortOut(ControlPort(s), wiring::kDataLineReleased);
    LeaveProgramMode(s);
}

bool IsEeprom(uint16_t address) {
    return address >= kEepromInFile && address <= kEepromInFile + 0xFF;
}
bool IsConfig(uint16_t address) {
    return address >= kIdFirstWord && address < kEepromInFile;
}

} // namespace

uint16_t ReadProgramWord(ProgrammerState& state) {
    SendCommand(state, icsp::ReadDataProgram, 0, kModeCommandOnly);
    return ReadWord(state);
}

uint8_t ReadDataByte(ProgrammerState& state) {
    SendCommand(state, icsp::ReadDataData, 0, kModeCommandOnly);
    return static_cast<uint8_t>(ReadWord(state) & 0xFF);
}

void WalkTo(ProgrammerState& state, uint16_t address) {
    while (state.CurrentAddress < address && !PortFault()) {
        Increment(state);
    }
}

void EnterConfigurationSpace(ProgrammerState& state) {
    SendCommand(state, icsp::LoadConfiguration, kBlankWord, kModeWithData);
    state.CurrentAddress = kIdFirstWord;
}

ChipImage ReadChip(ProgrammerState& state, uint16_t programWords, uint16_t eepromBytes,
                   const ReadProgress& progress) {
    std::vector<CellRead> cells;
    for (uint16_t a = 0; a < programWords; ++a) {
        cells.push_back({a});
    }
    for (uint16_t a = kIdFirstWord; a <= kConfigurationWord; ++a) {
        cells.push_back({a});
    }
    for (uint16_t a = 0; a < eepromBytes; ++a) {
        cells.push_back({static_cast<uint16_t>(kEepromInFile + a)});
    }
    ChipImage image;
    image.program.assign(programWords, kBlankWord);
    image.eeprom.assign(eepromBytes, 0xFF);
    for (const CellRead& cell : ReadCells(state, std::move(cells), progress)) {
        if (IsEeprom(cell.address)) {
            image.eeprom[cell.address - kEepromInFile] = static_cast<uint8_t>(cell.value);
        } else if (IsConfig(cell.address)) {
            image.config[cell.address - kIdFirstWord] = cell.value;
        } else {
            image.program[cell.address] = cell.value;
        }
    }
    return image;
}

std::vector<CellRead> ReadCells(ProgrammerState& state, std::vector<CellRead> cells,
                                const ReadProgress& progress) {
    // Program memory first, from 0 up; then the data EEPROM, from a new entry
    // into programming mode (the counter at 0 again); the configuration space
    // last, since only a new entry leaves it.
    const auto rank = [](uint16_t address) {
        return IsEeprom(address) ? 1 : IsConfig(address) ? 2 : 0;
    };
    std::stable_sort(cells.begin(), cells.end(), [&rank](const CellRead& a, const CellRead& b) {
        return std::pair(rank(a.address), a.address) < std::pair(rank(b.address), b.address);
    });
    const auto total = static_cast<int32_t>(cells.size());
    int32_t done = 0;
    int space = -1;
    for (CellRead& cell : cells) {
        if (PortFault()) {
            break;
        }
        const int here = rank(cell.address);
        if (here != space) {
            if (space >= 0) {
                Finish(state);
                DelayUnits(state.Delay);
            }
            Begin(state);
            if (here == 2) {
                EnterConfigurationSpace(state);
            }
            space = here;
        }
        if (here == 1) {
            WalkTo(state, static_cast<uint16_t>(cell.address - kEepromInFile));
            cell.value = ReadDataByte(state);
        } else {
            WalkTo(state, cell.address);
            cell.value = ReadProgramWord(state);
        }
        if (progress) {
            progress(++done, total);
        }
    }
    if (space >= 0) {
        Finish(state);
    }
    return cells;
}

DataLine CheckDataLine(ProgrammerState& state) {
    PortOut(DataPort(state), 0); // held in reset: the chip leaves the line alone
    PortOut(ControlPort(state), wiring::kDataLineLow);
    const bool lowWhenPulled = (PortIn(StatusPort(state)) & wiring::kDataLineIn) == 0;
    PortOut(ControlPort(state), wiring::kDataLineReleased);
    const bool highWhenReleased = (PortIn(StatusPort(state)) & wiring::kDataLineIn) != 0;
    if (lowWhenPulled && highWhenReleased) {
        return DataLine::Follows;
    }
    if (!lowWhenPulled && highWhenReleased) {
        return DataLine::StaysHigh;
    }
    return lowWhenPulled ? DataLine::StaysLow : DataLine::Inverted;
}

Identity ReadIdentity(ProgrammerState& state) {
    const std::vector<CellRead> cells = ReadCells(state, {{kDeviceIdWord}, {kConfigurationWord}});
    return {cells[0].value, cells[1].value};
}

} // namespace korvex
