// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration log: every factory calibration value read from a chip (its
// OSCCAL word, its band-gap bits, its calibration words), one line a read,
// appended and synced to $XDG_STATE_HOME/korvex/calibration.log
// (~/.local/state/korvex/calibration.log where that is not set) before any
// erase, so that a value a chip loses can be found again and given back with
// --osccal. A line:
//   2026-12-17T10:22:03Z PIC12F675 id=0FC3H osccal=3480H bandgap=10 words=-
//   2026-12-17T10:23:40Z PIC16F690 id=1402H osccal=- bandgap=- words=2008H:1F9AH
// with " simulated" at its end where the chip was a simulated one, whose
// values are no real chip's: a log reads back only the lines of its own kind.
#pragma once

#include "Device.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvex::jobs {

// The factory calibration values read from a chip, with its device ID word.
struct FactoryValues {
    uint16_t deviceIdWord = 0;
    std::optional<uint16_t> osccal;   // the OSCCAL word as read
    std::optional<uint16_t> bandgap;  // the configuration word's factory bits as read
    std::vector<uint16_t> words;      // the calibration words after the configuration words
    uint16_t protectionWord = 0x3FFF; // the first configuration word as read (not logged)
};

struct LoggedValues {
    std::string time; // as logged, UTC
    FactoryValues values;
};

class CalibrationLog {
public:
    // `path` empty: the user's log (XDG_STATE_HOME, HOME), found when it is
    // used. `simulated`: the lines are a simulated chip's.
    explicit CalibrationLog(std::string path = {}, bool simulated = false);

    // Where the log is; empty, with `error`, where no place can be found.
    std::string Path(std::string* error = nullptr) const;
    // Appends the device's values and syncs them to the disk: empty, or why
    // they could not be written.
    std::string Append(const Device& device, const FactoryValues& values) const;
    // The latest line of this log's kind for the device, if any; with
    // `calibrationValue`, the latest whose OSCCAL word is one (a RETLW).
    std::optional<LoggedValues> LastFor(const Device& device, bool calibrationValue = false) const;

    // The log's line for the values, and the values of a line (for the tests).
    std::string LineOf(const Device& device, const FactoryValues& values,
                       const std::string& time) const;
    static std::optional<std::pair<std::string, LoggedValues>> ParseLine(const std::string& line,
                                                                         bool simulated);

private:
    std::string path_;
    bool simulated_;
};

// The log a job writes to when it is given none: the user's own.
const CalibrationLog& UserCalibrationLog();

} // namespace korvex::jobs
