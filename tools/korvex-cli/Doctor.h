// SPDX-License-Identifier: GPL-3.0-or-later
// Why a chip does not answer: the checks of `korvex-cli doctor`, each with a
// verdict and, where it fails, what to do; and the search for a Delay at which
// the chip reads reliably, which `--delay auto` runs first. Nothing is written
// to the chip.
#pragma once

#include "ProgrammerState.h"
#include "ReadOperations.h"

#include <optional>
#include <string>
#include <vector>

namespace korvex::cli {

struct Check {
    enum class Verdict { Ok, Fail, Note };
    Verdict verdict;
    std::string name;
    std::string text;
    std::string Line() const;
};

inline constexpr int kReadsThatMustAgree = 5;
inline constexpr int32_t kMostDelay = 100;

// The smallest Delay from 0 up at which five reads of the device ID and the
// configuration word agree and name a device (not 3FFFH or 0000H), and what they
// read; nothing when no Delay up to 100 does.
struct Timing {
    std::optional<int32_t> smallest;
    Identity identity;
    // Twice the smallest, at least 1 and never above 100.
    int32_t Recommended() const;
};
Timing FindReliableDelay(ProgrammerState& state);

struct Diagnosis {
    std::vector<Check> checks;
    int exit = 0; // kExitSuccess when a supported chip answers reliably at the Delay given
    Timing timing;
};

// Runs the checks at `state`'s port and Delay; the port must be acquired.
Diagnosis Diagnose(ProgrammerState& state);

} // namespace korvex::cli
