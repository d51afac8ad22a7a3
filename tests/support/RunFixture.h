// A Program run against a target behind the recorder, with the window played by
// a TraceView writing into the same trace, so that the wire and what the user
// sees appear in one sequence.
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
    RunFixture() : echoAdapter(echo), state(StartupState(1)) { Attach(&echoAdapter); }

    // Puts the recorder in front of `target` (null: every status read gives `status`).
    void Attach(PortBackend* target, uint8_t status = 0) {
        installed.reset();
        recorder.emplace(target, trace.Sink(), status);
        installed.emplace(&*recorder, &*recorder);
    }

    // The text as Open leaves it.
    void Load(const std::string& text) {
        std::copy(text.begin(), text.end(), state->HexText.begin());
        state->HexLength = static_cast<int32_t>(text.size()) - 1;
        state->TotalWords = CountWords(text);
    }

    void Program(int32_t lpt = 1, int32_t delay = 1) {
        TraceView view(trace.Sink(), "", lpt, delay);
        ProgrammingRun(*state, view).SpeedButton1Click();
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
