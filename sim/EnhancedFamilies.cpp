// SPDX-License-Identifier: GPL-3.0-or-later
// The enhanced mid-range's simulated chips (their rows are in ChipSheets.h),
// one family for each memory programming document:
//   DS41390 (PIC12F1822, PIC16F182X)       DS41439 (PIC12F1840, PIC16F1847)
//   DS41573 (PIC12F1501, PIC16F150X)       DS41620 (PIC16F145X)
//   DS41442 (PIC16F151X/152X)              DS40001713 (PIC12F1571/1572)
//   DS40001720 (PIC16F161X)                DS40001683 (PIC16F170X)
//   DS40001714 (PIC16F171X)                DS40001754 (PIC16F176X)
//   DS40001792 (PIC16F177X)                DS41457 (PIC16F178X)
//   DS41397 (PIC16F193X/194X)
// None of them was at hand as text: every fact here is a public reading of
// them (public programmer tools' device maps and their notes on each
// document's tables, gputils' processor headers and linker scripts) or, where
// marked, a recollection; the later parts' documents, which were read,
// describe the same protocol. What all thirteen share:
//   - the configuration space at 8000H (user IDs 8000H-8003H, the device ID
//     at 8006H, the configuration words from 8007H, the calibration words
//     after them), the counter wrapping within 0000H-7FFFH and 8000H-FFFFH;
//     a data EEPROM of 256 bytes on the DS41390, DS41439, DS41457 and DS41397
//     parts only, the others having no data memory commands;
//   - the commands: Load Configuration 000000, Load Data For Program Memory
//     000010, Load Data For Data Memory 000011, Read Data From Program Memory
//     000100, Read Data From Data Memory 000101, Increment Address 000110,
//     Begin Internally Timed Programming 001000, Bulk Erase Program Memory
//     001001, End Externally Timed Programming 001010, Bulk Erase Data Memory
//     001011, Row Erase Program Memory 010001, Reset Address 010110, Begin
//     Externally Timed Programming 011000; each Begin writes the latches
//     without an erase first, each erase erases at once;
//   - the key 4D434850H, taken with MCLR held low, least significant bit first,
//     and one clock more before programming mode begins; only while LVP (bit
//     13 of configuration word 2) is set; a chip entered by the key keeps LVP
//     set whatever is written (the later documents; recalled for these);
//   - TENTH, 250 us at least after entering programming mode before the first
//     clock of a command (a public tool's reading of DS41620);
//   - CP in bit 7 and CPD in bit 8 of configuration word 1; a protected
//     program word reads 0000H, a protected EEPROM byte 00H; the rule of
//     EnhancedRule.h for the erases of a protected chip;
//   - the calibration words (and the device ID and revision words) no erase
//     and no write changes.
// Times, each one figure as read (no typical was seen), so that a typical
// part and a worst-case one need the same: a row or a user ID 2.5 ms and a
// configuration word 5 ms (TPINT, a public tool's reading of the DS41390,
// 41439, 41397, 41573, 41442, 41457, 41620 and DS40001683 tables; the others
// taken as the same); a data EEPROM byte 4 ms typical, 5 ms at the longest
// (recalled, as the later parts' data sheets give it); each bulk erase 5 ms
// (TERAB) and a row erase 2.5 ms (TERAR), recalled; the externally timed
// Begin needs 1 ms (TPEXT at least; 2.1 ms at the longest) and TDIS 300 us
// after End (recalled). The externally timed Begin cannot write the
// configuration words of the DS41442 and DS41397 parts (a public tool's
// reading).
// A new chip's revision word (where it has one) reads 2003H, its calibration
// words 2C4FH and on: each real chip has its own.
#include "ChipSheets.h"
#include "EnhancedRule.h"

