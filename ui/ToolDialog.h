// What the Options dialog and the About box share: shown modelessly while the
// main window is disabled, centred the first time and left where the user put
// it afterwards, no Cancel (Esc does nothing), and closing by the title bar
// gives the main window back.
#pragma once

#include <QDialog>

namespace korvex::ui {

class ToolDialog : public QDialog {
public:
    explicit ToolDialog(QWidget* parent = nullptr);
    void ShowModeless();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool shownBefore_ = false;
};

} // namespace korvex::ui
