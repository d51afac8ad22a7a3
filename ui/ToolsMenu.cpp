// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Tools menu: the jobs of the jobs library on the port and
// the Delay of Options, each reported in a dialog of its own, and the device
// that Program works on. With the default device, Program is the design's run.
#include "AtomicFile.h"

#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ChipCheck.h"
#include "ChipJobs.h"
#include "DeviceImage.h"
#include "Doctor.h"
#include "FileJobs.h"
#include "Gauge.h"
#include "GaugeJobView.h"
#include "HexText.h"
#include "HexWriter.h"
#include "IntelHexReader.h"
#include "MemoryMap.h"
#include "Options.h"
#include "ParallelPortLines.h"
#include "PortCommands.h"
#include "PortLines.h"
#include "ProgramJob.h"
#include "StatusTexts.h"
#include "ToolReport.h"
#include "Ukorvex.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <cstdio>

namespace korvex::ui {

namespace {

constexpr std::size_t kMostDifferencesShown = 20;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

Mark MarkOf(jobs::Check::Verdict verdict) {
    switch (verdict) {
    case jobs::Check::Verdict::Ok:
        return Mark::Pass;
    case jobs::Check::Verdict::Fail:
        return Mark::Fail;
    case jobs::Check::Verdict::Note:
        break;
    }
    return Mark::Note;
}

// The loaded file's text, as Open read it.
std::string_view LoadedText(const ProgrammerState& state) {
    return {state.HexText.data(), static_cast<std::size_t>(std::max(0, state.HexLength + 1))};
}

const char* kDiagnoseHint = "Tools > Diagnose names the cause.";

// A Tools job's way to the chip, for as long as the job runs: Korvex's own
// adapter on the port and at the Delay that Options has, over the port the
// window has installed.
struct ToolLink {
    explicit ToolLink(const ProgrammerState& state)
        : lines(KorvexAdapter(), InstalledPortBackend(), state.PortBase),
          link(lines, InstalledWaitService(), state.Delay), command(InstalledWaitService()) {}
    ParallelPortLines lines;
    BitBangLink link;
    CommandWaits command;
};

} // namespace

void TForm1::BuildToolsMenu() {
    Tools1 = menuBar()->addMenu(QStringLiteral("&Tools"));
    Tools1->setObjectName(QStringLiteral("Tools1"));
    Identify1 =
        Tools1->addAction(QStringLiteral("&Identify chip"), QKeySequence(Qt::CTRL | Qt::Key_I),
                          this, [this] { IdentifyClick(); });
    Diagnose1 =
        Tools1->addAction(QStringLiteral("&Diagnose\u2026"), this, [this] { DiagnoseClick(); });
    Read1 = Tools1->addAction(QStringLiteral("&Read chip to file\u2026"), this,
                              [this] { ReadClick(); });
    Verify1 = Tools1->addAction(QStringLiteral("&Verify chip against the open file"), this,
                                [this] { VerifyClick(); });
    Verify1->setEnabled(false); // until a file is open
    Tools1->addSeparator();

    Device1 = Tools1->addMenu(QStringLiteral("D&evice"));
    Device1->setObjectName(QStringLiteral("Device1"));
    devices_ = new QActionGroup(Device1);
    const auto add = [this](const QString& text, const QString& name, DeviceChoice choice,
                            const Device* device) {
        QAction* action = Device1->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        action->setData(QVariant::fromValue(static_cast<int>(choice)));
        devices_->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, choice, device] { ChooseDevice(choice, device); });
        return action;
    };
    add(QStringLiteral("PIC16F877 (&as designed)"), QStringLiteral("DeviceAsDesigned"),
        DeviceChoice::AsDesigned, nullptr)
        ->setChecked(true);
    add(QStringLiteral("&Detect from the chip"), QStringLiteral("DeviceDetect"),
        DeviceChoice::Detect, nullptr);
    Device1->addSeparator();
    for (const Device& device : kDevices) {
        add(QString::fromLatin1(device.name), QStringLiteral("Device_") + device.name,
            DeviceChoice::Named, &device);
    }

    const std::pair<QAction*, const char*> names[] = {
        {Identify1, "Identify1"}, {Diagnose1, "Diagnose1"}, {Read1, "Read1"}, {Verify1, "Verify1"}};
    for (const auto& [action, name] : names) {
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void TForm1::ChooseDevice(DeviceChoice choice, const Device* named) {
    choice_ = choice;
    named_ = choice == DeviceChoice::Named ? named : nullptr;
    for (QAction* action : devices_->actions()) {
        const bool same = action->data().toInt() == static_cast<int>(choice) &&
                          (choice != DeviceChoice::Named ||
                           action->objectName() == QStringLiteral("Device_") + named->name);
        if (same) {
            action->setChecked(true);
        }
    }
}

void TForm1::ShowReport(ToolReport& report) {
    if (closed_) {
        return;
    }
    if (beforeBox_) {
        beforeBox_();
    }
    dialogs_.Report(this, report);
}

bool TForm1::FindChipFor(Link& link, ToolReport* report, const Device* named,
                         jobs::ChipFound& found) {
    const auto fail = [this, report](const std::string& text) {
        if (report != nullptr) {
            report->AddLine(Mark::Fail, Q(text));
        } else {
            ShowMessage(text);
        }
    };
    if (const auto refusal = AcquirePort(state_->PortBase)) {
        fail(*refusal);
        return false;
    }
    found = jobs::FindChip(link, named, false);
    if (found.failure) {
        const bool noChip = found.failure->outcome == jobs::Outcome::NoChip;
        if (report != nullptr) {
            report->AddLine(Mark::Fail, Q(found.failure->message));
            if (noChip) {
                report->AddLine(Mark::Note, QString::fromLatin1(kDiagnoseHint));
            }
        } else {
            ShowMessage(found.failure->message +
                        (noChip ? std::string("\n\r") + kDiagnoseHint : ""));
        }
        return false;
    }
    return true;
}

void TForm1::IdentifyClick() {
    ToolReport report(this, QStringLiteral("Identify chip"));
    {
        TakeOptions(*state_, *this);
        ToolLink tool(*state_);
        jobs::ChipFound found;
        if (FindChipFor(tool.link, &report, nullptr, found)) {
            const jobs::Identification id = jobs::IdentifyChip(tool.link, found.identity);
            if (!id.result.Succeeded()) {
                report.AddLine(Mark::Fail, Q(id.result.message));
            } else {
                report.AddLine(Mark::Pass, Q(id.result.message));
                for (std::size_t i = 0; i < id.configurationWords.size(); ++i) {
                    report.AddLine(
                        Mark::Plain,
                        Q(std::string("Configuration word") +
                          (id.configurationWords.size() > 1 ? " " + std::to_string(i + 1) : "") +
                          " " + HexH(id.configurationWords[i])));
                }
                for (const ConfigField& field : id.fields) {
                    report.AddLine(Mark::Plain, Q("    " + field.name + ": " + field.setting));
                }
                if (id.protection.Any()) {
                    report.AddLine(Mark::Note, Q(id.protection.Sentence() +
                                                 ": it reads as zeros; Program erases it first"));
                } else {
                    report.AddLine(Mark::Pass, QStringLiteral("Nothing is code protected"));
                }
            }
        }
    }
    Notify();
    ShowReport(report);
}

void TForm1::DiagnoseClick() {
    ToolReport report(this, QStringLiteral("Diagnose"));
    std::optional<int32_t> better;
    {
        TakeOptions(*state_, *this);
        ToolLink tool(*state_);
        const int32_t delay = state_->Delay;
        char base[8];
        std::snprintf(base, sizeof base, "%03X", static_cast<unsigned>(state_->PortBase));
        report.AddLine(Mark::Plain, QStringLiteral("LPT%1 (%2H) at Delay %3")
                                        .arg(state_->PortNumber)
                                        .arg(QString::fromLatin1(base))
                                        .arg(delay));
        // On the screen before the checks run, filled in as each finishes.
        if (!closed_) {
            report.show();
            report.repaint();
        }
        if (const auto refusal = AcquirePort(state_->PortBase)) {
            report.AddLine(Mark::Fail, Q("port: " + *refusal));
        } else {
            report.AddLine(Mark::Pass,
                           Q(std::string("port: the port at ") + base + "H can be used"));
            GaugeJobView view(*this);
            SetGauge(0);
            const jobs::Diagnosis diagnosis =
                jobs::Diagnose(tool.link, &view, nullptr, [&report](const jobs::Check& check) {
                    report.AddLine(MarkOf(check.verdict), Q(check.name + ": " + check.text));
                });
            SetGauge(100); // the timing check stops where it finds the chip
            if (const auto fault = tool.link.Fault()) {
                report.AddLine(Mark::Fail, Q("port: " + *fault));
            } else if (diagnosis.healthy) {
                report.AddLine(Mark::Plain,
                               QStringLiteral("The chip answers reliably at Delay %1.").arg(delay));
            }
            if (diagnosis.timing.smallest && diagnosis.timing.Recommended() > delay) {
                better = diagnosis.timing.Recommended();
            }
        }
    }
    if (better) {
        report.OfferAction(QStringLiteral("Use Delay %1").arg(*better), [this, n = *better] {
            // Options owns the Delay: every command takes it from there.
            if (Form2 != nullptr) {
                Form2->SpinEdit1->setValue(n);
            }
            StatusPanel1->setText(QString::fromLocal8Bit(DelayStatusText(n)));
        });
    }
    Notify();
    ShowReport(report);
}

void TForm1::ReadClick() {
    const auto chosen = dialogs_.ChooseSaveFile(this, lastSaved_);
    if (!chosen) {
        return;
    }
    lastSaved_ = *chosen;
    const std::string path = chosen->toLocal8Bit().toStdString();
    ToolReport report(this, QStringLiteral("Read chip to file"));
    std::string error;
    // Made ready before the chip is touched: a folder that cannot take the file
    // is found first, and the old file stays as it was unless the read succeeds.
    auto output = platform::AtomicFile::Begin(path, error);
    if (!output) {
        report.AddLine(Mark::Fail, Q("Cannot write " + path + ": " + error));
    } else {
        TakeOptions(*state_, *this);
        ToolLink tool(*state_);
        jobs::ChipFound found;
        if (FindChipFor(tool.link, &report, choice_ == DeviceChoice::Named ? named_ : nullptr,
                        found)) {
            GaugeJobView view(*this);
            SetGauge(0);
            const jobs::ReadResult read = jobs::ReadWholeChip(tool.link, *found.device, view);
            const Device& device = *found.device;
            if (read.result.outcome != jobs::Outcome::Success &&
                read.result.outcome != jobs::Outcome::Protected) {
                report.AddLine(Mark::Fail, Q(read.result.message));
            } else if (!output->Commit(WriteInhx32(read.image), error)) {
                report.AddLine(Mark::Fail, Q("Cannot write " + path + ": " + error));
            } else {
                // A protected chip's file holds zeros where it is protected: no pass.
                const bool whole = read.result.outcome == jobs::Outcome::Success;
                report.AddLine(whole ? Mark::Pass : Mark::Note,
                               Q(std::string("Read the ") + device.name + "'s " +
                                 std::to_string(device.programWords) +
                                 " program words, the ID locations, the configuration word" +
                                 (device.configWords > 1 ? "s" : "") + " and " +
                                 std::to_string(device.eepromBytes) + " EEPROM bytes into " +
                                 path));
                if (!whole) {
                    report.AddLine(Mark::Fail, Q(read.result.message));
                }
            }
        }
    }
    Notify();
    ShowReport(report);
}

void TForm1::VerifyClick() {
    ToolReport report(this, QStringLiteral("Verify chip"));
    report.AddLine(Mark::Plain, QStringLiteral("Against ") + lastFile_);
    const HexReading reading = ReadIntelHex(LoadedText(*state_));
    if (!reading.data) {
        report.AddLine(Mark::Fail, Q("The file is not good Intel HEX: " + reading.error.Text()));
    } else {
        TakeOptions(*state_, *this);
        ToolLink tool(*state_);
        jobs::ChipFound found;
        if (FindChipFor(tool.link, &report, choice_ == DeviceChoice::Named ? named_ : nullptr,
                        found)) {
            const jobs::FileImage built = jobs::ImageOfFile(*reading.data, *found.device);
            if (!built.image) {
                report.AddLine(Mark::Fail, Q(std::string("The file does not fit the ") +
                                             found.device->name + ": " + built.error));
            } else {
                for (const std::string& note : built.notes) {
                    report.AddLine(Mark::Note, Q(note));
                }
                GaugeJobView view(*this);
                SetGauge(0);
                const jobs::JobResult result = jobs::VerifyChip(
                    tool.link, *found.device, *built.image, found.identity.configuration, view);
                const Mark mark = result.outcome == jobs::Outcome::Success     ? Mark::Pass
                                  : result.outcome == jobs::Outcome::Protected ? Mark::Note
                                                                               : Mark::Fail;
                report.AddLine(mark, Q(std::string(found.device->name) + ": " + result.message));
                for (std::size_t i = 0; i < result.differences.size() && i < kMostDifferencesShown;
                     ++i) {
                    const jobs::CellDifference& d = result.differences[i];
                    report.AddLine(Mark::Plain, Q(HexH(d.address) + "   file " + HexH(d.expected) +
                                                  "   chip " + HexH(d.actual)));
                }
                if (result.differences.size() > kMostDifferencesShown) {
                    report.AddLine(Mark::Plain,
                                   QStringLiteral("and %1 more")
                                       .arg(result.differences.size() - kMostDifferencesShown));
                }
            }
        }
    }
    Notify();
    ShowReport(report);
}

void TForm1::ProgramForDevice() {
    TakeOptions(*state_, *this);
    ToolLink tool(*state_);
    const HexReading reading = ReadIntelHex(LoadedText(*state_));
    if (!reading.data) {
        ShowMessage("ERROR  ! \n\rThis file is not good Intel HEX: " + reading.error.Text());
        return;
    }
    // A file that does not fit the device named is refused before the port is used.
    if (const jobs::FileFit fit = jobs::CheckFileFits(*reading.data, named_); fit.refusal) {
        ShowMessage(std::string("The file does not fit the ") + named_->name + ":\n\r" +
                    *fit.refusal);
        return;
    }
    jobs::ChipFound found;
    if (!FindChipFor(tool.link, nullptr, named_, found)) {
        return;
    }
    const Device& device = *found.device;
    const jobs::FileImage built = jobs::ImageOfFile(*reading.data, device);
    if (!built.image) {
        ShowMessage(std::string("The file does not fit the ") + device.name +
                    (named_ != nullptr ? ":\n\r" : " in the socket:\n\r") + built.error);
        return;
    }
    GaugeJobView view(*this);
    SetGauge(0);
    const jobs::JobResult result = jobs::ProgramChip(tool.link, device, *built.image, view);
    std::string message = std::string(device.name) + ": " + result.message;
    for (const std::string& note : built.notes) {
        message += "\n\r" + note; // what the file's reading noticed
    }
    for (const std::string& note : view.Notes()) {
        message += "\n\r" + note; // what the file's configuration words do
    }
    if (result.outcome == jobs::Outcome::VerifyFailed) {
        message += std::string("\n\r") + kDiagnoseHint;
    }
    Notify();
    ShowMessage(message);
}

} // namespace korvex::ui
