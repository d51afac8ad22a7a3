// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolDialog.h"

#include "Layout.h"
#include "Ukorvex.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

namespace korvex::ui {

ToolDialog::ToolDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFont(DesignFont());
}

void ToolDialog::KeepAbove(QWidget* owner) {
    owner_ = owner;
    owner->winId(); // both need their native windows to be linked
    winId();
    windowHandle()->setTransientParent(owner->windowHandle());
}

void ToolDialog::ShowModeless() {
    if (owner_ != nullptr && windowHandle()->transientParent() != owner_->windowHandle()) {
        windowHandle()->setTransientParent(owner_->windowHandle());
    }
    show();
    // The keyboard starts on OK, as the tab order has it.
    if (QWidget* ok = findChild<QWidget*>(QStringLiteral("BitBtn1")); ok != nullptr) {
        ok->setFocus(Qt::OtherFocusReason);
    }
    if (!shownBefore_) {
        CentreOnScreen(this);
        shownBefore_ = true;
    }
    raise();
    activateWindow();
}

void ToolDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ToolDialog::closeEvent(QCloseEvent* event) {
    if (Form1 != nullptr) {
        Form1->ReturnFromDialog();
    }
    event->accept();
}

} // namespace korvex::ui
