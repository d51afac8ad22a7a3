// SPDX-License-Identifier: GPL-3.0-or-later
// What one korvex-cli command records in the production database
// (ProductionDb.h): the serial number it claims for the chip before the chip
// is written and marks used or failed once it is verified, and the log row of
// every program, verify, erase and read. A command without --serial logs
// where it can and says why where it cannot, but a log that cannot be written
// never changes what the chip holds or the command's outcome; with --serial the
// database must work before anything is written.
#pragma once

#include "CliOptions.h"
#include "ConsoleView.h"
#include "DeviceImage.h"
#include "ProductionDb.h"
#include "Report.h"
#include "SerialNumber.h"

#include <memory>
#include <optional>
#include <string>

namespace korvex::cli {

class Production {
public:
    Production(const CliOptions& options, std::string port, std::string adapter);

    // Before the port is touched: the database opened where the command needs
    // it. False, with the report's end set, where --serial cannot have it.
    bool Open(Report& report, ConsoleView& view, const std::function<bool()>& stop);

    // The input file, for the log.
    void Input(const std::string& file, const std::string& text);
    // The chip found.
    void Found(const Device& device, uint16_t deviceId);
    // The checksum of what the chip holds or is to hold.
    void Checksum(uint16_t checksum) { checksum_ = checksum; }

    // With --serial: the place checked against the device, a number claimed and
    // put into the image. Nothing, with the report's end set, where it cannot
    // be: the chip is not touched then.
    std::optional<jobs::DeviceImage> WithSerial(const jobs::DeviceImage& image,
                                                const Device& device, Report& report,
                                                ConsoleView& view);
    // After the verify: the claimed number used (the chip holds it) or failed.
    void Finish(bool used, Report& report);

    // At the command's end: the log row of a program, verify, erase or read.
    void Log(const Report& report, ConsoleView& view);

private:
    const CliOptions& o_;
    std::string port_;
    std::string adapter_;
    std::optional<jobs::SerialScheme> scheme_;
    std::unique_ptr<platform::ProductionDb> db_;
    std::string file_;
    std::string sha256_;
    const Device* device_ = nullptr;
    std::optional<uint16_t> deviceId_;
    std::optional<uint16_t> checksum_;
    std::optional<int64_t> serial_;
    bool finished_ = true;
    bool startSaid_ = false; // a start= the series had passed, said once a command
};

// Whether the command is one the log records.
bool Logged(const std::string& command);

// The SHA-256 of the text, in lowercase hexadecimal.
std::string Sha256Of(const std::string& text);

} // namespace korvex::cli
