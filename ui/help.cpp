// SPDX-License-Identifier: GPL-3.0-or-later
#include "help.h"

#include "Layout.h"
#include "OkButton.h"
#include "PaletteColours.h"
#include "Ukorvex.h"

#include <QFrame>
#include <QLabel>

namespace korvex::ui {

TForm3* Form3 = nullptr;

namespace {
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(Scaled(x), Scaled(y));
    label->adjustSize();
    return label;
}
} // namespace

TForm3::TForm3(QWidget* parent) : ToolDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About Korvex"));
    FixClientSize(this, 402, 200);

    Bevel2 = new QFrame(this);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Place(Bevel2, 8, 8, 385, 129);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Place(Panel1, 16, 16, 113, 113);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Place(Image1, 8, 8, 97, 97);
    // Drawn unscaled from the top-left corner: the last columns and rows are cut off.
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(DesignPicture());

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Korvex  for   Windows  V1.1"), 144, 24);
    Label2 = MakeLabel(this, "Label2", QString::fromLatin1(kMakerLine), 144, 48);
    Label4 = new QLabel(QString::fromLatin1(kMakerAddress), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Place(Label4, 168, 80, 100, 16);
    FollowPalette(Label4, TitleBlue);          // the design's blue, lighter on a dark background
    Label4->setCursor(Qt::PointingHandCursor); // clicking it does nothing
    FitTextToWidth(Label4);

    BitBtn1 = MakeOkButton(this);
    Place(BitBtn1, 176, 160, 75, 25);
    GrowToFit(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm3::BitBtn1Click() {
    hide();
    Form1->ReturnFromDialog();
}

} // namespace korvex::ui
