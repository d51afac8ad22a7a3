// SPDX-License-Identifier: GPL-3.0-or-later
// The faults a simulated adapter and chip can be given, each by the name a user
// types: what goes wrong on a real bench, so that a diagnosis can be tried
// without one.
//
//   absent      nothing on the cable: the data line reads as the port's idle input
//   unpowered   the adapter's supply is off: the chip never enters programming
//               mode and the data line reads low
//   no-vpp      the programming voltage does not reach MCLR: the chip runs its
//               program and ignores the clock
//   slow        a worst-case part: every programming and erase cycle needs the
//               longest time its documents give, not the typical one
//   slow:N      the chip needs the bit period of Delay N (N x 75 delay units from
//               one falling clock edge to the next) for what it is sent; sent
//               faster, it takes the previous bit again
//   stuck:ADDR  the program-memory cell at ADDR (hexadecimal) is worn: its bits
//               can no longer be cleared
//   protected   code protection is on: program memory and EEPROM read 0000H / 00H
//               until the chip-erase sequence clears it
//   device:ID   the chip answers with another device ID (hexadecimal), for
//               example 0E20 (a PIC16F877A)
//   osccal-lost the factory's OSCCAL word and band-gap bits are erased, as a
//               programmer that did not keep them leaves a chip whose sheet
//               has them (3FFFH, and the bits set)
#pragma once

#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::sim {

struct FaultSet {
    SimulatedAdapter::Faults adapter;
    bool worstCase = false; // slow: the longest cycle times
    uint32_t slow = 0;      // Delay steps the chip needs; 0 for none
    std::vector<uint16_t> stuck;
    bool protect = false;
    std::optional<uint16_t> deviceId;
    bool osccalLost = false;
};

// Adds the fault `text` names to `set`; false, with `error`, when it names none.
bool AddFault(FaultSet& set, std::string_view text, std::string& error);

// Why `text` names no fault; empty when it names one (for checking a command line).
std::string FaultNameError(std::string_view text);

// Gives the adapter and the chip these faults and no others (protection, once
// switched on, stays until the chip is erased). A slow chip needs the adapter to
// have a clock (SimulatedAdapter::SetClock).
void ApplyFaults(const FaultSet& set, SimulatedAdapter& adapter, SimulatedChip& chip);

inline constexpr const char* kFaultNames =
    "absent, unpowered, no-vpp, slow, slow:N, stuck:ADDR, protected, device:ID, osccal-lost";

} // namespace korvex::sim
