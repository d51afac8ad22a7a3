// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolReport.h"

#include "FocusFrame.h"
#include "Layout.h"
#include "PaletteColours.h"
#include "WindowWords.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace korvex::ui {

namespace {

constexpr int kTextWidth = 460; // at the layout's 120 dpi

const char* Tag(Mark mark) {
    switch (mark) {
    case Mark::Pass:
        return "[ ok ] ";
    case Mark::Fail:
        return "[fail] ";
    case Mark::Note:
        return "[note] ";
    case Mark::Plain:
        break;
    }
    return "";
}

QColor PlainText(const QPalette& palette) {
    return palette.color(QPalette::WindowText);
}

} // namespace

ToolReport::ToolReport(QWidget* parent, const QString& title) : QDialog(parent) {
    setObjectName(QStringLiteral("ToolReport"));
    setWindowTitle(title);
    // A fixed size: no maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setWindowModality(Qt::WindowModal);
    setFont(DesignFont());
    auto* outer = new QVBoxLayout(this);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(Scaled(4));
    outer->addLayout(rows_);
    outer->addSpacing(Scaled(8));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Ok = MakeFramedButton(QStringLiteral("OK"), this);
    Ok->setObjectName(QStringLiteral("ReportOk"));
    Ok->setDefault(true);
    Ok->setAutoDefault(true);
    Ok->setMinimumWidth(Scaled(75));
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(Ok);
    outer->addLayout(buttons);
}

void ToolReport::AddLine(Mark mark, const QString& given) {
    const QString text = Sentences(given);
    lines_.push_back(QString::fromLatin1(Tag(mark)) + text);
    failed_ = failed_ || mark == Mark::Fail;
    auto* sign = new QLabel(this);
    sign->setObjectName(QStringLiteral("ReportMark"));
    sign->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    QFont bold = font();
    bold.setBold(true);
    sign->setFont(bold);
    switch (mark) {
    case Mark::Pass:
        sign->setText(QStringLiteral("\u2714"));
        FollowPalette(sign, PassGreen);
        break;
    case Mark::Fail:
        sign->setText(QStringLiteral("\u2718"));
        FollowPalette(sign, FailRed);
        break;
    case Mark::Note:
        sign->setText(QStringLiteral("i"));
        FollowPalette(sign, PlainText);
        break;
    case Mark::Plain:
        break;
    }
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("ReportLine"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFixedWidth(Scaled(kTextWidth));
    if (mark == Mark::Plain && lines_.size() == 1) {
        label->setFont(sign->font()); // the first plain line is the heading
    }
    // A wrapped line as tall as its text at that width.
    label->setMinimumHeight(label->heightForWidth(label->width()));
    AddRow(sign, label);
}

void ToolReport::AddFile(const QString& path) {
    lines_.push_back(path);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("ReportFile"));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setToolTip(path);
    const QFontMetrics metrics(label->font());
    // The widest a line may be: the screen's width less the report's margins and marks.
    int room = Scaled(kTextWidth);
    if (const QScreen* s = screen(); s != nullptr) {
        room = std::max(room, s->availableGeometry().width() - Scaled(80));
    }
    const int wanted = metrics.horizontalAdvance(path) + 2;
    label->setText(wanted <= room ? path : metrics.elidedText(path, Qt::ElideMiddle, room));
    label->setFixedWidth(std::clamp(wanted, Scaled(kTextWidth), room));
    AddRow(new QLabel(this), label);
}

void ToolReport::AddRow(QLabel* sign, QLabel* text) {
    sign->setFixedWidth(Scaled(18));
    auto* row = new QHBoxLayout;
    row->addWidget(sign);
    row->addWidget(text, 1);
    rows_->addLayout(row);
    Fit();
    if (isVisible()) {
        repaint();
    }
}

void ToolReport::OfferAction(const QString& text, std::function<void()> action) {
    if (Action == nullptr) {
        Action = MakeFramedButton(text, this);
        Action->setObjectName(QStringLiteral("ReportAction"));
        Action->setAutoDefault(false);
        auto* buttons = static_cast<QBoxLayout*>(layout()->itemAt(layout()->count() - 1)->layout());
        buttons->insertWidget(1, Action);
    }
    Action->setText(text);
    Action->disconnect();
    connect(Action, &QPushButton::clicked, this, [this, action = std::move(action)] {
        action();
        accept();
    });
    Fit();
}

void ToolReport::Fit() {
    layout()->activate();
    QSize size = sizeHint();
    // Wrapped lines are as tall as their text at the width they have.
    if (layout()->hasHeightForWidth()) {
        size.setHeight(layout()->totalHeightForWidth(size.width()));
    }
    if (const QScreen* s = screen(); s != nullptr) {
        size = size.boundedTo(s->availableGeometry().size());
    }
    setFixedSize(size);
}

void ToolReport::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ToolReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    Ok->setFocus(Qt::OtherFocusReason);
}

} // namespace korvex::ui
