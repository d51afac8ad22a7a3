// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes and dialogs a command opens and waits for. The window gets them
// injected, so that tests can record the text and answer at once.
#pragma once

#include <QString>
#include <optional>

class QWidget;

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
};

// The executable's file name without its folder, cut at its first ".", every
// character after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// Our message box: the text on as few lines as fit in half the screen's width
// (a line wraps only where it would be wider), the box never narrower than its
// caption needs, centred on the screen, one OK that Enter and Esc press too, no
// icon. Returns when it is dismissed.
void ShowMessageBox(QWidget* parent, const QString& caption, const QString& text);

class QtDialogs : public UserDialogs {
public:
    std::optional<QString> ChooseHexFile(QWidget* parent, const QString& previous) override;
    void Message(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
};

inline constexpr const char* kHexFileFilter = "Intel hex  file (*.hex);;All  files (*)";

} // namespace korvex::ui
