// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserDialogs.h"

#include "DeviceFinder.h"
#include "FocusFrame.h"
#include "Layout.h"
#include "ToolReport.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace korvex::ui {

QString ApplicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    return name.left(1) + name.mid(1).toLower();
}

namespace {

QString Title() {
    return ApplicationTitle(QCoreApplication::applicationFilePath());
}

// Our texts break lines with LF CR; on screen the CR would show as a stray glyph.
QString ForDisplay(const QString& text) {
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    return shown;
}

// Esc presses the last button (with one button, the one that Enter presses
// too). Once the window manager has framed
// the box, it is widened where its title bar would cut the caption.
class OkBox : public QDialog {
public:
    explicit OkBox(QWidget* parent) : QDialog(parent) {
        setResult(-1);
        framed_.setInterval(20);
        connect(&framed_, &QTimer::timeout, this, [this] { FitCaption(); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            done(escape_);
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        tries_ = 0;
        framed_.start();
    }

public:
    int escape_ = 0; // the button Esc presses

private:
    // Waits (at most a second) for the frame, then measures it once.
    void FitCaption() {
        const QRect frame = frameGeometry();
        const QRect client = geometry();
        if (frame == client) {
            if (++tries_ > 50) {
                framed_.stop(); // no window manager frames it
            }
            return;
        }
        framed_.stop();
        const QMargins extents(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        int wanted = CaptionWidth(windowTitle(), font(), extents);
        if (const QScreen* s = screen(); s != nullptr) {
            wanted =
                std::min(wanted, s->availableGeometry().width() - extents.left() - extents.right());
        }
        if (wanted > width()) {
            setFixedSize(wanted, height());
            CentreOnScreen(this);
        }
    }

    QTimer framed_;
    int tries_ = 0;
};

} // namespace

std::optional<QString> QtDialogs::ChooseHexFile(QWidget* parent, const QString& previous) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenD1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Neither the file nor its folder has to exist: a typed name is taken as it is.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(kHexFileFilter));
    if (!previous.isEmpty()) {
        dialog.selectFile(previous);
    }
    std::optional<QString> chosen;
    KeepingFocus([&] {
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
        }
    });
    return chosen;
}

int CaptionWidth(const QString& caption, const QFont& font, const QMargins& frame) {
    QFont titleFont = font;
    titleFont.setBold(true);
    const int title = std::max(frame.top(), QFontMetrics(titleFont).height());
    // The window manager's font may run a little wider than ours: an eighth to spare.
    const int text = QFontMetrics(titleFont).horizontalAdvance(caption) * 9 / 8;
    return text + 7 * title - frame.left() - frame.right();
}

void KeepingFocus(const std::function<void()>& show) {
    const QPointer<QWidget> had = QApplication::focusWidget();
    show();
    if (had != nullptr && had->isVisible() && had->isEnabled()) {
        had->activateWindow();
        had->setFocus(Qt::OtherFocusReason);
    }
}

namespace {

// The box with `buttons` left to right, `chosen` the default; the index of the
// one pressed (Esc: the last).
int RunBox(QWidget* parent, const QString& caption, const QString& text, const QStringList& buttons,
           int chosen) {
    OkBox box(parent);
    box.setWindowTitle(caption);
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.escape_ = static_cast<int>(buttons.size()) - 1;
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(ForDisplay(text), &box);
    label->setObjectName(QStringLiteral("MessageText"));
    label->setTextFormat(Qt::PlainText);
    const QScreen* screen = parent != nullptr && parent->screen() != nullptr
                                ? parent->screen()
                                : QGuiApplication::primaryScreen();
    const int limit = screen != nullptr ? screen->availableGeometry().width() / 2 : 640;
    // The text's own width: its longest line. Only a line wider than the limit wraps.
    const QFontMetrics metrics(label->font());
    int natural = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        natural = std::max(natural, metrics.horizontalAdvance(line));
    }
    if (natural > limit) {
        label->setWordWrap(true);
        label->setFixedWidth(limit);
    }
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = MakeFramedButton(buttons[i], &box);
        button->setObjectName(buttons.size() == 1 ? QStringLiteral("OkButton")
                                                  : QStringLiteral("BoxButton%1").arg(i));
        button->setDefault(i == chosen);
        button->setAutoDefault(i == chosen);
        QObject::connect(button, &QPushButton::clicked, &box, [&box, i] { box.done(i); });
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    // Before the frame is known, a title bar about as high as a line of text.
    const int line = metrics.height() + 4;
    const int captionWidth = CaptionWidth(caption, box.font(), QMargins(0, line, 0, 0));
    box.adjustSize();
    QSize size = box.size();
    size.setWidth(std::max(size.width(), captionWidth));
    if (screen != nullptr) {
        size.setWidth(std::min(size.width(), screen->availableGeometry().width()));
    }
    box.setFixedSize(size);
    CentreOnScreen(&box);
    int pressed = box.escape_;
    KeepingFocus([&box, &pressed] { pressed = box.exec(); });
    return pressed < 0 ? box.escape_ : pressed;
}

} // namespace

void ShowMessageBox(QWidget* parent, const QString& caption, const QString& text) {
    RunBox(parent, caption, text, {QStringLiteral("OK")}, 0);
}

bool ShowQuestionBox(QWidget* parent, const QString& caption, const QString& text,
                     const QString& yes, const QString& no, bool yesIsDefault) {
    return RunBox(parent, caption, text, {yes, no}, yesIsDefault ? 0 : 1) == 0;
}

void QtDialogs::Message(QWidget* parent, const QString& text) {
    ShowMessageBox(parent, Title(), text);
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, Title(), ForDisplay(text), QMessageBox::Ok, parent);
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    KeepingFocus([&box] { box.exec(); });
}

std::optional<QString> QtDialogs::ChooseSaveFile(QWidget* parent, const QString& previous) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveD1"));
    dialog.setWindowTitle(QStringLiteral("Read chip to file"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(kHexFileFilter));
    dialog.setDefaultSuffix(QStringLiteral("hex"));
    if (!previous.isEmpty()) {
        dialog.selectFile(previous);
    }
    std::optional<QString> chosen;
    KeepingFocus([&] {
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
        }
    });
    return chosen;
}

void QtDialogs::Report(QWidget*, ToolReport& report) {
    KeepingFocus([&report] { report.exec(); });
}

bool QtDialogs::Ask(QWidget* parent, const QString& text, const QString& yes, const QString& no,
                    bool yesIsDefault) {
    return ShowQuestionBox(parent, Title(), text, yes, no, yesIsDefault);
}

const Device* QtDialogs::FindDevice(QWidget* parent) {
    DeviceFinder finder(parent);
    const Device* chosen = nullptr;
    KeepingFocus([&] {
        if (finder.exec() == QDialog::Accepted) {
            chosen = finder.Chosen();
        }
    });
    return chosen;
}

} // namespace korvex::ui
