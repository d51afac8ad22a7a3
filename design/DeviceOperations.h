// SPDX-License-Identifier: GPL-3.0-or-later
// The device operations of the PIC16F87X built on the serial transfer: enter and
// leave programming mode, erase, program and verify one word, advance the address
// counter, reset the target.
#pragma once

#include "ClassicIcspCodes.h"
#include "ProgrammerState.h"

#include <cstdint>

namespace korvex {

// ICSP command codes, by the names the window's design gives them; the codes
// and the documents they come from are in ClassicIcspCodes.h: DS39025
// (PIC16F87X) section 2.4 and its erase procedures in section 2.5, and DS39589
// (PIC16F87XA) for its own commands.
namespace icsp {
inline constexpr uint8_t LoadConfiguration = classic::kLoadConfiguration;
inline constexpr uint8_t BulkEraseSetup1 = classic::kBulkEraseSetup1; // DS39025 section 2.5.1
inline constexpr uint8_t LoadDataProgram = classic::kLoadProgram;
inline constexpr uint8_t LoadDataData = classic::kLoadData;
inline constexpr uint8_t ReadDataProgram = classic::kReadProgram;
inline constexpr uint8_t ReadDataData = classic::kReadData;
inline constexpr uint8_t IncrementAddress = classic::kIncrementAddress;
inline constexpr uint8_t BulkEraseSetup2 = classic::kBulkEraseSetup2; // DS39025 section 2.5.1
inline constexpr uint8_t BeginEraseProgramming = classic::kBeginEraseProgramming;
// Bulk Erase Program Memory and Bulk Erase Data Memory: DS39025 section 2.5.1
// erases an unprotected chip with them. The window's erase sequence sends the
// first after the chip erase, as its design has it.
inline constexpr uint8_t BulkEraseProgram = classic::kBulkEraseProgram;
inline constexpr uint8_t BulkEraseData = classic::kBulkEraseData;
inline constexpr uint8_t BeginProgrammingOnly = classic::kBeginProgrammingOnly;
// The PIC16F87XA's own (DS39589): End Programming ends an externally timed
// Begin Programming Only cycle; Chip Erase erases every memory.
inline constexpr uint8_t EndProgramming = classic::kEndProgramming;
inline constexpr uint8_t ChipErase = classic::kChipErase;
} // namespace icsp

// The window's waits, as its design has them: after the Begin Erase/Programming
// Cycle of the chip-erase procedure (DS39025 section 2.5.2 asks for 8 ms), and
// after each Begin Programming Only Cycle (DS39025 Table 6-1: tprog 2 ms
// typical, at most 4 ms; korvex-cli's algorithm waits the 4 ms).
inline constexpr uint32_t kChipEraseProcedureMs = 10;
inline constexpr uint32_t kProgramOnlyMs = 2;

void EnterProgramMode(ProgrammerState& state);
void LeaveProgramMode(ProgrammerState& state);
// Chip erase through the configuration word (clears code protection).
void DisableCodeProtect(ProgrammerState& state);
// The complete erase sequence; leaves the target in programming mode at address 0.
void EraseDevice(ProgrammerState& state);
// Loads high*256+low and programs it at the target's current address. In
// ConfigMode the word goes in with Load Configuration, which moves the chip's
// counter to 2000H; the counter is then advanced to TargetAddress (the caller
// stores the configuration address there first) before programming.
void ProgramWord(ProgrammerState& state, uint8_t high, uint8_t low);
// Reads the word at the target's current address; true when it equals high*256+low.
bool VerifyWord(ProgrammerState& state, uint8_t high, uint8_t low);
// Data EEPROM, addressed by the low 8 bits of the chip's counter in program-memory
// space. Load Data for Data Memory (03H) carries the byte in the frame's low 8
// bits; Begin Erase/Programming (08H) erases and writes the addressed byte; Read
// Data from Data Memory (05H) returns it in bits 0-7 of the read-back word (bits
// 8-13 carry nothing: only the low 8 bits are compared). Sources: Microchip
// DS39025 (PIC16F87X EEPROM memory programming, the ICSP document) for the commands
// and the data memory at 2100H in the HEX file; DS30292 (PIC16F87X data sheet),
// parameter D122, for the data EEPROM erase/write cycle time: 4 ms typical,
// 8 ms at most, so the write waits 8 ms.
inline constexpr uint32_t kDataEepromWriteMs = 8;
void ProgramDataByte(ProgrammerState& state, uint8_t value);
bool VerifyDataByte(ProgrammerState& state, uint8_t value);

// Sends Increment Address until CurrentAddress reaches TargetAddress (modulo 65536).
void AdvanceTo(ProgrammerState& state);
// The Reset command: through reset into running.
void ResetTarget(ProgrammerState& state);
// The Erase command.
void EraseOnly(ProgrammerState& state);
// The lines as the window leaves them when it closes: the data line released,
// the target running with the clock line high.
void ShutDownLines(ProgrammerState& state);

} // namespace korvex
