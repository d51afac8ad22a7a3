// SPDX-License-Identifier: GPL-3.0-or-later
// The About box.
#pragma once

#include "ToolDialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace korvex::ui {

class TForm3 : public ToolDialog {
public:
    explicit TForm3(QWidget* parent = nullptr);

    void BitBtn1Click();

    QFrame* Bevel2;
    QFrame* Panel1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QPushButton* BitBtn1;
};

extern TForm3* Form3;

inline constexpr const char* kMakerLine = "Korvex developers";
inline constexpr const char* kMakerAddress = "korvex.example.org";

} // namespace korvex::ui
