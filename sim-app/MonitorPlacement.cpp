// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorPlacement.h"

#include <algorithm>
#include <array>

namespace korvex::simapp {

QRect PlaceBeside(const QRect& main, const QRect& screen, const QSize& preferred, int gap) {
    // The free areas on each side of the main window, in order of preference.
    const std::array<QRect, 4> sides = {
        QRect(QPoint(main.right() + 1 + gap, screen.top()), screen.bottomRight()),   // right
        QRect(QPoint(screen.left(), main.bottom() + 1 + gap), screen.bottomRight()), // below
        QRect(screen.topLeft(), QPoint(main.left() - 1 - gap, screen.bottom())),     // left
        QRect(screen.topLeft(), QPoint(screen.right(), main.top() - 1 - gap)),       // above
    };
    // How much of the monitor a side can show. The right side and the one below
    // are the places for it: the one that shows more wins, the right side when
    // they tie (the whole monitor fits in both). Left and above only serve when
    // neither has any room.
    const auto shown = [&preferred](const QRect& side) {
        if (!side.isValid()) {
            return 0.0;
        }
        return std::min(1.0, static_cast<double>(side.width()) / preferred.width()) *
               std::min(1.0, static_cast<double>(side.height()) / preferred.height());
    };
    const QRect* chosen = shown(sides[1]) > shown(sides[0]) ? &sides[1] : &sides[0];
    if (shown(*chosen) == 0.0) {
        chosen = shown(sides[3]) > shown(sides[2]) ? &sides[3] : &sides[2];
    }
    const QRect& side = *chosen;
    const QSize size = preferred.boundedTo(side.size().expandedTo(QSize(1, 1)));
    // Next to the main window: level with its top when beside it, with its left
    // edge when above or below it, kept on the screen.
    QRect place(QPoint(0, 0), size);
    if (chosen == &sides[0] || chosen == &sides[2]) {
        const int x = chosen == &sides[0] ? side.left() : side.right() - size.width() + 1;
        const int y = std::clamp(main.top(), side.top(), side.bottom() - size.height() + 1);
        place.moveTopLeft(QPoint(x, y));
    } else {
        const int x = std::clamp(main.left(), side.left(), side.right() - size.width() + 1);
        const int y = chosen == &sides[1] ? side.top() : side.bottom() - size.height() + 1;
        place.moveTopLeft(QPoint(x, y));
    }
    return place;
}

Arrangement ArrangeBeside(const QRect& main, const QRect& screen, const QSize& preferred, int gap) {
    const QRect stay = PlaceBeside(main, screen, preferred, gap);
    if (stay.size() == preferred) {
        return {main, stay};
    }
    const auto share = [&preferred](const QSize& size) {
        return std::min(1.0, static_cast<double>(size.width()) / preferred.width()) *
               std::min(1.0, static_cast<double>(size.height()) / preferred.height());
    };
    // Side by side: the main window left, the monitor right, level at the top.
    const QSize beside(std::min(preferred.width(), screen.width() - main.width() - gap),
                       std::min(preferred.height(), screen.height()));
    // One above the other: the main window on top.
    const QSize below(std::min(preferred.width(), screen.width()),
                      std::min(preferred.height(), screen.height() - main.height() - gap));
    Arrangement a;
    if (beside.width() > 0 && (below.height() <= 0 || share(beside) >= share(below))) {
        const int total = main.width() + gap + beside.width();
        const int left = screen.left() + (screen.width() - total) / 2;
        const int height = std::max(main.height(), beside.height());
        const int top = std::clamp(main.top(), screen.top(), screen.bottom() + 1 - height);
        a.main = QRect(QPoint(left, top), main.size());
        a.monitor = QRect(QPoint(left + main.width() + gap, top), beside);
    } else {
        const int total = main.height() + gap + std::max(below.height(), 1);
        const int top = screen.top() + (screen.height() - total) / 2;
        const int left = std::clamp(main.left(), screen.left(), screen.right() + 1 - main.width());
        a.main = QRect(QPoint(left, top), main.size());
        const int x = std::clamp(left, screen.left(), screen.right() + 1 - below.width());
        a.monitor = QRect(QPoint(x, top + main.height() + gap), below.expandedTo(QSize(1, 1)));
    }
    return a;
}

} // namespace korvex::simapp
