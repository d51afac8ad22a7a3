// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Tools menu: the jobs of the jobs library on the port and
// the Delay of Options, each reported in a dialog of its own, and the device
// that Program works on. With the default device, Program is the design's run.
#include "AtomicFile.h"

#include "ChipCheck.h"
#include "ChipJobs.h"
#include "CommandRun.h"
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
#include "PortCommands.h"
#include "PortLines.h"
#include "ProgramJob.h"
#include "StatusTexts.h"
#include "ToolLink.h"
#include "ToolReport.h"
#include "Ukorvex.h"
#include "WindowWords.h"

#include <QActionGroup>
#include <QFileInfo>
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

// What Diagnose says when every check passes after a cell failed.
QString CellVerdict(uint16_t address, bool byVerify) {
    return QStringLiteral("The chip answers well, so the cell at %1 does not take a write "
                          "(%2): it is worn, or protected by the configuration. Erase and "
                          "Program again, or use another chip.")
        .arg(QString::fromStdString(HexH(address)),
             byVerify ? QStringLiteral("the last Verify found it changed since Program")
                      : QStringLiteral("the last Program failed there"));
}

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
    devices_ = BuildDeviceMenu(
        Device1,
        [this](DeviceChoice choice, const Device* device) { ChooseDevice(choice, device); },
        [this] { FindDeviceClick(); });
    KeepEeprom1 = Tools1->addAction(QStringLiteral("&Keep the data EEPROM"));
    KeepEeprom1->setObjectName(QStringLiteral("KeepEeprom1"));
    KeepEeprom1->setCheckable(true);
    KeepEeprom1->setEnabled(false); // the design's Program and Erase take the whole chip
    KeepEeprom1->setToolTip(QStringLiteral("Program and Erase of a device chosen in Tools > "
                                           "Device read the data EEPROM first and write it back"));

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
    detected_ = nullptr;
    CheckDeviceItem(devices_, choice_, named_);
    KeepEeprom1->setEnabled(choice_ != DeviceChoice::AsDesigned);
    // The menu's own title names the choice too, where the caption may be cut.
    const QString name = ChoiceName(choice_, named_, nullptr);
    Device1->setTitle(name.isEmpty() ? QStringLiteral("D&evice")
                                     : QStringLiteral("D&evice: ") + name);
    ShowCaption();
}

void TForm1::FindDeviceClick() {
    if (const Device* device = dialogs_.FindDevice(this)) {
        ChooseDevice(DeviceChoice::Named, device);
    }
}

void TForm1::UseDelay(int32_t delay) {
    // Options owns the Delay: every command takes it from there.
    if (Form2 != nullptr) {
        Form2->SpinEdit1->setValue(delay);
    }
    StatusPanel1->setText(QString::fromLocal8Bit(DelayStatusText(delay)));
}

void TForm1::Tell(const std::string& text) {
    ShowMessage(Sentences(text));
}

void TForm1::ShowReport(ToolReport& report) {
    if (closed_) {
        return;
    }
    if (run_ != nullptr) {
        run_->HandleEvents();
    }
    if (beforeBox_) {
        beforeBox_();
    }
    dialogs_.Report(this, report);
}