namespace korvex::sim {

namespace {

constexpr IcspCommand kCommands[] = {
    {0b000000, "Load Configuration", Action::LoadConfiguration},
    {0b000010, "Load Data For Program Memory", Action::LoadProgram},
    {0b000011, "Load Data For Data Memory", Action::LoadData},
    {0b000100, "Read Data From Program Memory", Action::ReadProgram},
    {0b000101, "Read Data From Data Memory", Action::ReadData},
    {0b000110, "Increment Address", Action::IncrementAddress},
    {0b001000, "Begin Internally Timed Programming", Action::BeginProgramming},
    {0b001001, "Bulk Erase Program Memory", Action::BulkEraseProgram},
    {0b001010, "End Externally Timed Programming", Action::EndProgramming},
    {0b001011, "Bulk Erase Data Memory", Action::BulkEraseData},
    {0b010001, "Row Erase Program Memory", Action::RowEraseProgram},
    {0b010110, "Reset Address", Action::ResetAddress},
    {0b011000, "Begin Externally Timed Programming", Action::BeginProgramming, Timing::Programmer},
};
// Without a data EEPROM: no data memory commands.
constexpr IcspCommand kCommandsWithoutEeprom[] = {
    {0b000000, "Load Configuration", Action::LoadConfiguration},
    {0b000010, "Load Data For Program Memory", Action::LoadProgram},
    {0b000100, "Read Data From Program Memory", Action::ReadProgram},
    {0b000110, "Increment Address", Action::IncrementAddress},
    {0b001000, "Begin Internally Timed Programming", Action::BeginProgramming},
    {0b001001, "Bulk Erase Program Memory", Action::BulkEraseProgram},
    {0b001010, "End Externally Timed Programming", Action::EndProgramming},
    {0b010001, "Row Erase Program Memory", Action::RowEraseProgram},
    {0b010110, "Reset Address", Action::ResetAddress},
    {0b011000, "Begin Externally Timed Programming", Action::BeginProgramming, Timing::Programmer},
};

constexpr WireKey kKey{0x4D434850, false, 1};

struct Kind {
    bool eeprom = false;
    bool revisionWord = false;
    uint8_t configWords = 2;
    bool configTimedByChipOnly = false;
};

constexpr ChipFamily Enhanced(Kind kind) {
    return ChipFamily{
        .revisionMask = static_cast<uint16_t>(kind.revisionWord ? 0x0000 : 0x001F),
        .latches = 32,
        .commands = kind.eeprom ? CommandTable(kCommands) : CommandTable(kCommandsWithoutEeprom),
        .times = {.programming = OneFigure(Microseconds(2500)),
                  .eraseProgramming = OneFigure(Microseconds(2500)),
                  .eepromWrite = {Milliseconds(4), Milliseconds(5)},
                  .bulkErase = OneFigure(Milliseconds(5)),
                  .chipErase = OneFigure(Milliseconds(5)),
                  .programmingByProgrammer = {Milliseconds(1), Microseconds(2100)},
                  .discharge = Microseconds(300),
                  .configurationWord = OneFigure(Milliseconds(5)),
                  .rowErase = OneFigure(Microseconds(2500))},
        .protection = {.cpBits = 0x0080,
                       .cpShift = 7,
                       .field = CpField::Single,
                       .cpdBit = static_cast<uint16_t>(kind.eeprom ? 0x0100 : 0)},
        .rule = EnhancedRule,
        .configWords = kind.configWords,
        .configBits = {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF},
        .calibrationWords = 2,
        .calibration = 0x2C4F,
        .bulkErase = BulkErase::AtOnce,
        .rowWords = 32,
        .configBase = 0x8000,
        .configSpaceWords = 32,
        .calibrationWritable = false,
        .revisionWord = kind.revisionWord,
        .revision = static_cast<uint16_t>(kind.revisionWord ? 0x2003 : 0),
        .key = &kKey,
        .lvpWord = 1,
        .lvpBit = 0x2000,
        .entryHold = Microseconds(250),
        .configTimedByChipOnly = kind.configTimedByChipOnly,
    };
}

} // namespace

constinit const ChipFamily kEnhanced182x = Enhanced({.eeprom = true});
constinit const ChipFamily kEnhanced1847 = Enhanced({.eeprom = true});
constinit const ChipFamily kEnhanced150x = Enhanced({});
constinit const ChipFamily kEnhanced145x = Enhanced({.revisionWord = true});
constinit const ChipFamily kEnhanced151x = Enhanced({.configTimedByChipOnly = true});
constinit const ChipFamily kEnhanced157x = Enhanced({.revisionWord = true});
constinit const ChipFamily kEnhanced161x = Enhanced({.revisionWord = true, .configWords = 3});
constinit const ChipFamily kEnhanced170x = Enhanced({.revisionWord = true});
constinit const ChipFamily kEnhanced171x = Enhanced({.revisionWord = true});
constinit const ChipFamily kEnhanced176x = Enhanced({.revisionWord = true});
constinit const ChipFamily kEnhanced177x = Enhanced({.revisionWord = true});
constinit const ChipFamily kEnhanced178x = Enhanced({.eeprom = true});
constinit const ChipFamily kEnhanced178xRevisionWord =
    Enhanced({.eeprom = true, .revisionWord = true});
constinit const ChipFamily kEnhanced193x =
    Enhanced({.eeprom = true, .configTimedByChipOnly = true});

} // namespace korvex::sim
