// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter a command line names: a built-in one by its name, a user's own
// by the name of its file in the adapters folder
// ($XDG_CONFIG_HOME/korvex/adapters/NAME.conf, ~/.config/korvex/adapters/ when
// XDG_CONFIG_HOME is not set), or any adapter file by its path. A built-in
// name comes before a file of the same name.
#pragma once

#include "Adapter.h"

#include <optional>
#include <string>
#include <vector>

namespace korvex::tools {

struct AdapterChoice {
    std::optional<Adapter> adapter;
    std::string error;
    bool unknownName = false; // a name that names no adapter (a usage error)
    std::string file;         // the file it was read from; empty for a built-in one
};

// `text` is a name (letters, digits, '.', '_', '-') or a path (with a '/', or
// ending in .conf). `kind` is the port the adapter is for: a GPIO chip's
// adapter is always a file.
AdapterChoice ChooseAdapter(const std::string& text, PortKind kind);

// The folder of the user's adapter files, from the environment; empty when
// neither XDG_CONFIG_HOME nor HOME gives one.
std::string UserAdapterFolder();
// The names of the .conf files there, in order.
std::vector<std::string> UserAdapterNames();

} // namespace korvex::tools
