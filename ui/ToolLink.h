// SPDX-License-Identifier: GPL-3.0-or-later
// A Tools job's way to the chip, for as long as the job runs: Korvex's own
// adapter on the port and at the Delay that Options has, over the port the
// window has installed.
#pragma once

#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ParallelPortLines.h"
#include "PortLines.h"
#include "ProgrammerState.h"

#include <string_view>

namespace korvex::ui {

struct ToolLink {
    explicit ToolLink(const ProgrammerState& state)
        : lines(KorvexAdapter(), InstalledPortBackend(), state.PortBase),
          link(lines, InstalledWaitService(), state.Delay), command(InstalledWaitService()) {}
    ParallelPortLines lines;
    BitBangLink link;
    CommandWaits command;
};

// The loaded file's text, as Open read it.
inline std::string_view LoadedText(const ProgrammerState& state) {
    return {state.HexText.data(), static_cast<std::size_t>(std::max(0, state.HexLength + 1))};
}

inline constexpr const char* kDiagnoseHint = "Tools > Diagnose names the cause.";

} // namespace korvex::ui
