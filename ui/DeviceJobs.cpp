// SPDX-License-Identifier: GPL-3.0-or-later
// Program and Erase for a device chosen in Tools > Device (or detected): the
// jobs of the jobs library, with the erase check, the configuration notes and,
// when Tools > Keep the data EEPROM is checked, the data EEPROM kept. With the
// design's device the window runs the design's commands instead (Ukorvex.cpp).
#include "ChipCheck.h"
#include "ChipJobs.h"
#include "Doctor.h"
#include "FileJobs.h"
#include "GaugeJobView.h"
#include "IntelHexReader.h"
#include "PortCommands.h"
#include "ProgramJob.h"
#include "ToolLink.h"
#include "Ukorvex.h"
#include "WindowWords.h"

#include <QAction>

namespace korvex::ui {

void TForm1::ProgramForDevice() {
    SetGauge(0); // whatever stops the run, the last run's progress is not this one's
    TakeOptions(*state_, *this);
    ToolLink tool(*state_);
    const HexReading reading = ReadIntelHex(LoadedText(*state_));
    if (!reading.data) {
        ShowMessage("ERROR  ! \n\rThis file is not good Intel HEX: " + reading.error.Text());
        return;
    }
    // A file that does not fit the device named is refused before the port is used.
    if (const jobs::FileFit fit = jobs::CheckFileFits(*reading.data, named_); fit.refusal) {
        Tell(std::string("The file does not fit the ") + named_->name + ":\n\r" + *fit.refusal);
        return;
    }
    jobs::ChipFound found;
    if (!FindChipFor(tool.link, nullptr, named_, "Program", found)) {
        return;
    }
    const Device& device = *found.device;
    const jobs::FileImage built = jobs::ImageOfFile(*reading.data, device);
    if (!built.image) {
        Tell(std::string("The file does not fit the ") + device.name +
             (named_ != nullptr ? ":\n\r" : " in the socket:\n\r") + built.error);
        return;
    }
    GaugeJobView view(*this);
    const jobs::ProgramChoices choices{.keepEeprom = KeepEeprom1->isChecked()};
    const jobs::JobResult result =
        jobs::ProgramChip(tool.link, device, *built.image, view, choices);
    std::string message = std::string(device.name) + ": " + result.message;
    for (const std::string& note : built.notes) {
        message += "\n\r" + note; // what the file's reading noticed
    }
    for (const std::string& note : view.Notes()) {
        message += "\n\r" + note; // what the file's configuration words do
    }
    if (result.Succeeded()) {
        NoteCell(std::nullopt);
        programmed_ = lastFile_;
    }
    if (result.outcome != jobs::Outcome::VerifyFailed) {
        Tell(message);
        return;
    }
    if (result.firstFailing) {
        NoteCell(CellFailure{*result.firstFailing, false});
    }
    // As korvex-cli does: whether the Delay is to blame, found by reading only.
    const jobs::Timing timing = jobs::FindReliableDelay(tool.link);
    if (timing.smallest && *timing.smallest > state_->Delay) {
        const int32_t better = timing.Recommended();
        message += "\n\rThe chip reads reliably only from Delay " +
                   std::to_string(*timing.smallest) + ": use Delay " + std::to_string(better) +
                   ", and Program again.";
        if (!closed_ &&
            dialogs_.Ask(this, Sentences(QString::fromStdString(message)),
                         QStringLiteral("Use Delay %1").arg(better), QStringLiteral("OK"), false)) {
            UseDelay(better);
        }
        return;
    }
    Tell(message + "\n\r" + kDiagnoseHint);
}

void TForm1::EraseForDevice() {
    SetGauge(0);
    TakeOptions(*state_, *this);
    ToolLink tool(*state_);
    jobs::ChipFound found;
    if (!FindChipFor(tool.link, nullptr, named_, "Erase", found)) {
        return;
    }
    const Device& device = *found.device;
    GaugeJobView view(*this);
    const bool keep = KeepEeprom1->isChecked() && device.eepromBytes > 0;
    const jobs::JobResult result = keep ? jobs::EraseKeepingEeprom(tool.link, device, view)
                                        : jobs::EraseWithBlankCheck(tool.link, device, view);
    Tell(std::string(device.name) + ": " + result.message);
}

} // namespace korvex::ui
