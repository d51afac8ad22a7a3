// SPDX-License-Identifier: GPL-3.0-or-later
// A UserDialogs that records every box and answers it at once; the open dialog
// returns `nextFile`.
#pragma once

#include "UserDialogs.h"

#include <QStringList>
#include <functional>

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

    std::optional<QString> nextFile;
    std::function<void()> whileOpen;
    QStringList previousOffered;
    QStringList messages;
    QStringList errors;
};

} // namespace korvex::testing
