// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel-port adapters Korvex knows by name, one row each (the table and
// its sources are in BuiltInAdapters.cpp). "korvex", the first, is Korvex's own
// wiring, the window's and the default of korvex-cli.
#pragma once

#include "Adapter.h"

#include <span>
#include <string_view>

namespace korvex {

struct BuiltInAdapter {
    Adapter adapter;
    const char* sources; // where its pins come from
};

std::span<const BuiltInAdapter> BuiltInAdapters();
// The row of that name, or null.
const BuiltInAdapter* FindBuiltInAdapter(std::string_view name);
// Korvex's own wiring (Wiring.h's pins).
const Adapter& KorvexAdapter();
// "korvex, tait, ... and epic"
std::string BuiltInAdapterNames();

} // namespace korvex
