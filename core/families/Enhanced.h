// SPDX-License-Identifier: GPL-3.0-or-later
// What the enhanced mid-range families (PIC12F1xxx and PIC16F1xxx) share,
// one family per Microchip memory programming document (the files beside
// this one), and the pieces their descriptions are written with.
//
// The documents of these parts were not at hand as text; the protocol below is
// the one their command tables give as public programmer tools and gputils'
// processor headers read them, each figure named with the reading it comes
// from (the command-table pages are those the tools cite):
//
// The map. Program memory from 0000H; Load Configuration puts the counter at
// 8000H, where the user IDs 8000H-8003H, the revision ID at 8005H (on the
// parts whose device ID word is all ID), the device ID at 8006H, the
// configuration words from 8007H and the factory calibration words after them
// lie; the counter wraps within 0000H-7FFFH and within 8000H-FFFFH. The data
// EEPROM, where a part has one, is addressed through the counter's low byte
// from 0 and lies at word F000H of a HEX file (byte 1E000H), as gputils'
// linker scripts (eedata F000H-F0FFH) and gpasm place it. User IDs, the device
// ID and the configuration words at those addresses: gputils' headers
// (_IDLOC0-3, _DEVID1, _CONFIG1-3).
//
// The commands, of 6 bits, with 16-clock frames carrying a 14-bit word
// between a start and a stop bit, least significant bit first, as the
// classic parts: Load Configuration 00H, Load Data For Program Memory 02H,
// Load Data For Data Memory 03H, Read Data From Program Memory 04H, Read
// Data From Data Memory 05H, Increment Address 06H, Reset Address 16H, Begin
// Internally Timed Programming 08H, Begin Externally Timed Programming 18H,
// End Externally Timed Programming 0AH, Bulk Erase Program Memory 09H, Bulk
// Erase Data Memory 0BH, Row Erase Program Memory 11H. The data memory
// commands exist only on the parts with a data EEPROM.
//
// Entering programming mode: by a programming voltage of 8.0-9.0 V on MCLR
// (VIHH; not the 12-13 V of the classic parts, which these parts do not take),
// or at the supply's voltage by the key: MCLR held low, the 32 bits of
// 4D434850H ("MCHP") least significant first, and one clock more. Only a
// chip whose LVP bit is set (as it ships) takes the key, and a chip entered
// by the key keeps LVP set whatever is written into it. After either entry
// the chip takes its first command TENTH (250 us at least) later. These
// figures are public readings: the key's order and its 33rd clock as public
// tools clock it for every part here; TENTH as a public tool reads DS41620;
// VIHH and the rule for LVP as the later parts' documents give them, which
// public readings of these parts' register notes repeat.
//
// The cycles, each timed by the chip after Begin Internally Timed
// Programming: a row of program memory through its write latches (the
// device's latches: 8, 16 or 32 words; the row the counter is in) or a user
// ID TPINT 2.5 ms at the longest, a configuration word 5 ms at the longest,
// as a public tool reads each document's timing table; a data EEPROM byte
// 5 ms, the longest of the parts' data EEPROM write (recalled, not seen).
// Each bulk erase TERAB 5 ms at the longest (recalled). The externally timed
// Begin is not used: it is no faster, and two of the documents refuse it for
// the configuration words.
//
// The erase: Bulk Erase Program Memory with the counter in the configuration
// space (after Load Configuration) takes program memory, the user IDs and
// the configuration words, whatever protects them; then, on the parts with a
// data EEPROM, Bulk Erase Data Memory. Neither takes the device ID, the
// revision ID or the calibration words. With the counter in program space
// the same command takes program memory alone.
//
// The checksum, as the documents at hand give it (DS41620C section 7.3,
// DS41390 section 7.4): program memory from 0000H and each configuration
// word masked with its table's mask (the unimplemented bits out); with CP
// on, the configuration words and the user IDs' low nibbles as one 16-bit
// value, 8000H's the most significant, no program memory. Neither the data
// EEPROM nor the calibration words count. Where a family's table was not at
// hand, each device's own implemented bits are its masks (kChecksum).
//
// The configuration fields as gputils' processor headers name their settings
// (CONFIG1: FOSC, WDTE, PWRTE, MCLRE, CP, CPD, BOREN, CLKOUTEN, IESO, FCMEN;
// CONFIG2: WRT, PLLEN, STVREN, BORV, LPBOR, DEBUG, LVP, and the others each
// family has); each device's row says which bits it implements.
#pragma once

