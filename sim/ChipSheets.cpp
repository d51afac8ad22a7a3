// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipSheets.h"

namespace korvex::sim {

const ChipSheet* FindSheet(std::string_view name) {
    for (const ChipSheet& sheet : kSheets) {
        if (name == sheet.name) {
            return &sheet;
        }
    }
    return nullptr;
}

const ChipSheet& DefaultSheet() {
    return *FindSheet("PIC16F877");
}

} // namespace korvex::sim
