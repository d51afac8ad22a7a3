// SPDX-License-Identifier: GPL-3.0-or-later
// A UserDialogs that records every box and answers it at once; the open dialog
// returns `nextFile`, the save dialog `nextSaveFile`; a Tools report is kept as
// its lines and handed to `onReport` (which may press its buttons); a question
// is kept and answered with `answer` (its default when unset); the device
// finder returns `nextDevice`.
#pragma once

#include "ToolReport.h"
#include "UserDialogs.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace korvex::testing {

class RecordingDialogs : public ui::UserDialogs {
public:
    std::optional<QString> ChooseHexFile(QWidget*, const QString& previous) override {
        previousOffered.push_back(previous);
        return nextFile;
    }
    void Message(QWidget*, const QString& text) override {
        messages.push_back(text);
        if (whileOpen) {
            whileOpen(); // what the user does while the box is on the screen
        }
    }
    void Error(QWidget*, const QString& text) override { errors.push_back(text); }
    std::optional<QString> ChooseSaveFile(QWidget*, const QString&) override {
        return nextSaveFile;
    }
    void Report(QWidget*, ui::ToolReport& report) override {
        reports.push_back(report.Lines());
        if (onReport) {
            onReport(report);
        }
        report.hide();
    }

    bool Ask(QWidget*, const QString& text, const QString& yes, const QString& no,
             bool yesIsDefault) override {
        questions.push_back(text);
        questionButtons.push_back({yes, no});
        return answer.value_or(yesIsDefault);
    }
    const Device* FindDevice(QWidget*) override { return nextDevice; }

    std::optional<bool> answer;
    QStringList questions;
    std::vector<std::pair<QString, QString>> questionButtons;
    const Device* nextDevice = nullptr;
    std::optional<QString> nextFile;
    std::optional<QString> nextSaveFile;
    std::function<void(ui::ToolReport&)> onReport;
    std::vector<QStringList> reports;
    std::function<void()> whileOpen;
    QStringList previousOffered;
    QStringList messages;
    QStringList errors;
};

} // namespace korvex::testing