#include "Classic.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace korvex::families::enhanced {

// The map of the parts whose device ID word carries the revision in its low
// bits (the table's revision bits) and of those whose revision has a word of
// its own at 8005H: one map, the device row says which.
inline constexpr MemoryLayout kMap{.configSpace = 0x8000,
                                   .configSpaceWords = 32,
                                   .idFirst = 0x8000,
                                   .idWords = 4,
                                   .deviceId = 0x8006,
                                   .configFirst = 0x8007,
                                   .eepromInFile = 0xF000,
                                   .programSpaceEnd = 0x8000,
                                   .configSpaceEnd = 0x10000,
                                   .revisionId = 0x8005,
                                   .revisionIdMask = 0x0FFF};

inline constexpr uint8_t kResetAddress = 0x16;
inline constexpr uint8_t kBeginInternallyTimed = 0x08;
inline constexpr uint8_t kBulkEraseProgram = 0x09;
inline constexpr uint8_t kBulkEraseData = 0x0B;

inline constexpr Commands kCommands{.loadConfiguration = 0x00,
                                    .loadProgram = 0x02,
                                    .loadData = 0x03,
                                    .readProgram = 0x04,
                                    .readData = 0x05,
                                    .increment = 0x06,
                                    .resetAddress = kResetAddress};
// The parts without a data EEPROM have no data memory commands.
inline constexpr Commands kCommandsWithoutEeprom{.loadConfiguration = 0x00,
                                                 .loadProgram = 0x02,
                                                 .readProgram = 0x04,
                                                 .increment = 0x06,
                                                 .resetAddress = kResetAddress};

inline constexpr KeySequence kKey{
    .key = 0x4D434850, .bits = 32, .msbFirst = false, .clocksAfter = 1};

// VIHH, 8.0 V to 9.0 V.
inline constexpr uint16_t kVppLeastMv = 8000;
inline constexpr uint16_t kVppMostMv = 9000;
// LVP, bit 13 of CONFIG2: kept set by a chip entered by the key.
inline constexpr std::array<uint16_t, 4> kKeptSetByKey = {0, 0x2000, 0, 0};

// The times every document here gives alike. TPINT as a public tool reads
// DS41390, 41439, 41397, 41573, 41442, 41457, 41620 and DS40001683; the other
// documents (DS40001713, 1714, 1720, 1754, 1792) were not read, and their
// parts are taken to need the same.
inline constexpr Time kRow{2500, "TPINT 2.5 ms at the longest (a row, a user ID), as a public "
                                 "tool reads the family's documents"};
inline constexpr Time kConfiguration{5000, "TPINT 5 ms at the longest (a configuration word), as "
                                           "a public tool reads the family's documents"};
inline constexpr Time kEntryHold{WithMargin(250),
                                 "TENTH 250 us at least, as a public tool reads DS41620"};
inline constexpr Time kEepromWrite{5000,
                                   "a data EEPROM byte 5 ms at the longest (recalled, not seen)"};
inline constexpr Time kBulkErase{5000, "TERAB 5 ms at the longest (recalled, not seen)"};
inline constexpr Step kAfterEntry[] = {WaitFor(kEntryHold)};

// The procedures of every family here.
struct Procedures {
    static constexpr Step kEraseChip[] = {LoadConfiguration(), Send(kBulkEraseProgram),
                                          WaitFor(kBulkErase), Send(kBulkEraseData),
                                          WaitFor(kBulkErase), EnterAgain()};
    static constexpr Step kEraseChipWithoutEeprom[] = {LoadConfiguration(), Send(kBulkEraseProgram),
                                                       WaitFor(kBulkErase), EnterAgain()};
    static constexpr Step kEraseProgram[] = {Send(kBulkEraseProgram), WaitFor(kBulkErase)};
    static constexpr Step kEraseData[] = {Send(kBulkEraseData), WaitFor(kBulkErase)};
    static constexpr Step kWriteRow[] = {Send(kBeginInternallyTimed), WaitFor(kRow)};
    static constexpr Step kWriteConfiguration[] = {Send(kBeginInternallyTimed),
                                                   WaitFor(kConfiguration)};
    static constexpr Step kWriteEeprom[] = {Send(kBeginInternallyTimed), WaitFor(kEepromWrite)};
};

// The checksum of a family whose document's mask table was not at hand.
inline constexpr ChecksumRule kChecksum{
    .source = "the family's checksum section (not at hand): each device's implemented bits",
    .implementedBits = true};

