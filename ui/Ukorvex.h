// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menu, tool buttons, word count, progress gauge and status
// bar. It owns the programmer state and routes each command to its work.
#pragma once

#include "ProgrammerState.h"
#include "ProgrammerView.h"
#include "UserDialogs.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korvex::ui {

class Gauge;

class TForm1 : public QMainWindow, public ProgrammerView {
public:
    // `dialogs` must outlive the window. The port backend and waiting service are
    // the ones installed when a command runs.
    explicit TForm1(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    ProgrammerState& State() { return *state_; }
    void SetStatusPanels(const std::string& panel0, const std::string& panel1);
    // Called when a command ends and whenever the gauge's percentage changes.
    void SetActivityListener(std::function<void()> listener) { activity_ = std::move(listener); }

    // Handlers.
    void FormCreate();
    void FormClose();
    void Open1Click();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void Options1Click();
    void SpeedButton6Click();
    void Ab1Click();
    void Exit1Click();
    void SpeedButton4Click();
    void Label4DblClick();

    // ProgrammerView.
    std::optional<std::string> ChooseFile() override;
    void SetCaption(const std::string& text) override;
    void SetWordCount(const std::string& text) override;
    void EnableProgram() override;
    PortChoice OptionsPort() override;
    int32_t OptionsDelay() override;
    void SetStatusPanel0(const std::string& text) override;
    void SetGauge(int32_t percent) override;
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;

    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton4;
    QLabel* Label4;
    QFrame* Bevel1;
    QFrame* Bevel3;
    QFrame* Bevel2;
    QFrame* Bevel6;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QFrame* Bevel5;
    QLabel* Image1;
    QLabel* Label1;
    QFrame* Bevel4;
    Gauge* Gau1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;

    QAction* Open1;
    QAction* Exit1;
    QAction* Program1;
    QAction* Erase1;
    QAction* Reset1;
    QAction* Options1;
    QAction* About1;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Keeps the menu's shortcuts for the menu wherever the focus is: a line edit
    // would otherwise take Ctrl+E on X11 as "move to the end of the line".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildControls();
    QToolButton* MakeToolButton(const char* name, int x, const char* hint, const char* glyph);
    void Notify();

    UserDialogs& dialogs_;
    std::unique_ptr<ProgrammerState> state_;
    QString lastFile_;
    bool closed_ = false;
    std::function<void()> activity_;
};

extern TForm1* Form1;

inline constexpr const char* kProgrammerMessage = "Programmer  : TOLMARK";

} // namespace korvex::ui
