// SPDX-License-Identifier: GPL-3.0-or-later
#include "Db25.h"

#include <iterator>

namespace korvex::db25 {

namespace {

constexpr Pin kPins[] = {
    {1, "nStrobe", kControlOffset, 0x01, true, true},
    {2, "D0", kDataOffset, 0x01, false, true},
    {3, "D1", kDataOffset, 0x02, false, true},
    {4, "D2", kDataOffset, 0x04, false, true},
    {5, "D3", kDataOffset, 0x08, false, true},
    {6, "D4", kDataOffset, 0x10, false, true},
    {7, "D5", kDataOffset, 0x20, false, true},
    {8, "D6", kDataOffset, 0x40, false, true},
    {9, "D7", kDataOffset, 0x80, false, true},
    {10, "nAck", kStatusOffset, 0x40, false, false},
    {11, "Busy", kStatusOffset, 0x80, true, false},
    {12, "Paper-out", kStatusOffset, 0x20, false, false},
    {13, "Select", kStatusOffset, 0x10, false, false},
    {14, "nAutoFeed", kControlOffset, 0x02, true, true},
    {15, "nError", kStatusOffset, 0x08, false, false},
    {16, "nInit", kControlOffset, 0x04, false, true},
    {17, "nSelect-in", kControlOffset, 0x08, true, true},
};

} // namespace

const Pin* FindPin(uint16_t number) {
    if (number < 1 || number > std::size(kPins)) {
        return nullptr;
    }
    return &kPins[number - 1];
}

} // namespace korvex::db25