// A family of these parts with the procedures and the data every one has;
// the family's own file gives its name, document, fields and what differs.
struct Title {
    const char* name;
    const char* document;
};
constexpr Family Base(const Title& title, bool eeprom, std::span<const Field> fields) {
    using Steps = Procedures;
    Family f{};
    f.fields = fields;
    f.name = title.name;
    f.document = title.document;
    f.commands = eeprom ? kCommands : kCommandsWithoutEeprom;
    f.map = kMap;
    // Either order enters (Vdd first, or Vpp first): while LVP is on (as the
    // chip ships) MCLR is MCLR whatever MCLRE says, so the chip cannot run
    // with its pins taken before Vpp comes. The note on MCLR off says where
    // a file takes that away.
    f.needsVppFirst = false;
    f.key = kKey;
    f.eraseChip = eeprom ? Procedure(Steps::kEraseChip) : Procedure(Steps::kEraseChipWithoutEeprom);
    f.eraseProgram = Steps::kEraseProgram;
    if (eeprom) {
        f.eraseData = Steps::kEraseData;
        f.writeEeprom = Steps::kWriteEeprom;
    }
    f.writeProgram = Steps::kWriteRow;
    f.writeConfiguration = Steps::kWriteConfiguration;
    f.writeId = Steps::kWriteRow;
    f.calibration = Calibration::KeptByErase;
    f.afterEntry = kAfterEntry;
    f.keptSetByKey = kKeptSetByKey;
    f.vpp = {.lowMv = kVppLeastMv, .highMv = kVppMostMv};
    f.checksum = kChecksum;
    return f;
}
// The same, with the checksum rule of the family's document.
constexpr Family Base(const Title& title, bool eeprom, std::span<const Field> fields,
                      const ChecksumRule& checksum) {
    Family f = Base(title, eeprom, fields);
    f.checksum = checksum;
    return f;
}

// The settings, as gputils' headers name them.

// FOSC (bits 2:0). The parts with two FOSC bits leave bit 2 unimplemented
// (reading 1): their four settings are the last four here.
inline constexpr Setting kOscillator[] = {
    {0, "LP crystal"},
    {1, "XT crystal or resonator"},
    {2, "HS crystal or resonator"},
    {3, "external RC on CLKIN"},
    {4, "internal (CLKIN is I/O)", setting::kInternalOscillator},
    {5, "external clock, low power (up to 0.5 MHz)"},
    {6, "external clock, medium power (0.5-4 MHz)"},
    {7, "external clock, high power (above 4 MHz)"},
};
// WDTE, two bits at `Shift` (4:3 in CONFIG1; 6:5 in CONFIG3 of the PIC16F161X).
template <unsigned Shift>
inline constexpr Setting kWatchdog[] = {
    {0, "off"}, {1U << Shift, "by SWDTEN"}, {2U << Shift, "on, off in Sleep"}, {3U << Shift, "on"}};
inline constexpr Setting kMclr[] = {
    {0x0040, "MCLR"}, {0, "digital input (MCLR all the same while LVP is on)", setting::kMclrOff}};
inline constexpr Setting kBrownOut[] = {
    {0x0000, "off"}, {0x0200, "by SBOREN"}, {0x0400, "on, off in Sleep"}, {0x0600, "on"}};
// WRT: the flash that the program's own writes cannot change. A 1K-word part's
// boot block is 0000H-00FFH, a larger part's 0000H-01FFH.
inline constexpr Setting kWriteProtection[] = {
    {0x0003, "off"},
    {0x0002, "protected {range}", 0, {}, {.fixed = 0x00FF}, 0, 1024},
    {0x0002, "protected {range}", 0, {}, {.fixed = 0x01FF}, 1025},
    {0x0001, "protected {range}", 0, {}, {.eighths = 4, .plus = -1}},
    {0x0000, "protected {range}", 0, {}, {.eighths = 8, .plus = -1}},
};
inline constexpr Setting kBrownOutVoltage[] = {{0x0400, "low trip point"}, {0, "high trip point"}};
inline constexpr Setting kLowVoltage[] = {
    {0x2000, "on (the key enters programming mode; MCLR is MCLR)"},
    {0, "off (only a programming voltage on MCLR enters programming mode)", setting::kKeyRefused}};
// PPS1WAY and the zero-cross detector of the PIC16F161X/170X/171X.
inline constexpr Setting kPpsLock[] = {{0x0004, "PPSLOCK set once"},
                                       {0, "PPSLOCK set and cleared at will"}};
