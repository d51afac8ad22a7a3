// SPDX-License-Identifier: GPL-3.0-or-later
// The bit-banged link on an adapter's lines: what the target's pins see for a
// command with its payload, a read, and the entry by the low-voltage key.
#include "BitBangLink.h"
#include "NoWaits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex {
namespace {

// The lines as the target's pins see them, sampled at every falling clock edge
// as "MCLR-low data" bits, and the data line the target drives when it reads.
class Pins : public LineBackend {
public:
    explicit Pins(Adapter adapter) : adapter_(std::move(adapter)) {}
    const Adapter& Description() const override { return adapter_; }
    std::string PinPlace(uint16_t pin) const override { return std::to_string(pin); }
    void Drive(std::span<const LineLevel> levels) override {
        for (const LineLevel& level : levels) {
            if (!adapter_.Has(level.line)) {
                continue;
            }
            if (level.line == Line::Clock) {
                if (clock_ && !level.active) {
                    bits.push_back(data_);
                    mclrLowAtEdges.push_back(mclrLow_);
                }
                clock_ = level.active;
            } else if (level.line == Line::DataOut) {
                data_ = level.active;
            } else if (level.line == Line::Mclr) {
                mclrLow_ = level.active;
            } else if (level.line == Line::Vdd) {
                supply = level.active;
            }
        }
    }
    void ReleaseData() override { data_ = true; }
    bool ReadData() override { return (answer >> next_++) & 1U; }

    std::vector<bool> bits;
    std::vector<bool> mclrLowAtEdges;
    bool supply = false;
    uint32_t answer = 0; // what the target clocks out, bit by bit
private:
    Adapter adapter_;
    bool clock_ = false;
    bool data_ = false;
    bool mclrLow_ = false;
    unsigned next_ = 0;
};

Adapter LowVoltage() {
    Adapter a;
    a.name = "lv";
    a.Pin(Line::Vdd) = LinePin{1};
    a.Pin(Line::Mclr) = LinePin{2};
    a.Pin(Line::Clock) = LinePin{3};
    a.Pin(Line::DataOut) = LinePin{4};
    a.Pin(Line::DataIn) = LinePin{4};
    return a;
}

uint32_t Value(const std::vector<bool>& bits, std::size_t first, std::size_t count, bool msbFirst) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t n = msbFirst ? count - 1 - i : i;
        v |= static_cast<uint32_t>(bits.at(first + i)) << n;
    }
    return v;
}

// The key "MCHP" as the PIC16F1xxx documents order it (least significant bit
// first, one clock after), and as the newer parts do (most significant first):
// MCLR low through every clock, the supply on.
TEST(BitBangLink, EntersByTheKeyWithMclrHeldLow) {
    for (const bool msbFirst : {false, true}) {
        Pins pins(LowVoltage());
        NoWaits waits;
        BitBangLink link(pins, waits, 0);
        EXPECT_TRUE(link.Abilities().holdsMclrLow);
        EXPECT_FALSE(link.Abilities().programmingVoltage);
        const KeySequence key{0x4D434850, 32, msbFirst, msbFirst ? uint8_t{0} : uint8_t{1}};
        link.Enter(Entry::Key, &key);
        ASSERT_EQ(pins.bits.size(), msbFirst ? 32U : 33U);
        EXPECT_EQ(Value(pins.bits, 0, 32, msbFirst), 0x4D434850U);
        EXPECT_TRUE(pins.supply);
        for (bool low : pins.mclrLowAtEdges) {
            EXPECT_TRUE(low);
        }
        // Leaving lets MCLR go: the chip runs.
        link.Leave();
        pins.bits.clear();
        pins.mclrLowAtEdges.clear();
        link.Command(FrameFormat{}, 0x06);
        for (bool low : pins.mclrLowAtEdges) {
            EXPECT_FALSE(low);
        }
    }
}

// A load: the command's six bits, then the 14-bit value between a start and a
// stop bit, least significant first; a read samples only the value's bits.
TEST(BitBangLink, FramesACommandItsPayloadAndARead) {
    Pins pins(LowVoltage());
    NoWaits waits;
    BitBangLink link(pins, waits, 0);
    const FrameFormat classic{};
    link.Load(classic, 0x02, 0x1234);
    ASSERT_EQ(pins.bits.size(), 22U);
    EXPECT_EQ(Value(pins.bits, 0, 6, false), 0x02U);
    EXPECT_EQ(Value(pins.bits, 6, 16, false), 0x1234U << 1);
    pins.answer = 0x2ABC;
    EXPECT_EQ(link.Read(classic, 0x04), 0x2ABCU);
    // 24-bit payloads, most significant first, an 8-bit command.
    pins.bits.clear();
    const FrameFormat wide{
        .commandBits = 8, .payloadBits = 24, .valueShift = 1, .valueBits = 14, .msbFirst = true};
    link.Load(wide, 0x80, 0x3FFF);
    ASSERT_EQ(pins.bits.size(), 32U);
    EXPECT_EQ(Value(pins.bits, 0, 8, true), 0x80U);
    EXPECT_EQ(Value(pins.bits, 8, 24, true), 0x3FFFU << 1);
}

} // namespace
} // namespace korvex
