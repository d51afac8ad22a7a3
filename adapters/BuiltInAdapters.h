// SPDX-License-Identifier: GPL-3.0-or-later
// The adapters Korvex knows by name, one row each (the table and its sources
// are in BuiltInAdapters.cpp): parallel-port ones, of which "korvex", the
// first, is Korvex's own wiring, the window's and the default of korvex-cli;
// and the serial-port and FTDI boards, each of its own port kind.
#pragma once

#include "Adapter.h"

#include <span>
#include <string_view>

namespace korvex {

struct BuiltInAdapter {
    Adapter adapter;
    const char* sources; // where its pins come from
    PortKind kind = PortKind::Parallel;
};

std::span<const BuiltInAdapter> BuiltInAdapters();
// The row of that name, or null.
const BuiltInAdapter* FindBuiltInAdapter(std::string_view name);
// Korvex's own wiring (engine/Wiring.h as pins).
const Adapter& KorvexAdapter();
// "korvex, tait, ... and epic"
std::string BuiltInAdapterNames();
// The same of one port kind only: "jdm and k8048".
std::string BuiltInAdapterNames(PortKind kind);

} // namespace korvex
