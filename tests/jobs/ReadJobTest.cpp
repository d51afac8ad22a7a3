// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-chip read stopped part way (Ctrl+C): its message counts the cells of
// the read, as far as it got and of how many, as its progress line did.
#include "ChipJobs.h"
#include "SimulatedBench.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// The view's record of the progress it was shown.
struct ProgressView : testing::RecordingView {
    void Progress(std::string_view, int32_t done, int32_t total) override {
        lastDone = done;
        lastTotal = total;
    }
    int32_t lastDone = 0;
    int32_t lastTotal = 0;
};

TEST(ReadJob, AStoppedReadSaysHowFarItGotOfTheCellsItReads) {
    for (const char* name : {"PIC16F877", "PIC16F628A", "PIC16F887"}) {
        for (int read : {1, 700}) {
            const Device& device = *FindDevice(name);
            testing::SimulatedBench bench(device);
            ProgressView view;
            view.stopAfter = read;
            const jobs::ReadResult result = jobs::ReadWholeChip(bench.link, device, view);
            EXPECT_EQ(result.result.outcome, jobs::Outcome::Interrupted) << name;
            EXPECT_EQ(view.lastDone, read) << name;
            // The whole read is the device's: more than its program memory.
            EXPECT_GT(view.lastTotal, device.programWords + device.eepromBytes) << name;
            EXPECT_EQ(result.result.message, "interrupted at cell " + std::to_string(read + 1) +
                                                 " of " + std::to_string(view.lastTotal) +
                                                 ": nothing was written to the chip")
                << name;
        }
    }
}

} // namespace
} // namespace korvex
