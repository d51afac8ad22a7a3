// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinesJob.h"

#include "TargetPins.h"

#include <algorithm>
#include <array>

namespace korvex::jobs {

namespace {

constexpr uint32_t kWaitStepMs = 100;
constexpr int kLoopbackToggles = 8;

// Every output line off but `on`, in one step.
void OnlyThisOne(LineBackend& lines, std::optional<Line> on) {
    std::array<LineLevel, kLineCount - 1> levels{};
    std::size_t n = 0;
    for (Line line : kAllLines) {
        if (IsOutput(line)) {
            levels[n++] = {line, on == line};
        }
    }
    lines.Drive(std::span<const LineLevel>(levels.data(), n));
}

// False when the view asked to stop during the wait.
bool Hold(Link& link, uint32_t ms, JobView& view) {
    for (uint32_t waited = 0; waited < ms; waited += kWaitStepMs) {
        if (view.StopRequested()) {
            return false;
        }
        link.Wait(1000 * std::min(kWaitStepMs, ms - waited));
    }
    return !view.StopRequested();
}

bool PowerLine(Line line) {
    return line == Line::Run || line == Line::Vdd || line == Line::Vpp;
}

std::string StepText(const LineBackend& lines, Line line, bool active, const LinePin& pin,
                     const Device& device) {
    const TargetPin target = TargetPinOf(line, device);
    const bool high = active != pin.inverted;
    const char* state = PowerLine(line)      ? (active ? "on" : "off")
                        : line == Line::Mclr ? (active ? "held low" : "let go")
                                             : (active ? "high" : "low");
    return std::string(LineLabel(line)) + " " + state + ": " + lines.PinPlace(pin.pin) + " " +
           (high ? "high" : "low") + (pin.inverted ? " (inverted)" : "") + " → " + target.place +
           " should read " + (active ? target.active : target.inactive);
}

Check Loopback(LineBackend& lines) {
    const Adapter& adapter = lines.Description();
    const std::string in = lines.PinPlace(adapter.Pin(Line::DataIn)->pin);
    OnlyThisOne(lines, std::nullopt); // the target held in reset
    if (adapter.SharesDataLine()) {
        lines.ReleaseData();
        const bool high = lines.ReadData();
        return {high ? Check::Verdict::Ok : Check::Verdict::Fail, "loopback",
                "data in is data out's own line (" + in + "): released, it reads " +
                    (high ? "high, as its pull-up holds it" : "low: check the pull-up on RB7/PGD")};
    }
    int agree = 0;
    for (int i = 0; i < kLoopbackToggles; ++i) {
        const bool high = (i & 1) != 0;
        const LineLevel data[] = {{Line::DataOut, high}, {Line::DataDirection, true}};
        lines.Drive(data);
        agree += lines.ReadData() == high ? 1 : 0;
    }
    const std::string out = lines.PinPlace(adapter.Pin(Line::DataOut)->pin);
    const std::string counted =
        std::to_string(agree) + " of " + std::to_string(kLoopbackToggles) + " reads";
    if (agree == kLoopbackToggles) {
        return {Check::Verdict::Ok, "loopback",
                "data in (" + in + ") follows data out (" + out + "): " + counted + " agree"};
    }
    return {Check::Verdict::Fail, "loopback",
            "data in (" + in + ") does not follow data out (" + out + "): " + counted +
                " agree; check the cable, and the adapter's pins with the steps above"};
}

} // namespace

void AllLinesOff(LineBackend& lines) {
    OnlyThisOne(lines, std::nullopt);
    lines.ReleaseData();
}

LineTestResult RunLineTest(Link& link, const Device& device, uint32_t holdMs, JobView& view,
                           const std::function<void(const std::string&)>& say) {
    LineTestResult result;
    LineBackend& lines = *link.Lines();
    const Adapter& adapter = lines.Description();
    const auto tell = [&](const std::string& text) {
        result.steps.push_back(text);
        say(text);
    };
    OnlyThisOne(lines, std::nullopt);
    for (Line line : kAllLines) {
        const auto& pin = adapter.Pin(line);
        if (!IsOutput(line) || !pin) {
            continue;
        }
        for (const bool active : {true, false}) {
            if (view.StopRequested()) {
                result.stopped = true;
                break;
            }
            OnlyThisOne(lines, active ? std::optional<Line>(line) : std::nullopt);
            tell(StepText(lines, line, active, *pin, device));
            if (!Hold(link, holdMs, view)) {
                result.stopped = true;
                break;
            }
        }
        if (result.stopped || link.Fault()) {
            break;
        }
    }
    if (!result.stopped && !link.Fault()) {
        result.loopback = Loopback(lines);
        tell(result.loopback.Line());
    }
    AllLinesOff(lines);
    return result;
}

} // namespace korvex::jobs