bool TForm1::FindChipFor(Link& link, ToolReport* report, const Device* named, const char* verb,
                         jobs::ChipFound& found) {
    const auto fail = [this, report](const std::string& text) {
        if (report != nullptr) {
            report->AddLine(Mark::Fail, Q(text));
        } else {
            Tell(text);
        }
    };
    if (const auto refusal = AcquirePort(state_->PortBase)) {
        fail(*refusal);
        return false;
    }
    const WindowWords& words = TheWindowsWords();
    found = jobs::FindChip(link, named, false, words);
    if (found.failure && found.failure->outcome == jobs::Outcome::WrongDevice) {
        // Where korvex-cli needs --force, the window asks; No is the default.
        if (!dialogs_.Ask(this, OtherDeviceQuestion(verb, found.identity.deviceId, *named),
                          QStringLiteral("&Yes"), QStringLiteral("&No"), false)) {
            fail(std::string(verb) + " stopped: the chip was not touched. " +
                 Sentences(found.failure->message) + ".");
            return false;
        }
        found = jobs::FindChip(link, named, true, words);
    }
    if (found.failure) {
        const bool noChip = found.failure->outcome == jobs::Outcome::NoChip;
        if (report != nullptr) {
            report->AddLine(Mark::Fail, Q(found.failure->message));
            if (noChip) {
                report->AddLine(Mark::Note, QString::fromLatin1(kDiagnoseHint));
            }
        } else {
            Tell(found.failure->message + (noChip ? std::string("\n\r") + kDiagnoseHint : ""));
        }
        return false;
    }
    if (choice_ == DeviceChoice::Detect && found.device != detected_) {
        detected_ = found.device;
        ShowCaption();
    }
    return true;
}

void TForm1::IdentifyClick() {
    ToolReport report(this, QStringLiteral("Identify chip"));
    RunCommand([&] {
        TakeOptions(*state_, *this);
        ToolLink tool(*state_);
        jobs::ChipFound found;
        if (FindChipFor(tool.link, &report, nullptr, "Identify", found)) {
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
    });
    ShowReport(report);
}

void TForm1::DiagnoseClick() {
    ToolReport report(this, QStringLiteral("Diagnose"));
    std::optional<int32_t> better;
    RunCommand([&] {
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
            const jobs::Diagnosis diagnosis = jobs::Diagnose(
                tool.link, &view, nullptr,
                [&report](const jobs::Check& check) {
                    report.AddLine(MarkOf(check.verdict), Q(check.name + ": " + check.text));
                },
                TheWindowsWords());
            SetGauge(100); // the timing check stops where it finds the chip
            if (const auto fault = tool.link.Fault()) {
                report.AddLine(Mark::Fail, Q("port: " + *fault));
            } else if (diagnosis.healthy) {
                report.AddLine(Mark::Plain,
                               QStringLiteral("The chip answers reliably at Delay %1.").arg(delay));
                // Every check passes, which none that writes is: a cell that
                // failed is the cell's fault, not the cable's or the Delay's.
                if (lastCell_) {
                    report.AddLine(Mark::Fail,
                                   CellVerdict(lastCell_->address, lastCell_->byVerify));
                }
            }
            if (diagnosis.timing.smallest && diagnosis.timing.Recommended() > delay) {
                better = diagnosis.timing.Recommended();
            }
        }
    });
    if (better) {
        report.OfferAction(QStringLiteral("Use Delay %1").arg(*better),
                           [this, n = *better] { UseDelay(n); });
    }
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
    const bool existed = QFileInfo::exists(*chosen);
    // Made ready before the chip is touched: a folder that cannot take the file
    // is found first, and the old file stays as it was unless the read succeeds.
    auto output = platform::AtomicFile::Begin(path, error);
    if (!output) {
        report.AddLine(Mark::Fail, QStringLiteral("Cannot write:"));
        report.AddFile(*chosen);
        report.AddLine(Mark::Plain, Q(error));
        ShowReport(report);
        return;
    }
    RunCommand([&] {
        TakeOptions(*state_, *this);
        ToolLink tool(*state_);
        SetGauge(0);
        jobs::ChipFound found;
        if (!FindChipFor(tool.link, &report, choice_ == DeviceChoice::Named ? named_ : nullptr,
                         "Read", found)) {
            return;
        }
        GaugeJobView view(*this);
        const jobs::ReadResult read = jobs::ReadWholeChip(tool.link, *found.device, view);
        const Device& device = *found.device;
        if (read.result.outcome != jobs::Outcome::Success &&
            read.result.outcome != jobs::Outcome::Protected) {
            report.AddLine(Mark::Fail, Q(read.result.message));
            return;
        }
        // A protected chip's file holds zeros where it is protected: no pass,
        // and a file that was there is replaced by them only when the user says so.
        const bool whole = read.result.outcome == jobs::Outcome::Success;
        if (!whole && existed &&
            !dialogs_.Ask(this,
                          Sentences(Q(read.protection.ReadsAsZeros())) +
                              QStringLiteral(".\nReplace %1 with those zeros?").arg(*chosen),
                          QStringLiteral("&Yes"), QStringLiteral("&No"), false)) {
            report.AddLine(Mark::Fail, Q(read.protection.ReadsAsZeros()) +
                                           QStringLiteral(": the file was not replaced by "
                                                          "those zeros, and holds what it held:"));
            report.AddFile(*chosen);
            return;
        }
        if (!output->Commit(WriteInhx32(read.image), error)) {
            report.AddLine(Mark::Fail, QStringLiteral("Cannot write:"));
            report.AddFile(*chosen);
            report.AddLine(Mark::Plain, Q(error));
            return;
        }
        report.AddLine(whole ? Mark::Pass : Mark::Note,
                       Q(std::string("Read the ") + device.name + "'s " +
                         std::to_string(device.programWords) +
                         " program words, the ID locations, the configuration word" +
                         (device.configWords > 1 ? "s" : "") + " and " +
                         std::to_string(device.eepromBytes) + " EEPROM bytes into:"));
        report.AddFile(*chosen);
        if (!whole) {
            report.AddLine(Mark::Fail, Q(read.result.message));
        }
    });
    ShowReport(report);
}

