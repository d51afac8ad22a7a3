// SPDX-License-Identifier: GPL-3.0-or-later
// What the Options dialog and the About box share: shown modelessly while the
// main window is disabled, kept above the main window, centred the first time
// and left where the user put it afterwards, no Cancel (Esc does nothing), and
// closing by the title bar gives the main window back.
#pragma once

#include <QDialog>

namespace korvex::ui {

class ToolDialog : public QDialog {
public:
    explicit ToolDialog(QWidget* parent = nullptr);
    // The window manager keeps the dialog above `owner` (it is transient for
    // it). The dialog is not owner's child: a child window would be disabled
    // along with the main window it must stand in for.
    void KeepAbove(QWidget* owner);
    void ShowModeless();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* owner_ = nullptr;
    bool shownBefore_ = false;
};

} // namespace korvex::ui
