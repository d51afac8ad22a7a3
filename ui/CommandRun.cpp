// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandRun.h"

#include <QCoreApplication>
#include <QEvent>

namespace korvex::ui {

bool IsInput(const QEvent& event) {
    if (event.isInputEvent()) {
        return true; // keys, the mouse, the wheel, touch, tablets, context menus
    }
    switch (event.type()) {
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

CommandRun::CommandRun(std::function<std::chrono::steady_clock::time_point()> now)
    : inner_(InstalledWaitService()), now_(std::move(now)), last_(now_()), installed_(this) {}

CommandRun::~CommandRun() = default;

void CommandRun::HandleEvents() {
    if (handling_ || QCoreApplication::instance() == nullptr) {
        return;
    }
    handling_ = true;
    ++moments_;
    QCoreApplication::instance()->installEventFilter(this);
    // Window-system events (the ping, exposures) and posted ones (the repaints
    // they ask for); no timers, so that nothing of the program's starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    QCoreApplication::instance()->removeEventFilter(this);
    handling_ = false;
    last_ = now_();
}

void CommandRun::WhenDue() {
    if (now_() - last_ >= kEvery) {
        HandleEvents();
    }
}

// Each wait is a minimum: the moment comes first, then the wait in full.
void CommandRun::SpinUnits(int32_t count) {
    WhenDue();
    inner_.SpinUnits(count);
}

void CommandRun::SleepMilliseconds(uint32_t ms) {
    WhenDue();
    inner_.SleepMilliseconds(ms);
}

void CommandRun::SleepMicroseconds(uint32_t us) {
    WhenDue();
    inner_.SleepMicroseconds(us);
}

bool CommandRun::eventFilter(QObject* watched, QEvent* event) {
    return IsInput(*event) || QObject::eventFilter(watched, event);
}

} // namespace korvex::ui
