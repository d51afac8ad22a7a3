// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserDialogs.h"

#include "Layout.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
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

// Enter and Esc both press the one button.
class OkBox : public QDialog {
public:
    explicit OkBox(QWidget* parent) : QDialog(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
}

void ShowMessageBox(QWidget* parent, const QString& caption, const QString& text) {
    OkBox box(parent);
    box.setWindowTitle(caption);
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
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
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The window manager draws the caption in its title bar, in a font of about
    // the same size, beside the window's icon and its margins.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int captionWidth =
        QFontMetrics(titleFont).horizontalAdvance(caption) + 6 * metrics.height();
    box.adjustSize();
    QSize size = box.size();
    size.setWidth(std::max(size.width(), captionWidth));
    if (screen != nullptr) {
        size.setWidth(std::min(size.width(), screen->availableGeometry().width()));
    }
    box.setFixedSize(size);
    CentreOnScreen(&box);
    box.exec();
}

void QtDialogs::Message(QWidget* parent, const QString& text) {
    ShowMessageBox(parent, Title(), text);
}

void QtDialogs::Error(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, Title(), ForDisplay(text), QMessageBox::Ok, parent);
    box.exec();
}

} // namespace korvex::ui