inline constexpr Setting kZeroCrossOnAtReset[] = {{0x0080, "off at reset"}, {0, "on at reset"}};
inline constexpr Setting kZeroCrossAlways[] = {{0x0080, "off (ZCDSEN can turn it on)"},
                                               {0, "always on"}};

// The fields CONFIG1 of most of these parts has, with or without CPD.
inline constexpr Field kOscillatorField{"Oscillator", 0, 0x0007, kOscillator};
inline constexpr Field kWatchdogField{"Watchdog timer", 0, 0x0018, kWatchdog<3>};
inline constexpr Field kPowerUpField{"Power-up timer", 0, 0x0020, kOnWhenClear<0x0020>};
inline constexpr Field kMclrField{"MCLR pin", 0, 0x0040, kMclr};
inline constexpr Field kCodeProtectionField{"Code protection", 0, 0x0080,
                                            kAllProtectedWhenClear<0x0080>};
inline constexpr Field kEepromProtectionField{"Data EEPROM protection", 0, 0x0100,
                                              kEepromProtectedWhenClear<0x0100>};
inline constexpr Field kBrownOutField{"Brown-out reset", 0, 0x0600, kBrownOut};
inline constexpr Field kClockOutField{"Clock out", 0, 0x0800, kOnWhenClear<0x0800>};
inline constexpr Field kSwitchoverField{"Internal/external switchover", 0, 0x1000,
                                        kOnWhenSet<0x1000>};
inline constexpr Field kClockMonitorField{"Fail-safe clock monitor", 0, 0x2000, kOnWhenSet<0x2000>};
// CONFIG2's that most have.
inline constexpr Field kWriteProtectionField{"Flash write protection", 1, 0x0003, kWriteProtection};
inline constexpr Field kPllField{"4x PLL", 1, 0x0100, kOnWhenSet<0x0100>};
inline constexpr Field kStackResetField{"Stack overflow/underflow reset", 1, 0x0200,
                                        kOnWhenSet<0x0200>};
inline constexpr Field kBrownOutVoltageField{"Brown-out reset voltage", 1, 0x0400,
                                             kBrownOutVoltage};
inline constexpr Field kLowPowerBrownOutField{"Low-power brown-out reset", 1, 0x0800,
                                              kOnWhenClear<0x0800>};
inline constexpr Field kDebuggerField{"In-circuit debugger", 1, 0x1000, kOnWhenClear<0x1000>};
inline constexpr Field kLowVoltageField{"Low-voltage programming", 1, 0x2000, kLowVoltage};

// CONFIG1 of most of these families, without a data EEPROM and with one.
inline constexpr Field kConfig1[] = {
    kOscillatorField, kWatchdogField, kPowerUpField,    kMclrField,         kCodeProtectionField,
    kBrownOutField,   kClockOutField, kSwitchoverField, kClockMonitorField,
};
inline constexpr Field kConfig1WithEeprom[] = {
    kOscillatorField,       kWatchdogField, kPowerUpField,  kMclrField,       kCodeProtectionField,
    kEepromProtectionField, kBrownOutField, kClockOutField, kSwitchoverField, kClockMonitorField,
};
// CONFIG2 of the DS41390 and DS41439 parts: a 4x PLL, no low-power brown-out reset.
inline constexpr Field kConfig2WithPll[] = {
    kWriteProtectionField, kPllField,      kStackResetField,
    kBrownOutVoltageField, kDebuggerField, kLowVoltageField,
};
// CONFIG2 of the parts with peripheral pin select and a zero-cross detector
// switched at reset (the DS40001683, 1714, 1754 and 1792 parts).
inline constexpr Field kConfig2WithPeripheralPinSelect[] = {
    kWriteProtectionField,
    {"Peripheral pin select lock", 1, 0x0004, kPpsLock},
    {"Zero-cross detector", 1, 0x0080, kZeroCrossOnAtReset},
    kPllField,
    kStackResetField,
    kBrownOutVoltageField,
    kLowPowerBrownOutField,
    kDebuggerField,
    kLowVoltageField,
};
inline constexpr auto kFieldsWithPll = Join(kConfig1WithEeprom, kConfig2WithPll);
inline constexpr auto kFieldsWithPeripheralPinSelect =
    Join(kConfig1, kConfig2WithPeripheralPinSelect);

} // namespace korvex::families::enhanced
