// SPDX-License-Identifier: GPL-3.0-or-later
// The window's words for what the jobs advise: its menus and buttons, never
// korvex-cli's options; and its sentences, which start with a capital letter.
#pragma once

#include "FrontEndWords.h"

#include <QString>
#include <cstdint>
#include <string>

namespace korvex {
struct Device;
}

namespace korvex::ui {

class WindowWords : public jobs::FrontEndWords {
public:
    std::string Doctor() const override;
    std::string Force(const std::string& device) const override;
    std::string UseDelay(int32_t delay) const override;
    std::string OtherDevice() const override;
    std::string NameAdapter(const std::string& names) const override;
    std::string DescribeAdapter() const override;
};

const WindowWords& TheWindowsWords();

// Each line of `text` (lines end in "\n", the window's boxes' "\n\r" too)
// begins with a capital letter.
QString Sentences(const QString& text);
std::string Sentences(const std::string& text);

// The question the window asks where korvex-cli would need --force: "The chip
// is a PIC16F628A, not a PIC16F877A. Program it as a PIC16F877A anyway?"
// `verb` is the command ("Program"); `deviceId` what the chip gave.
QString OtherDeviceQuestion(const char* verb, uint16_t deviceId, const Device& named);

} // namespace korvex::ui
