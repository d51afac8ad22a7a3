// SPDX-License-Identifier: GPL-3.0-or-later
// Why a chip does not answer: the doctor's checks, each with a verdict and,
// where it fails, what to do; and the search for a Delay at which the chip
// reads reliably, which `--delay auto` runs first. Nothing is written to the chip.
#pragma once

#include "ChipReads.h"
#include "DeviceTable.h"
#include "FrontEndWords.h"
#include "JobView.h"
#include "Link.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvex::jobs {

struct Check {
    enum class Verdict { Ok, Fail, Note };
    Verdict verdict;
    std::string name;
    std::string text;
    std::string Line() const; // "[ ok ] cable: ..."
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
// Stops early, with nothing found, when `view` asks to stop. Read as `like`,
// or where it is null as each of IdentityReaders until one answers.
Timing FindReliableDelay(Link& link, JobView* view = nullptr, const Device* like = nullptr);

// The cable check's verdict; a failing one says what to check.
Check CableCheck(DataLine line);
// The chip check's failing verdict for an identity read at the state's Delay
// that no chip gave, when no timing search has been made; `byKey` where it
// was read after an entry by the low-voltage key.
Check NoAnswerCheck(const Identity& identity, int32_t delay,
                    const FrontEndWords& words = CommandLineWords(), bool byKey = false);

// After a cell did not take: whether the doctor's timing check blames the
// Delay. The advice ("try a larger --delay ...") when it does, nothing otherwise.
std::optional<std::string> TimingAdvice(Link& link, JobView* view = nullptr);

struct Diagnosis {
    std::vector<Check> checks;
    bool healthy = true; // a supported chip answers reliably at the Delay given
    Timing timing;
};

// Runs the checks over the link at its Delay; the port must be acquired.
// `named` is the device the user named, if any: where no chip answers, what
// it needs of the adapter is checked all the same. `checked`, when given, is
// told each check as it is added, so that a front end can show the checks as
// they finish. Its advice is in the front end's `words`.
Diagnosis Diagnose(Link& link, JobView* view = nullptr, const Device* named = nullptr,
                   const std::function<void(const Check&)>& checked = {},
                   const FrontEndWords& words = CommandLineWords());

} // namespace korvex::jobs
