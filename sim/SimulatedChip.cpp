// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedChip.h"

#include "CutShort.h"

#include <limits>
#include <utility>

namespace korvex::sim {

SimulatedChip::SimulatedChip(const ChipSheet& sheet)
    : IcspWire(sheet.family->commands), sheet_(&sheet) {
    SetSheet(sheet);
}

void SimulatedChip::SetSheet(const ChipSheet& sheet) {
    sheet_ = &sheet;
    SetCommands(sheet.family->commands);
    SetKey(sheet.family->key);
    SetEntryHold(sheet.family->entryHold);
    deviceId_ = sheet.deviceId;
    revision_ = sheet.family->revision;
    stuck_.reset();
    EmptyLatches();
    bulk_ = Bulk::None;
    recent_ = {};
    cycle_ = {};
    discharge_ = {};
    WatchClockEdges(false);
    worstCase_ = false;
    lastWrite_ = {};
    EraseAll();
}

uint16_t SimulatedChip::ProtectedConfigWord() const {
    const CodeProtection& protection = Family().protection;
    return static_cast<uint16_t>(kBlankWord & ~protection.cpBits & ~protection.cpdBit);
}

std::optional<SimulatedChip::CellRef> SimulatedChip::CellAt(uint16_t address) const {
    if (address < ProgramWords()) {
        return CellRef{Space::Program, address};
    }
    const auto lastCell = static_cast<uint16_t>(CalibrationFirst() + CalibrationWords() - 1);
    if ((address >= ConfigBase() && address < ConfigBase() + 4) ||
        (address >= ConfigWordAddress() && address <= lastCell)) {
        return CellRef{Space::Configuration, address};
    }
    return std::nullopt;
}

bool SimulatedChip::IsCalibration(uint16_t address) const {
    return address >= CalibrationFirst() && address < CalibrationFirst() + CalibrationWords();
}

uint16_t SimulatedChip::AsKept(CellRef cell, uint16_t value) const {
    const unsigned word = cell.index - ConfigWordAddress();
    if (cell.space == Space::Configuration && cell.index >= ConfigWordAddress() &&
        word < Family().configWords) {
        return static_cast<uint16_t>(value | (kBlankWord & ~ConfigBitsOf(*sheet_, word)));
    }
    return value;
}

uint16_t SimulatedChip::Value(CellRef cell) const {
    switch (cell.space) {
    case Space::Program:
        return program_[cell.index];
    case Space::Configuration:
        return config_[cell.index - ConfigBase()];
    case Space::Eeprom:
        return eeprom_[cell.index];
    }
    return kBlankWord;
}

void SimulatedChip::Store(CellRef cell, uint16_t value) {
    switch (cell.space) {
    case Space::Program:
        program_[cell.index] = value;
        break;
    case Space::Configuration:
        config_[cell.index - ConfigBase()] = value;
        break;
    case Space::Eeprom:
        eeprom_[cell.index] = static_cast<uint8_t>(value);
        break;
    }
}

void SimulatedChip::MarkFailed(CellRef cell, bool failed) {
    switch (cell.space) {
    case Space::Program:
        programFailed_[cell.index] = failed;
        break;
    case Space::Configuration:
        configFailed_[cell.index - ConfigBase()] = failed;
        break;
    case Space::Eeprom:
        eepromFailed_[cell.index] = failed;
        break;
    }
}

uint16_t SimulatedChip::Word(uint16_t address) const {
    if (address == DeviceIdAddress()) {
        return deviceId_ <= kBlankWord ? deviceId_ : kBlankWord; // no ID word: nothing there
    }
    if (address != 0 && address == RevisionAddress()) {
        return revision_;
    }
    const auto cell = CellAt(address);
    return cell ? Value(*cell) : kBlankWord;
}

void SimulatedChip::SetWord(uint16_t address, uint16_t value) {
    if (address != 0 && address == RevisionAddress()) {
        revision_ = static_cast<uint16_t>(value & 0x3FFF); // as the factory left it
        Changed();
        return;
    }
    if (const auto cell = CellAt(address)) {
        Store(*cell, AsKept(*cell, static_cast<uint16_t>(value & 0x3FFF)));
        Changed();
    }
}

uint8_t SimulatedChip::EepromByte(uint8_t address) const {
    return address < EepromBytes() ? eeprom_[address] : kBlankByte;
}

void SimulatedChip::SetEepromByte(uint8_t address, uint8_t value) {
    if (address < EepromBytes()) {
        eeprom_[address] = value;
        Changed();
    }
}

bool SimulatedChip::WriteFailed(uint16_t address) const {
    if (address < ProgramWords()) {
        return programFailed_[address];
    }
    return address >= ConfigBase() && address < ConfigBase() + ConfigSpaceWords() &&
           configFailed_[address - ConfigBase()];
}

void SimulatedChip::SetStuck(uint16_t address) {
    if (address < kMostProgramWords) {
        stuck_[address] = true;
    }
}

void SimulatedChip::Protect() {
    // The factory's bits in the word stay as they are.
    uint16_t& word = config_[ConfigWordAddress() - ConfigBase()];
    const uint16_t factory = Family().bandgapBits;
    word = static_cast<uint16_t>((ProtectedConfigWord() & ~factory) | (word & factory));
    Changed();
}

uint16_t SimulatedChip::FirstProtected() const {
    const CodeProtection& protection = Family().protection;
    const uint16_t words = ProgramWords();
    if (protection.field == CpField::Single) {
        return ((ConfigWord() >> protection.cpShift) & 1U) == 0 ? 0 : words;
    }
    const unsigned cp = (ConfigWord() >> protection.cpShift) & 3U;
    if (protection.field == CpField::FromFixed) {
        const uint16_t from = cp == 0 ? 0 : cp == 1 ? 0x0200 : cp == 2 ? 0x0400 : words;
        return from < words ? from : words;
    }
    return cp == 0   ? 0
           : cp == 1 ? static_cast<uint16_t>(words / 2)
           : cp == 2 ? static_cast<uint16_t>(words - 256)
                     : words;
}

bool SimulatedChip::EepromProtected() const {
    const uint16_t cpd = Family().protection.cpdBit;
    return cpd != 0 && EepromBytes() > 0 && (ConfigWord() & cpd) == 0;
}

bool SimulatedChip::Protected() const {
    return ProgramProtected() || EepromProtected();
}

bool SimulatedChip::TakesKey() const {
    // The chip's LVP bit set: as it ships, and as a chip erased is.
    const ChipFamily& family = Family();
    if (family.key == nullptr) {
        return false;
    }
    const auto at = static_cast<uint16_t>(ConfigWordAddress() + family.lvpWord);
    return (config_[at - ConfigBase()] & family.lvpBit) != 0;
}

uint64_t SimulatedChip::Needs(const CycleTime& time) const {
    return worstCase_ ? time.longest : time.typical;
}

uint16_t SimulatedChip::ReadBack(uint16_t address) const {
    if (address >= ProgramWords()) {
        return Word(address);
    }
    return address >= FirstProtected() ? 0 : program_[address];
}

bool SimulatedChip::Follows(Action first, Action second) const {
    return recent_[1] != nullptr && recent_[1]->action == first && recent_[0] != nullptr &&
           recent_[0]->action == second;
}

void SimulatedChip::Remember(const IcspCommand* command) {
    recent_[1] = recent_[0];
    recent_[0] = command;
}

void SimulatedChip::OnEnterProgramming() {
    counter_ = 0;
    discharge_ = {};
    bulk_ = Bulk::None;
    recent_ = {};
    lastWrite_ = {}; // nothing written yet in this entry
    latched_ = Latched::Program;
    EmptyLatches();
}

void SimulatedChip::OnLeaveProgramming() {
    if (cycle_.pending) {
        EndCycle();
    }
    discharge_ = {}; // the programming voltage is gone
}

void SimulatedChip::OnClockEdge() {
    if (cycle_.pending && !cycle_.externallyTimed) {
        EndCycle();
    }
    if (discharge_.pending) {
        const std::optional<uint64_t> now = Now();
        if (now && *now < discharge_.endsNs) {
            DisturbDischargingCells();
        }
        discharge_ = {};
    }
    WatchClockEdges(cycle_.pending || discharge_.pending);
}

void SimulatedChip::DisturbDischargingCells() {
    for (const CellChange& change : discharge_.cells) {
        const uint16_t value = CellAtEnd(change.before, change.after, 1, 2); // half way
        Store(change.cell, value);
        MarkFailed(change.cell, value != change.intended);
    }
    if (!discharge_.cells.empty()) {
        Changed();
    }
}

void SimulatedChip::OnLoad(const IcspCommand& command, uint16_t word) {
    bulk_ = Bulk::None;
    Remember(&command);
    if (command.action == Action::LoadData) {
        dataLatch_ = static_cast<uint8_t>(word & 0xFF);
        dataLoaded_ = true;
        latched_ = Latched::Data;
        return;
    }
    if (command.action == Action::LoadConfiguration) {
        counter_ = ConfigBase();
    }
    latched_ = Latched::Program;
    const unsigned latch = counter_ & (Latches() - 1U);
    latches_[latch] = word;
    loadedLatches_ |= uint32_t{1} << latch;
}

uint16_t SimulatedChip::OnRead(const IcspCommand& command) {
    bulk_ = Bulk::None;
    Remember(&command);
    if (command.action == Action::ReadData) {
        // The byte in bits 0-7; bits 8-13 carry nothing, here they read 1.
        if (EepromBytes() == 0) {
            return kBlankWord; // no data EEPROM answers
        }
        const bool hidden = EepromProtected();
        return static_cast<uint16_t>(0x3F00 | (hidden ? 0 : eeprom_[EepromAddress()]));
    }
    return ReadBack(counter_);
}

void SimulatedChip::OnCommand(const IcspCommand* command, uint8_t) {
    const Bulk bulk = std::exchange(bulk_, Bulk::None); // armed only for the next command
    if (command == nullptr || (Family().rule != nullptr && Family().rule(*this, command->action))) {
        Remember(command);
        return;
    }
    const bool atOnce = Family().bulkErase == BulkErase::AtOnce;
    const bool byProgrammer = command->timing == Timing::Programmer;
    switch (command->action) {
    case Action::IncrementAddress:
        Increment();
        break;
    case Action::ResetAddress:
        counter_ = 0;
        break;
    case Action::BulkEraseProgram:
        if (atOnce) {
            StartErase(ProgramErase(), Needs(Family().times.bulkErase));
        } else {
            bulk_ = Bulk::Program;
        }
        break;
    case Action::BulkEraseData:
        if (atOnce) {
            StartErase(kDataEeprom, Needs(Family().times.bulkErase));
        } else {
            bulk_ = Bulk::Data;
        }
        break;
    case Action::RowEraseProgram:
        StartRowErase();
        break;
    case Action::ChipErase:
        EmptyLatches();
        StartErase(kProgramMemory | kConfiguration | kDataEeprom, Needs(Family().times.chipErase));
        break;
    case Action::BeginEraseProgramming:
        Begin(true, bulk, byProgrammer);
        break;
    case Action::BeginProgramming:
        Begin(false, bulk, byProgrammer);
        break;
    case Action::EndProgramming:
        if (cycle_.pending && cycle_.externallyTimed) {
            std::vector<CellChange> written = cycle_.cells;
            EndCycle();
            const std::optional<uint64_t> now = Now();
            if (now && Family().times.discharge != 0) {
                discharge_ = {true, *now + Family().times.discharge, std::move(written)};
                WatchClockEdges(true);
            }
        }
        break;
    default:
        break; // the Bulk Erase Setup steps act only in their family's procedure
    }
    Remember(command);
}

void SimulatedChip::Increment() {
    // Each space wraps within itself: 0000H-1FFFH and 2000H-3FFFH, or
    // 0000H-7FFFH and 8000H-FFFFH.
    const uint16_t base = ConfigBase();
    const uint16_t space = counter_ & base;
    counter_ = static_cast<uint16_t>(space | ((counter_ + 1) & (base - 1U)));
}

uint8_t SimulatedChip::ProgramErase() const {
    return InConfigSpace() ? Family().bulkEraseInConfigSpace : kProgramMemory;
}

void SimulatedChip::Begin(bool eraseFirst, Bulk bulk, bool byProgrammer) {
    if (bulk == Bulk::Program) {
        StartErase(ProgramErase(), Needs(Family().times.bulkErase), byProgrammer);
    } else if (bulk == Bulk::Data) {
        StartErase(kDataEeprom, Needs(Family().times.bulkErase), byProgrammer);
    } else {
        WriteLatched(eraseFirst, byProgrammer);
    }
}

void SimulatedChip::WriteLatched(bool eraseFirst, bool byProgrammer) {
    if (cycle_.pending) {
        EndCycle(); // an externally timed cycle ends where another begins
    }
    const CycleTimes& times = Family().times;
    const bool external = byProgrammer;
    std::vector<CellChange> changes;
    if (latched_ == Latched::Data) {
        if (dataLoaded_ && EepromBytes() > 0) {
            const uint16_t address = EepromAddress();
            const uint8_t before = eeprom_[address];
            const auto after = static_cast<uint8_t>(eraseFirst ? dataLatch_ : before & dataLatch_);
            changes.push_back({{Space::Eeprom, address}, before, after, dataLatch_});
            lastWrite_ = {true, true, address};
        }
        dataLoaded_ = false;
        StartCycle(std::move(changes), Needs(times.eepromWrite), external);
        return;
    }
    const ChipFamily& family = Family();
    if (family.configTimedByChipOnly && external && InConfigSpace() &&
        counter_ >= ConfigWordAddress()) {
        return; // the configuration words take no cycle the programmer times
    }
    const auto block = static_cast<uint16_t>(counter_ & ~(Latches() - 1U));
    for (unsigned i = 0; i < Latches(); ++i) {
        const auto address = static_cast<uint16_t>(block + i);
        const auto cell = CellAt(address);
        if (((loadedLatches_ >> i) & 1U) == 0 || !cell ||
            (IsCalibration(address) && !family.calibrationWritable)) {
            continue; // nothing loaded, or no memory there: nothing changes
        }
        uint16_t latch = AsKept(*cell, static_cast<uint16_t>(latches_[i] & 0x3FFF));
        if (EnteredByKey() && address == ConfigWordAddress() + family.lvpWord) {
            latch = static_cast<uint16_t>(latch | family.lvpBit); // LVP stays on under the key
        }
        const uint16_t before = Value(*cell);
        uint16_t after = eraseFirst ? latch : static_cast<uint16_t>(before & latch);
        if (cell->space == Space::Program && stuck_[address]) {
            after = eraseFirst ? kBlankWord : before; // erased, but no bit can be cleared
        }
        changes.push_back({*cell, before, after, latch});
        lastWrite_ = {true, false, address};
    }
    latches_.fill(kBlankWord);
    loadedLatches_ = 0;
    const bool configuration =
        InConfigSpace() && counter_ >= ConfigWordAddress() && times.configurationWord.typical != 0;
    // A write timed by the programmer lasts as long as the programmer holds it;
    // the longer configuration-word time is the chip's own timing.
    const CycleTime& time = eraseFirst ? times.eraseProgramming
                            : external && times.programmingByProgrammer.typical != 0
                                ? times.programmingByProgrammer
                            : configuration ? times.configurationWord
                                            : times.programming;
    const uint64_t needed = Needs(time);
    StartCycle(std::move(changes), needed, external);
}

void SimulatedChip::StartErase(uint8_t memories, uint64_t neededNs, bool byProgrammer) {
    lastWrite_ = {}; // an erase writes no one cell
    std::vector<CellRef> cells;
    if ((memories & kProgramMemory) != 0) {
        programFailed_.reset();
        for (uint16_t a = 0; a < ProgramWords(); ++a) {
            cells.push_back({Space::Program, a});
        }
    }
    for (uint16_t a = ConfigBase(); a < ConfigBase() + ConfigSpaceWords(); ++a) {
        const auto cell = CellAt(a);
        const bool id = a < ConfigBase() + 4;
        const uint8_t wanted = id ? memories::kIdLocations : memories::kConfigurationWords;
        if (cell && !IsCalibration(a) && (memories & wanted) != 0) {
            configFailed_[a - ConfigBase()] = false;
            cells.push_back(*cell);
        }
    }
    if ((memories & kDataEeprom) != 0) {
        eepromFailed_.reset();
        for (uint16_t a = 0; a < EepromBytes(); ++a) {
            cells.push_back({Space::Eeprom, a});
        }
    }
    StartEraseOf(cells, neededNs, byProgrammer);
}

void SimulatedChip::StartRowErase() {
    const uint16_t row = RowWordsOf(*sheet_);
    if (row == 0) {
        return;
    }
    const CycleTimes& times = Family().times;
    const CycleTime& time = times.rowErase.typical != 0 ? times.rowErase : times.bulkErase;
    if (InConfigSpace()) {
        StartErase(memories::kIdLocations, Needs(time));
        return;
    }
    std::vector<CellRef> cells;
    const auto first = static_cast<uint16_t>(counter_ & ~(row - 1U));
    for (uint16_t a = first; a < first + row && a < ProgramWords(); ++a) {
        programFailed_[a] = false;
        cells.push_back({Space::Program, a});
    }
    StartEraseOf(cells, Needs(time), false);
}

void SimulatedChip::StartEraseOf(const std::vector<CellRef>& cells, uint64_t neededNs,
                                 bool byProgrammer) {
    if (cycle_.pending) {
        EndCycle();
    }
    std::vector<CellChange> changes;
    for (const CellRef& cell : cells) {
        const uint16_t blank = cell.space == Space::Eeprom ? kBlankByte : kBlankWord;
        if (Value(cell) != blank) {
            changes.push_back({cell, Value(cell), blank, blank});
        }
    }
    StartCycle(std::move(changes), neededNs, byProgrammer);
}

void SimulatedChip::StartCycle(std::vector<CellChange> changes, uint64_t neededNs,
                               bool externallyTimed) {
    if (!externallyTimed) {
        for (const CellChange& change : changes) {
            Store(change.cell, change.after);
            MarkFailed(change.cell, change.after != change.intended);
        }
    }
    const std::optional<uint64_t> now = Now();
    const bool changed = !changes.empty(); // the monitor shows the cell being written
    if (now || externallyTimed) {
        cycle_ = {true, externallyTimed, now.value_or(0), neededNs, std::move(changes)};
        WatchClockEdges(true);
    }
    if (changed) {
        Changed();
    }
}

void SimulatedChip::EndCycle() {
    const std::optional<uint64_t> now = Now();
    // Without a clock the chip cannot tell time: the cycle takes.
    uint64_t elapsed = std::numeric_limits<uint64_t>::max();
    if (now) {
        elapsed = *now >= cycle_.startNs ? *now - cycle_.startNs : 0;
    }
    bool changed = false;
    for (const CellChange& change : cycle_.cells) {
        const uint16_t value = CellAtEnd(change.before, change.after, elapsed, cycle_.neededNs);
        changed = changed || value != Value(change.cell);
        Store(change.cell, value);
        MarkFailed(change.cell, value != change.intended);
    }
    cycle_ = {};
    if (changed) {
        Changed();
    }
}

void SimulatedChip::EmptyLatches() {
    latches_.fill(kBlankWord);
    loadedLatches_ = 0;
    dataLatch_ = kBlankByte;
    dataLoaded_ = false;
}

void SimulatedChip::EraseAll() {
    program_.fill(kBlankWord);
    config_.fill(kBlankWord);
    for (uint16_t a = ConfigBase(); a < ConfigBase() + ConfigSpaceWords(); ++a) {
        if (IsCalibration(a)) {
            // Each word its own factory value (the first the family's).
            const auto i = static_cast<uint16_t>(a - CalibrationFirst());
            config_[a - ConfigBase()] =
                static_cast<uint16_t>((Family().calibration - i * 0x0111U) & 0x3FFF);
        }
    }
    eeprom_.fill(kBlankByte);
    programFailed_.reset();
    configFailed_.reset();
    eepromFailed_.reset();
    SetFactoryCalibration(Family().factoryOsccal, Family().factoryBandgap);
    Changed();
}

void SimulatedChip::SetFactoryCalibration(uint16_t osccal, uint16_t bandgap) {
    const ChipFamily& family = Family();
    if (family.osccal) {
        program_[ProgramWords() - 1U] = static_cast<uint16_t>(osccal & kBlankWord);
    }
    uint16_t& word = config_[ConfigWordAddress() - ConfigBase()];
    word = static_cast<uint16_t>((word & ~family.bandgapBits) | (bandgap & family.bandgapBits));
    Changed();
}

void SimulatedChip::LoseOsccal() {
    SetFactoryCalibration(kBlankWord, kBlankWord);
}

std::optional<uint16_t> SimulatedChip::Osccal() const {
    if (!Family().osccal) {
        return std::nullopt;
    }
    return program_[ProgramWords() - 1U];
}

} // namespace korvex::sim
