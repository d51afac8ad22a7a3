// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog in which a command of the Tools menu reports: one line a finding,
// each with its mark (passed, failed, a note), and OK, which Enter and Esc
// press. Diagnose shows it before its checks run and adds each check as it
// finishes; it may offer one action besides OK ("Use Delay 6").
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace korvex::ui {

enum class Mark { Pass, Fail, Note, Plain };

class ToolReport : public QDialog {
public:
    ToolReport(QWidget* parent, const QString& title);

    // Appends a line, its first letter a capital; a report on the screen is
    // redrawn at once, since no event loop runs while the command is under way.
    void AddLine(Mark mark, const QString& text);
    // A file's path on a line of its own, never wrapped: the report is widened
    // for it as far as the screen allows, and a path wider still is cut in the
    // middle (the whole path in its tooltip and in Lines()).
    void AddFile(const QString& path);
    // A button left of OK that runs `action` and closes the report.
    void OfferAction(const QString& text, std::function<void()> action);
    // The lines as they read, "[ ok ] ", "[fail] " or "[note] " before each marked one.
    const QStringList& Lines() const { return lines_; }
    bool HasFailure() const { return failed_; }

    QPushButton* Action = nullptr; // null until an action is offered
    QPushButton* Ok = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Fit();
    void AddRow(QLabel* sign, QLabel* text);

    QVBoxLayout* rows_;
    QStringList lines_;
    bool failed_ = false;
    bool placed_ = false;
};

} // namespace korvex::ui
