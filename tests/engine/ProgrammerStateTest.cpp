// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace korvex {
namespace {

TEST(ProgrammerState, FieldsKeepTheirWidthsAndOrder) {
    static_assert(std::is_same_v<decltype(ProgrammerState::PortNumber), int32_t>);
    static_assert(std::is_same_v<decltype(ProgrammerState::TotalWords), int32_t>);
    static_assert(std::is_same_v<decltype(ProgrammerState::PortBase), uint16_t>);
    static_assert(std::is_same_v<decltype(ProgrammerState::WordsDone), uint16_t>);
    static_assert(std::is_same_v<decltype(ProgrammerState::RunBit), uint8_t>);
    static_assert(std::is_same_v<decltype(ProgrammerState::RecordSum), uint8_t>);
    static_assert(sizeof(ProgrammerState::HexText) == 50001);

    const std::size_t order[] = {
        offsetof(ProgrammerState, PortNumber),    offsetof(ProgrammerState, ReadPos),
        offsetof(ProgrammerState, HexLength),     offsetof(ProgrammerState, Delay),
        offsetof(ProgrammerState, TotalWords),    offsetof(ProgrammerState, PortBase),
        offsetof(ProgrammerState, TargetAddress), offsetof(ProgrammerState, CurrentAddress),
        offsetof(ProgrammerState, AddressGap),    offsetof(ProgrammerState, WordsDone),
        offsetof(ProgrammerState, RunBit),        offsetof(ProgrammerState, ProgBit),
        offsetof(ProgrammerState, ClockBit),      offsetof(ProgrammerState, RecordSum),
        offsetof(ProgrammerState, HexFile),       offsetof(ProgrammerState, CurrentChar),
        offsetof(ProgrammerState, StopFlag),      offsetof(ProgrammerState, ConfigMode),
        offsetof(ProgrammerState, HexText)};
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
}

TEST(ProgrammerState, StartsZeroFilled) {
    // Dirty the memory first so that a missing initialisation shows.
    alignas(ProgrammerState) unsigned char storage[sizeof(ProgrammerState)];
    std::fill(std::begin(storage), std::end(storage), 0xA5);
    auto* state = new (storage) ProgrammerState{};
    EXPECT_EQ(state->PortNumber, 0);
    EXPECT_EQ(state->HexLength, 0);
    EXPECT_EQ(state->PortBase, 0);
    EXPECT_EQ(state->RunBit, 0);
    EXPECT_EQ(state->HexFile, nullptr);
    EXPECT_FALSE(state->StopFlag);
    EXPECT_FALSE(state->ConfigMode);
    EXPECT_TRUE(
        std::all_of(state->HexText.begin(), state->HexText.end(), [](char c) { return c == 0; }));
    state->~ProgrammerState();
}

} // namespace
} // namespace korvex
