// SPDX-License-Identifier: GPL-3.0-or-later
// Where korvex-sim puts its monitor window: beside the main window, never over it.
#pragma once

#include <QRect>
#include <QSize>

namespace korvex::simapp {

// The monitor's frame: to the right of `main` (the main window's frame) when the
// preferred size fits there, else below it when it fits there; otherwise on
// whichever of the two shows the larger part of it, shrunk to fit (left or above
// only when neither has room). Always within `screen` (its available area) and
// apart from `main` by `gap`.
QRect PlaceBeside(const QRect& main, const QRect& screen, const QSize& preferred, int gap = 8);

// Both windows' frames when the main window may move: where the monitor fits
// whole beside the main window as it stands, as PlaceBeside has it; otherwise
// the two side by side, or one above the other, whichever shows more of the
// monitor (side by side when they tie), the pair centred on the screen and
// the main window kept whole. Neither covers the other, both are on `screen`.
struct Arrangement {
    QRect main;
    QRect monitor;
};
Arrangement ArrangeBeside(const QRect& main, const QRect& screen, const QSize& preferred,
                          int gap = 8);

} // namespace korvex::simapp
