// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include "Layout.h"
#include "OkButton.h"
#include "PortCommands.h"
#include "StatusTexts.h"
#include "Ukorvex.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWheelEvent>

namespace korvex::ui {

TForm2* Form2 = nullptr;

namespace {

// A spin box whose text cannot be typed into: only its arrows and the Up and
// Down keys change the value (not the mouse wheel). Enter stays in it rather
// than pressing OK.
class StepOnlySpinBox : public QSpinBox {
public:
    explicit StepOnlySpinBox(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            QSpinBox::keyPressEvent(event);
            return;
        default:
            event->accept(); // typed text, paste, Page Up/Down, Enter: nothing
        }
    }
};

} // namespace

TForm2::TForm2(QWidget* parent) : ToolDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Options"));
    FixClientSize(this, 321, 198);

    GroupBox1 = new QGroupBox(QStringLiteral("Port setting"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Place(GroupBox1, 16, 16, 185, 105);
    RadioButton1 = new QRadioButton(QStringLiteral("LPT 1 ( 378H )"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    Place(RadioButton1, 16, 32, 113, 17);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("LPT 2 ( 278H )"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Place(RadioButton2, 16, 72, 113, 17);

    GroupBox2 = new QGroupBox(QStringLiteral("Delay"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Place(GroupBox2, 232, 16, 73, 105);
    SpinEdit1 = new StepOnlySpinBox(GroupBox2);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    Place(SpinEdit1, 8, 40, 57, 26);
    SpinEdit1->setRange(0, 100);
    SpinEdit1->setSingleStep(1);
    SpinEdit1->setValue(kStartDelay);
    Label1 = new QLabel(QStringLiteral("Max   100"), GroupBox2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(Scaled(8), Scaled(80));
    Label1->adjustSize();

    BitBtn1 = MakeOkButton(this);
    Place(BitBtn1, 120, 160, 75, 25);

    // Where the style draws larger (a wider font, a spin box with side-by-side
    // buttons), the controls grow to fit, and their boxes and the dialog with them.
    for (QWidget* control : {static_cast<QWidget*>(RadioButton1),
                             static_cast<QWidget*>(RadioButton2), static_cast<QWidget*>(SpinEdit1),
                             static_cast<QWidget*>(Label1), static_cast<QWidget*>(BitBtn1)}) {
        GrowToFit(control);
    }
    // A taller spin box pushes the "Max" line down.
    const int belowSpin = SpinEdit1->geometry().bottom() + 1 + Scaled(6);
    if (Label1->y() < belowSpin) {
        Label1->move(Label1->x(), belowSpin);
    }
    GrowToHold(GroupBox1, 8);
    GrowToHold(GroupBox2, 8);
    if (GroupBox1->geometry().right() + Scaled(8) > GroupBox2->x()) {
        GroupBox2->move(GroupBox1->geometry().right() + 1 + Scaled(31), GroupBox2->y());
    }
    GrowToHold(this, 16);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    setTabOrder(BitBtn1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, SpinEdit1);
}

void TForm2::BitBtn1Click() {
    hide();
    Form1->ReturnFromDialog();
    ProgrammerState& state = Form1->State();
    StoreOptions(state, RadioButton1->isChecked() ? PortChoice::Lpt1 : PortChoice::Lpt2,
                 SpinEdit1->value());
    Form1->SetStatusPanels(PortStatusText(state.PortNumber, state.PortBase),
                           DelayStatusText(state.Delay));
}

} // namespace korvex::ui
