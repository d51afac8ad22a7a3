// SPDX-License-Identifier: GPL-3.0-or-later
// `korvex-cli log`: the production log as a table, as CSV (--csv) or in the
// JSON report (--json), from a time on (--since) or for one serial number.
#pragma once

#include "CliOptions.h"
#include "Report.h"

#include <optional>
#include <string>

namespace korvex::cli {

void PrintLog(const CliOptions& options, Report& report);

// --since's TIME as the UTC time it means ("2026-12-17T08:00"), for a text
// that is a time's prefix or a span ago (30m, 8h, 2d); nothing for another.
std::optional<std::string> SinceTime(const std::string& text);

// One CSV field, quoted where it needs it.
std::string CsvField(const std::string& text);

} // namespace korvex::cli
