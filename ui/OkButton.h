// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' OK button: "OK" with a check-mark glyph, the default button.
#pragma once

#include <QPushButton>

namespace korvex::ui {

QPushButton* MakeOkButton(QWidget* parent);

} // namespace korvex::ui
