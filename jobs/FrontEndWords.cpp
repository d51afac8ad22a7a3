// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrontEndWords.h"

namespace korvex::jobs {

std::string FrontEndWords::Doctor() const {
    return "korvex-cli doctor";
}

std::string FrontEndWords::Force(const std::string& device) const {
    return "give --force to treat it as a " + device;
}

std::string FrontEndWords::UseDelay(int32_t delay) const {
    const std::string n = std::to_string(delay);
    return "korvex-cli --delay " + n + ", or Delay " + n + " in the window's Options";
}

std::string FrontEndWords::OtherDevice() const {
    return "korvex-cli programs it, and the window with Tools > Device";
}

std::string FrontEndWords::NameAdapter(const std::string& names) const {
    return "The board looks like " + names + " (--adapter NAME).";
}

std::string FrontEndWords::DescribeAdapter() const {
    return "No built-in adapter is wired so: describe the board in an adapter file "
           "(--adapter FILE).";
}

const FrontEndWords& CommandLineWords() {
    static const FrontEndWords words;
    return words;
}

} // namespace korvex::jobs
