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
    QObject::connect(show, &QAction::triggered, &monitor, [&monitor] {
        monitor.setAttribute(Qt::WA_ShowWithoutActivating, false);
        monitor.show();
        monitor.raise();
        monitor.activateWindow();
    });
    return show;
}

void ArrangeWindows(QWidget& main, SimMonitor& monitor) {
    const QRect frame = main.frameGeometry();
    const QRect client = main.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const Arrangement a =
        ArrangeBeside(frame, main.screen()->availableGeometry(), monitor.size().grownBy(margins));
    if (a.main.topLeft() != frame.topLeft()) {
        main.move(a.main.topLeft()); // a window's position is its frame's
    }
    monitor.setGeometry(a.monitor.marginsRemoved(margins));
}

} // namespace korvex::simapp
