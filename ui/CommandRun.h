// SPDX-License-Identifier: GPL-3.0-or-later
// A command of the window runs to its end on the one thread and takes no input
// meanwhile, as designed; but the window must not look hung. For as long as a
// CommandRun lives, the waits the command makes hand a moment, at most every
// kEvery, to the events that are not input: the window manager's ping is
// answered and what another window uncovered is repainted. Input (keys, the
// mouse, shortcuts) that arrives then is dropped, and no timer fires. A close
// asked for meanwhile is refused; Closing() tells the window so.
#pragma once

#include "PortInterfaces.h"
#include "PortLines.h"

#include <QObject>
#include <chrono>
#include <functional>

namespace korvex::ui {

class CommandRun : public WaitService, public QObject {
public:
    static constexpr std::chrono::milliseconds kEvery{50};

    // The waits installed are wrapped until the run ends. `now` is the clock
    // the moments are counted on (a test's own).
    explicit CommandRun(std::function<std::chrono::steady_clock::time_point()> now =
                            &std::chrono::steady_clock::now);
    ~CommandRun() override;

    // Hands the moment to the events now, whatever the time.
    void HandleEvents();
    // Whether the events are being handled now: a close then is the window
    // manager's during the run, which is refused.
    bool Handling() const { return handling_; }
    int Moments() const { return moments_; }

    void SpinUnits(int32_t count) override;
    void SleepMilliseconds(uint32_t ms) override;
    void SleepMicroseconds(uint32_t us) override;
    void CommandStarts() override { inner_.CommandStarts(); }
    void CommandEnds() override { inner_.CommandEnds(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WhenDue();

    WaitService& inner_;
    std::function<std::chrono::steady_clock::time_point()> now_;
    std::chrono::steady_clock::time_point last_;
    ScopedWaits installed_;
    bool handling_ = false;
    int moments_ = 0;
};

// Whether `event` is input that a window running a command drops.
bool IsInput(const QEvent& event);

} // namespace korvex::ui
