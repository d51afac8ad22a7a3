// SPDX-License-Identifier: GPL-3.0-or-later
// How a front end names what the user can do next. The jobs' messages are the
// same for korvex-cli and the window but for their advice: korvex-cli names
// its options and commands, the window its menus and buttons. Each front end
// gives its words; korvex-cli's are the default.
#pragma once

#include <cstdint>
#include <string>

namespace korvex::jobs {

class FrontEndWords {
public:
    virtual ~FrontEndWords() = default;
    // Where the doctor's checks are run: "korvex-cli doctor".
    virtual std::string Doctor() const;
    // How to go on with a device other than the one the chip names: "give
    // --force to treat it as a PIC16F877A".
    virtual std::string Force(const std::string& device) const;
    // How to set Delay n: "korvex-cli --delay 10, or Delay 10 in the window's Options".
    virtual std::string UseDelay(int32_t delay) const;
    // How to program a chip that is not the window's own device.
    virtual std::string OtherDevice() const;
    // How to name an adapter the board looks like ("tait"), or one's own.
    virtual std::string NameAdapter(const std::string& names) const;
    virtual std::string DescribeAdapter() const;
};

// korvex-cli's words.
const FrontEndWords& CommandLineWords();

} // namespace korvex::jobs
