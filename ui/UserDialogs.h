// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes and dialogs a command opens and waits for. The window gets them
// injected, so that tests can record the text and answer at once.
#pragma once

#include <QFont>
#include <QMargins>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace korvex {
struct Device;
}
namespace korvex::ui {
class ToolReport;
}

namespace korvex::ui {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The open dialog: a full path, or nothing when cancelled.
    virtual std::optional<QString> ChooseHexFile(QWidget* parent, const QString& previous) = 0;
    // A message box of our own: no icon, one OK; returns when it is dismissed.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // The platform's error box: stop icon, one OK.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // The save dialog for a chip read back: a full path, or nothing when cancelled.
    virtual std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& previous) = 0;
    // A Tools command's report, already filled in (it may be on the screen
    // already); returns when it is dismissed.
    virtual void Report(QWidget* parent, ToolReport& report) = 0;
    // A box with two buttons, `yes` left of `no`: a question ("Program it as a
    // PIC16F877A anyway?") or a message that offers an action ("Use Delay 10").
    // True when `yes` was pressed; Enter presses the default, Esc `no`.
    virtual bool Ask(QWidget* parent, const QString& text, const QString& yes, const QString& no,
                     bool yesIsDefault) = 0;
    // Tools > Device > Find: a device found by typing part of its name;
    // nothing when cancelled.
    virtual const Device* FindDevice(QWidget* parent) = 0;
};

// The executable's file name without its folder, cut at its first ".", every
// character after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// Our message box: the text on as few lines as fit in half the screen's width
// (a line wraps only where it would be wider), the box never narrower than its
// caption needs, centred on the screen, one OK that Enter and Esc press too, no
// icon. Once the window manager has framed it, the box is widened where its
// title bar would cut the caption. It blocks its parent window only (the
// simulated chip's monitor stays live). Returns when it is dismissed, the
// keyboard focus back where it was.
void ShowMessageBox(QWidget* parent, const QString& caption, const QString& text);
// The same box with two buttons, as UserDialogs::Ask has them.
bool ShowQuestionBox(QWidget* parent, const QString& caption, const QString& text,
                     const QString& yes, const QString& no, bool yesIsDefault);

// The width a framed window needs for `caption` to be drawn whole in its title
// bar, whose frame is `frame` (the window manager's extents): the caption in a
// bold face of `font`, and beside it room for the window manager's icon, its
// three buttons and the space around them: seven times the title bar's height
// (measured under openbox, whose caption is otherwise cut short).
int CaptionWidth(const QString& caption, const QFont& font, const QMargins& frame);

class QtDialogs : public UserDialogs {
public:
    std::optional<QString> ChooseHexFile(QWidget* parent, const QString& previous) override;
    void Message(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& previous) override;
    void Report(QWidget* parent, ToolReport& report) override;
    bool Ask(QWidget* parent, const QString& text, const QString& yes, const QString& no,
             bool yesIsDefault) override;
    const Device* FindDevice(QWidget* parent) override;
};

// Runs `show` (which returns when a box is dismissed) and gives the keyboard
// focus back to the widget that had it before, when it still exists.
void KeepingFocus(const std::function<void()>& show);

inline constexpr const char* kHexFileFilter = "Intel hex  file (*.hex);;All  files (*)";

} // namespace korvex::ui
