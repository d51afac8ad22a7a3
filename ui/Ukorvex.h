// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menu, tool buttons, word count, progress gauge and status
// bar. It owns the programmer state and routes each command to its work.
#pragma once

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

class Gauge;
class ToolReport;

// The device that Program works on. The design's run (for the PIC16F877) is
// the default; otherwise the programming job for the device the chip names,
// or for the one chosen in Tools > Device.
enum class DeviceChoice { AsDesigned, Detect, Named };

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

protected:
    void closeEvent(QCloseEvent* event) override;
    // Keeps the menu's shortcuts for the menu wherever the focus is: a line edit
    // would otherwise take Ctrl+E on X11 as "move to the end of the line".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildToolsMenu();
    // The job's Program for the chosen device (ToolsMenu.cpp).
    void ProgramForDevice();
    // The port from Options taken and had, the chip found; false when the
    // command must stop (the report already says why).
    bool FindChipFor(Link& link, ToolReport* report, const Device* named, jobs::ChipFound& found);
    void ShowReport(ToolReport& report);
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
    QActionGroup* devices_ = nullptr;
    QString lastSaved_;
};

extern TForm1* Form1;

inline constexpr const char* kProgrammerMessage = "Programmer  : TOLMARK";

} // namespace korvex::ui
