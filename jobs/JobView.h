// SPDX-License-Identifier: GPL-3.0-or-later
// What a job tells whoever started it (korvex-cli, the window's Tools menu, a
// test) and what it asks them: how far it is, notes that do not stop it, and
// whether to stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvex::jobs {

class JobView {
public:
    virtual ~JobView() = default;
    // The step under way ("Erasing", "Programming", "Verifying", "Reading") and
    // how many of its cells are done.
    virtual void Progress(std::string_view /*step*/, int32_t /*done*/, int32_t /*total*/) {}
    // Something the user should know that does not stop the job.
    virtual void Note(const std::string& /*text*/) {}
    // Asked between cells: true ends the job at the next point where the chip
    // can be left safely.
    virtual bool StopRequested() { return false; }
};

} // namespace korvex::jobs
