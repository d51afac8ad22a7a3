// SPDX-License-Identifier: GPL-3.0-or-later
// A Program run against a target behind the recorder, with the window played by
// a TraceView writing into the same trace, so that the wire and what the user
// sees appear in one sequence. Each test says which target it runs against.
#pragma once

#include "EchoTarget.h"
#include "OpenCommand.h"
#include "ProgramCommand.h"
#include "RecordedWire.h"
#include "SimulatedAdapter.h"
#include "TraceView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace korvex::testing {

class RunFixture : public ::testing::Test {
protected:
    RunFixture() : echoAdapter(echo), state(StartupState(1)) {}

    // Puts the recorder in front of `target` (null: nothing attached, every
    // status read gives `status`).
    void Attach(PortBackend* target, uint8_t status = 0) {
        installed.reset();
        recorder.emplace(target, trace.Sink(), status);
        installed.emplace(&*recorder, &*recorder);
    }
    // A target that reads back the last word it was sent: every word verifies.
    void AttachEcho() { Attach(&echoAdapter); }

    // The text as Open leaves it.
    void Load(const std::string& text) { LoadText(*state, text); }

    RunOutcome Program(int32_t lpt = 1, int32_t delay = 1) {
        if (!recorder) {
            ADD_FAILURE() << "no target attached";
            return RunOutcome::PortRefused;
        }
        TraceView view(trace.Sink(), "", lpt, delay);
        ProgrammingRun run(*state, view);
        run.SpeedButton1Click();
        return run.Outcome();
    }

    // The lines that are not port operations or waits.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const std::string& line : trace.lines) {
            if (line.rfind("out ", 0) != 0 && line.rfind("in ", 0) != 0 &&
                line.rfind("spin ", 0) != 0 && line.rfind("sleep ", 0) != 0) {
                events.push_back(line);
            }
        }
        return events;
    }

    std::vector<std::string> Tail(std::size_t n) const {
        const std::size_t size = trace.lines.size();
        return {trace.lines.end() - static_cast<std::ptrdiff_t>(std::min(n, size)),
                trace.lines.end()};
    }

    sim::EchoTarget echo;
    sim::SimulatedAdapter echoAdapter;
    TraceLines trace;
    std::optional<WireRecorder> recorder;
    std::optional<ScopedPort> installed;
    std::unique_ptr<ProgrammerState> state;
};

inline const std::vector<std::string> kResetSequence = {"out 378 00", "out 37A 00", "out 378 02"};

} // namespace korvex::testing
