// SPDX-License-Identifier: GPL-3.0-or-later
#include "Production.h"

#include "HexText.h"
#include "Interrupts.h"
#include "JobResult.h"
#include "Regions.h"

#include <nettle/sha2.h>

namespace korvex::cli {

namespace {

void EndWith(Report& report, jobs::Outcome outcome, const std::string& message) {
    report.End(outcome, message);
}

// The report's end for a wait on the database given up with Ctrl+C.
void Interrupted(Report& report, const std::string& path) {
    EndWith(report, jobs::Outcome::Interrupted,
            "interrupted while waiting for the database " + path +
                ", which another program holds locked: nothing was written to the chip");
    if (const int signal = InterruptSignal(); signal != 0) {
        report.SetSignal(signal);
    }
}

} // namespace

bool Logged(const std::string& command) {
    return command == "program" || command == "verify" || command == "erase" || command == "read";
}

std::string Sha256Of(const std::string& text) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    std::string hex;
    for (uint8_t b : digest) {
        static const char kDigits[] = "0123456789abcdef";
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}

Production::Production(const CliOptions& options, std::string port, std::string adapter)
    : o_(options), port_(std::move(port)), adapter_(std::move(adapter)) {
    if (o_.command == "program" && !o_.serial.empty()) {
        std::string ignored;
        scheme_ = jobs::ParseSerialScheme(o_.serial, ignored); // checked with the command line
    }
}

bool Production::Open(Report& report, ConsoleView& view, const std::function<bool()>& stop) {
    if (!Logged(o_.command)) {
        return true;
    }
    const std::string path = o_.db.empty() ? platform::DefaultProductionDb() : o_.db;
    if (path.empty()) {
        if (scheme_) {
            EndWith(report, jobs::Outcome::FileError,
                    "no database for the serial numbers: neither XDG_STATE_HOME nor HOME is "
                    "set; give --db FILE. Nothing was written to the chip");
            return false;
        }
        view.Note("the log is not written: neither XDG_STATE_HOME nor HOME is set (--db FILE "
                  "names a database)");
        return true;
    }
    std::string error;
    db_ = platform::ProductionDb::Open(
        path, error,
        [&view, path] {
            view.Tell("waiting for the database " + path +
                      ": another program holds it locked (Ctrl+C ends the wait)");
        },
        stop);
    if (db_) {
        return true;
    }
    if (InterruptSignal() != 0) {
        Interrupted(report, path);
        return false;
    }
    if (scheme_) {
        EndWith(report, jobs::Outcome::FileError,
                error + "; no serial number can be claimed, and nothing was written to the chip");
        return false;
    }
    view.Note("the log is not written: " + error);
    return true;
}

void Production::Input(const std::string& file, const std::string& text) {
    file_ = file;
    sha256_ = Sha256Of(text);
}

void Production::Found(const Device& device, uint16_t deviceId) {
    device_ = &device;
    deviceId_ = deviceId;
}

std::optional<jobs::DeviceImage> Production::WithSerial(const jobs::DeviceImage& image,
                                                        const Device& device, Report& report,
                                                        ConsoleView& view) {
    if (!scheme_) {
        return image;
    }
    if (const std::string error = jobs::SerialPlaceError(*scheme_, device); !error.empty()) {
        EndWith(report, jobs::Outcome::BadFile,
                "--serial: " + error + "; no number was claimed and the chip was not changed");
        return std::nullopt;
    }
    const std::vector<uint16_t> cells = jobs::SerialCells(*scheme_, device);
    if (!jobs::InRegions(device, cells.front(), o_.regions)) {
        EndWith(report, jobs::Outcome::BadFile,
                "--serial: its place is in " +
                    jobs::RegionsText(scheme_->place == jobs::SerialScheme::Place::Eeprom
                                          ? jobs::region::kEeprom
                                          : jobs::region::kProgram) +
                    ", which --region leaves out; the chip was not changed");
        return std::nullopt;
    }
    std::string error;
    const auto claimed = db_->Claim(scheme_->series, scheme_->start, scheme_->step,
                                    jobs::LargestSerial(*scheme_), port_, error);
    if (!claimed) {
        if (db_->Stopped()) {
            Interrupted(report, db_->Path());
        } else {
            EndWith(report, jobs::Outcome::FileError, error + "; the chip was not changed");
        }
        return std::nullopt;
    }
    for (const platform::Abandoned& gone : claimed->abandoned) {
        view.Note("serial number " + std::to_string(gone.number) + " of series " + gone.series +
                  " was claimed by a korvex-cli that ended before the chip was done (process " +
                  std::to_string(gone.pid) + "): it is marked abandoned and never issued again");
    }
    for (uint16_t cell : cells) {
        if (image.cells.contains(cell)) {
            view.Note("the serial number replaces the file's cells " + HexH(cells.front()) + "-" +
                      HexH(cells.back()));
            break;
        }
    }
    if (scheme_->startGiven && claimed->afterOthers && !startSaid_) {
        startSaid_ = true;
        view.Note("series " + scheme_->series +
                  " had already issued numbers from start=" + std::to_string(scheme_->start) +
                  " on: it goes on at " + std::to_string(claimed->number) +
                  ", since a number is never issued twice (series= starts another)");
    }
    serial_ = claimed->number;
    finished_ = false;
    report.Detail("serial", *serial_);
    return jobs::WithSerial(image, *scheme_, device, *serial_);
}

void Production::Finish(bool used, Report& report) {
    if (finished_ || !serial_) {
        return;
    }
    finished_ = true;
    std::string error;
    if (!db_->Finish(scheme_->series, *serial_, used, error)) {
        report.Also(error + " (it stays claimed and is never issued again)");
        return;
    }
    if (!used) {
        report.Also("serial number " + std::to_string(*serial_) +
                    " is marked failed and is never issued again");
    }
}

void Production::Log(const Report& report, ConsoleView& view) {
    if (!db_) {
        return;
    }
    if (!finished_) {
        Report ignored(false, true);
        Finish(false, ignored);
    }
    platform::LogRow row;
    row.command = o_.command;
    row.port = port_;
    row.adapter = adapter_;
    if (device_ != nullptr) {
        row.device = device_->name;
        row.deviceId = HexH(*deviceId_);
        row.revision = device_->Revision(*deviceId_);
    }
    row.file = file_;
    row.sha256 = sha256_;
    if (checksum_) {
        row.checksum = HexH(*checksum_);
    }
    if (serial_) {
        row.series = scheme_->series;
        row.serial = serial_;
    }
    row.outcome = jobs::OutcomeName(report.Outcome());
    row.message = report.Message();
    std::string error;
    if (!db_->Log(row, error)) {
        view.Note("the log is not written: " + error);
    }
}

} // namespace korvex::cli
