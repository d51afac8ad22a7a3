// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimWindows.h"

#include "MonitorPlacement.h"
#include "SimMonitor.h"
#include "Ukorvex.h"

#include <QAction>
#include <QMenu>
#include <QScreen>

namespace korvex::simapp {

QAction* ConnectMonitor(ui::TForm1& form, SimMonitor& monitor) {
    form.SetActivityListener([&monitor] { monitor.RequestRefresh(); });
    // Every decoded command on the screen before the box that reports its result.
    form.SetBeforeBoxListener([&monitor] { monitor.Refresh(); });
    form.Tools1->addSeparator();
    QAction* show = form.Tools1->addAction(QStringLiteral("Show chip &monitor"));
    show->setObjectName(QStringLiteral("ShowMonitor"));
    // Back on the screen, as at the start, with the keyboard left to the main
    // window, whose shortcuts a user goes on with.
    QObject::connect(show, &QAction::triggered, &monitor, [&monitor, &form] {
        monitor.setAttribute(Qt::WA_ShowWithoutActivating, true);
        monitor.show();
        monitor.raise();
        form.activateWindow();
    });
    return show;
}

namespace {
QMargins FrameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}
} // namespace

void ArrangeWindows(QWidget& main, SimMonitor& monitor) {
    // A resizable window may have a thicker frame (openbox adds a handle): the
    // monitor's own once it has one, else the main window's.
    const QMargins margins =
        monitor.frameGeometry() != monitor.geometry() ? FrameOf(monitor) : FrameOf(main);
    const QRect frame = main.frameGeometry();
    const QSize wanted = monitor.size().expandedTo(monitor.minimumSizeHint());
    const Arrangement a =
        ArrangeBeside(frame, main.screen()->availableGeometry(), wanted.grownBy(margins));
    if (a.main.topLeft() != frame.topLeft()) {
        main.move(a.main.topLeft()); // a window's position is its frame's
    }
    monitor.setGeometry(a.monitor.marginsRemoved(margins));
}

} // namespace korvex::simapp
