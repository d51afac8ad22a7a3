// SPDX-License-Identifier: GPL-3.0-or-later
// The Options dialog: the parallel port and the Delay that stretches the bit
// timing. It keeps its controls' state for the life of the process.
#pragma once

#include "ToolDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace korvex::ui {

class TForm2 : public ToolDialog {
public:
    explicit TForm2(QWidget* parent = nullptr);

    void BitBtn1Click();

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QGroupBox* GroupBox2;
    QSpinBox* SpinEdit1;
    QLabel* Label1;
    QPushButton* BitBtn1;
};

extern TForm2* Form2;

} // namespace korvex::ui
