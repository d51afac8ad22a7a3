// SPDX-License-Identifier: GPL-3.0-or-later
// The adapters Korvex knows by name, one row each: the parallel-port ones (the
// table and its sources are in BuiltInAdapters.cpp), "korvex" first, Korvex's
// own wiring, the window's and the default of korvex-cli; the serial-port and
// FTDI boards; then the GPIO ones, adapter files of data/adapters/ built into
// the program (a Raspberry Pi's header). Each row's adapter has its port kind.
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
// "korvex, tait, ... and epic": the names of the adapters for that port.
std::string BuiltInAdapterNames(PortKind kind = PortKind::Parallel);

} // namespace korvex
