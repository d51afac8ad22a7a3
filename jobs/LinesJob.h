// SPDX-License-Identifier: GPL-3.0-or-later
// The line test, for a multimeter: each output line of the link's adapter
// in turn on, then off, with every other line off, each held for a while; the
// port's pin and the target's pin it should reach are named, with what a
// meter there should read. Then the cable loopback: data out toggled and the
// data line read back on data in. It ends with every line off and the data
// line released, also when it is asked to stop.
#pragma once

#include "DeviceTable.h"
#include "Doctor.h"
#include "JobView.h"
#include "Link.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvex::jobs {

struct LineTestResult {
    std::vector<std::string> steps; // what was said, in order
    bool stopped = false;           // the view asked to stop
    Check loopback{Check::Verdict::Note, "loopback", ""};
};

// `say` is told each step as it begins. The waits go to the link, a tenth of
// a second at a time, asking the view between them. The link must drive its
// lines itself (Link::Lines).
LineTestResult RunLineTest(Link& link, const Device& device, uint32_t holdMs, JobView& view,
                           const std::function<void(const std::string&)>& say);

// Every output line off and the data line released.
void AllLinesOff(LineBackend& lines);

} // namespace korvex::jobs
