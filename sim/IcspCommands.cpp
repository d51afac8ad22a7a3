// SPDX-License-Identifier: GPL-3.0-or-later
#include "IcspCommands.h"

namespace korvex::sim {

const IcspCommand* FindCommand(CommandTable table, uint8_t code) {
    for (const IcspCommand& command : table) {
        if (command.code == code) {
            return &command;
        }
    }
    return nullptr;
}

} // namespace korvex::sim