void TForm1::VerifyClick() {
    ToolReport report(this, QStringLiteral("Verify chip"));
    report.AddLine(Mark::Plain, QStringLiteral("Against:"));
    report.AddFile(lastFile_);
    const HexReading reading = ReadIntelHex(LoadedText(*state_));
    if (!reading.data) {
        report.AddLine(Mark::Fail, Q("The file is not good Intel HEX: " + reading.error.Text()));
        ShowReport(report);
        return;
    }
    RunCommand([&] {
        TakeOptions(*state_, *this);
        ToolLink tool(*state_);
        SetGauge(0);
        jobs::ChipFound found;
        if (!FindChipFor(tool.link, &report, choice_ == DeviceChoice::Named ? named_ : nullptr,
                         "Verify", found)) {
            return;
        }
        const jobs::FileImage built = jobs::ImageOfFile(*reading.data, *found.device);
        if (!built.image) {
            report.AddLine(Mark::Fail, Q(std::string("The file does not fit the ") +
                                         found.device->name + ": " + built.error));
            return;
        }
        for (const std::string& note : built.notes) {
            report.AddLine(Mark::Note, Q(note));
        }
        GaugeJobView view(*this);
        const jobs::JobResult result = jobs::VerifyChip(tool.link, *found.device, *built.image,
                                                        found.identity.configuration, view);
        const Mark mark = result.outcome == jobs::Outcome::Success     ? Mark::Pass
                          : result.outcome == jobs::Outcome::Protected ? Mark::Note
                                                                       : Mark::Fail;
        report.AddLine(mark, Q(std::string(found.device->name) + ": " + result.message));
        for (std::size_t i = 0; i < result.differences.size() && i < kMostDifferencesShown; ++i) {
            const jobs::CellDifference& d = result.differences[i];
            report.AddLine(Mark::Plain, Q(HexH(d.address) + "   file " + HexH(d.expected) +
                                          "   chip " + HexH(d.actual)));
        }
        if (result.differences.size() > kMostDifferencesShown) {
            report.AddLine(Mark::Plain,
                           QStringLiteral("and %1 more")
                               .arg(result.differences.size() - kMostDifferencesShown));
        }
        // A cell of the file just programmed that no longer holds it.
        if (result.outcome == jobs::Outcome::Differences && result.firstFailing &&
            programmed_ == lastFile_) {
            NoteCell(CellFailure{*result.firstFailing, true});
        }
    });
    ShowReport(report);
}

} // namespace korvex::ui
