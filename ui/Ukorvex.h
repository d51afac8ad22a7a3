// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menu, tool buttons, word count, progress gauge and status
// bar. It owns the programmer state and routes each command to its work.
#pragma once

#include "DeviceMenu.h"
#include "ProgrammerState.h"
#include "ProgrammerView.h"
#include "UserDialogs.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

namespace korvex {
struct Device;
class Link;
} // namespace korvex
namespace korvex::jobs {
struct ChipFound;
}

class QAction;
class QActionGroup;
class QMenu;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korvex::ui {

class CommandRun;
class Gauge;
class ToolReport;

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
    // Called before every box or report the window opens, so that what the
    // chip did is on the screen before the box that tells of it.
    void SetBeforeBoxListener(std::function<void()> listener) { beforeBox_ = std::move(listener); }
    // Options or About closed: the window enabled again, the keyboard focus back
    // on the widget that had it when the dialog opened.
    void ReturnFromDialog();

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

    // The Tools menu (ToolsMenu.cpp).
    void IdentifyClick();
    void DiagnoseClick();
    void ReadClick();
    void VerifyClick();
    void ChooseDevice(DeviceChoice choice, const Device* named = nullptr);
    DeviceChoice Choice() const { return choice_; }
    const Device* NamedDevice() const { return named_; }
    // Tools > Device > Find.
    void FindDeviceClick();
    // Whether a command runs now (its boxes aside, it takes no input).
    bool Running() const { return run_ != nullptr; }
    // Options' Delay set to `delay`, as Diagnose's "Use Delay N" does.
    void UseDelay(int32_t delay);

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
    QMenu* Tools1;
    QAction* Identify1;
    QAction* Diagnose1;
    QAction* Read1;
    QAction* Verify1;
    QMenu* Device1;
    QAction* KeepEeprom1; // Program and Erase of a device chosen in Tools > Device

protected:
    void closeEvent(QCloseEvent* event) override;
    // Keeps the menu's shortcuts for the menu wherever the focus is: a line edit
    // would otherwise take Ctrl+E on X11 as "move to the end of the line".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildToolsMenu();
    // The jobs' Program and Erase for the chosen device (DeviceJobs.cpp).
    void ProgramForDevice();
    void EraseForDevice();
    // The port from Options taken and had, the chip found; false when the
    // command must stop (the report, or a box, already says why). Where the
    // chip is another device than the one named, the window asks whether to
    // `verb` ("Program") it as the one named all the same.
    bool FindChipFor(Link& link, ToolReport* report, const Device* named, const char* verb,
                     jobs::ChipFound& found);
    void ShowReport(ToolReport& report);
    // A Tools message in the window's sentences.
    void Tell(const std::string& text);
    // Runs a command: it takes no input while it runs, answers the window
    // manager and repaints; a close asked for meanwhile is offered at its end.
    void RunCommand(const std::function<void()>& command);
    // The caption: the design's (the file chosen), then the device chosen in
    // Tools > Device unless it is the design's.
    void ShowCaption();
    // The cell at which the last Program failed, or whose value the last
    // Verify of the file programmed found changed: what Diagnose tells of.
    struct CellFailure {
        uint16_t address;
        bool byVerify;
    };
    void NoteCell(std::optional<CellFailure> failure) { lastCell_ = failure; }
    void RememberFocus();
    void BuildControls();
    QToolButton* MakeToolButton(const char* name, int x, const char* hint, const char* glyph);
    void Notify();

    UserDialogs& dialogs_;
    std::unique_ptr<ProgrammerState> state_;
    QString lastFile_;
    bool closed_ = false;
    std::function<void()> activity_;
    std::function<void()> beforeBox_;
    QPointer<QWidget> focusBeforeDialog_;
    DeviceChoice choice_ = DeviceChoice::AsDesigned;
    const Device* named_ = nullptr;
    const Device* detected_ = nullptr; // the device the chip named, with Detect
    QActionGroup* devices_ = nullptr;
    QString lastSaved_;
    std::string caption_ = "Korvex";
    CommandRun* run_ = nullptr;
    bool closeAsked_ = false;
    std::optional<CellFailure> lastCell_;
    QString programmed_; // the file the last Program wrote whole
};

extern TForm1* Form1;

inline constexpr const char* kProgrammerMessage = "Programmer  : TOLMARK";

} // namespace korvex::ui
