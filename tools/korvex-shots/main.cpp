// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-shots: draws the three windows, the simulated chip's monitor and the
// Tools menu's reports (in the light palette and a dark one) into PNG files for
// the documentation, after opening and programming a file on the simulated chip
// when one is given.
#include "Application.h"
#include "Faults.h"
#include "Gauge.h"
#include "NoWaits.h"
#include "Options.h"
#include "PortLines.h"
#include "SimClock.h"
#include "SimMonitor.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "ToolReport.h"
#include "Ukorvex.h"
#include "help.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Answers every box at once; the open dialog picks the file from the command line.
class ScriptedDialogs : public korvex::ui::UserDialogs {
public:
    explicit ScriptedDialogs(QString file) : file_(std::move(file)) {}
    void SetFile(QString file) { file_ = std::move(file); }
    std::optional<QString> ChooseHexFile(QWidget*, const QString&) override { return file_; }
    void Message(QWidget*, const QString& text) override {
        std::printf("message: %s\n", text.toLocal8Bit().constData());
    }
    void Error(QWidget*, const QString& text) override {
        std::printf("error: %s\n", text.toLocal8Bit().constData());
    }
    std::optional<QString> ChooseSaveFile(QWidget*, const QString&) override { return save_; }
    void Report(QWidget*, korvex::ui::ToolReport& report) override {
        if (onReport) {
            onReport(report);
        }
        report.hide();
    }
    bool Ask(QWidget*, const QString& text, const QString&, const QString&,
             bool yesIsDefault) override {
        std::printf("question: %s\n", text.toLocal8Bit().constData());
        return yesIsDefault;
    }
    const korvex::Device* FindDevice(QWidget*) override { return nullptr; }
    void SetSaveFile(QString file) { save_ = std::move(file); }
    std::function<void(korvex::ui::ToolReport&)> onReport;

private:
    QString file_;
    QString save_;
};

bool Save(QWidget* window, const QString& path) {
    window->show();
    QApplication::processEvents();
    return window->grab().save(path);
}

} // namespace

#include "Shots.h"

// A file that fills most of the chip, so that the monitor shows a run sweeping
// across program memory: 3072 words of instructions, the ID locations, the
// configuration word and a text in the data EEPROM.
std::string DemoImage() {
    std::string text;
    const auto record = [&text](unsigned address, const std::vector<unsigned>& bytes) {
        char field[16];
        std::snprintf(field, sizeof field, ":%02X%04X00", static_cast<unsigned>(bytes.size()),
                      address);
        text += field;
        unsigned sum = static_cast<unsigned>(bytes.size()) + (address >> 8) + (address & 0xFF);
        for (unsigned b : bytes) {
            std::snprintf(field, sizeof field, "%02X", b);
            text += field;
            sum += b;
        }
        std::snprintf(field, sizeof field, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
    };
    const unsigned opcodes[] = {0x3000, 0x0080, 0x2800, 0x1800, 0x0800, 0x2000, 0x1000, 0x0700};
    uint32_t seed = 877;
    for (unsigned word = 0; word < 3072; word += 8) {
        std::vector<unsigned> bytes;
        for (int i = 0; i < 8; ++i) {
            seed = seed * 1103515245U + 12345U;
            const unsigned w = opcodes[(seed >> 12) & 7] | ((seed >> 20) & 0x7F);
            bytes.push_back(w & 0xFF);
            bytes.push_back(w >> 8);
        }
        record(word * 2, bytes);
    }
    record(0x4000, {1, 0, 2, 0, 3, 0, 4, 0});
    record(0x400E, {0x72, 0x3F});
    std::vector<unsigned> eeprom;
    for (char c : std::string("Korvex")) {
        eeprom.push_back(static_cast<unsigned char>(c));
        eeprom.push_back(0);
    }
    record(0x4200, eeprom);
    return text + ":00000001FF\r\n";
}

// The application's icon in the sizes of the hicolor theme, under
// DIR/hicolor/NxN/apps/korvex.png: whole multiples of the 32-pixel icon pixel for
// pixel, the others scaled smoothly.
bool WriteIcons(const QString& dir) {
    const QImage icon(QStringLiteral(":/korvex/korvex.xpm"));
    bool ok = !icon.isNull();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const Qt::TransformationMode mode =
            size % icon.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(size);
        ok = QDir().mkpath(folder) &&
             icon.scaled(size, size, Qt::IgnoreAspectRatio, mode)
                 .save(folder + QStringLiteral("/korvex.png")) &&
             ok;
    }
    return ok;
}

// Fusion's colours on a dark background, as a dark desktop theme gives them.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x25, 0x25, 0x25));
    dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x45, 0x45, 0x45));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Light, QColor(0x60, 0x60, 0x60));
    dark.setColor(QPalette::Mid, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return dark;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--desktop") {
        return ShootDesktop(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "dark") ? 0 : 1;
    }
    if (argc == 3 && QByteArray(argv[1]) == "--icons") {
        Q_INIT_RESOURCE(resources);
        return WriteIcons(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvex-shots OUTDIR [FILE.hex] | --icons DIR | --desktop "
                             "FILE.png light|dark\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    korvex::sim::SimulatedChip chip;
    korvex::sim::SimulatedAdapter adapter(chip);
    korvex::NoWaits waits;
    korvex::sim::SimClock clock(&waits); // for the slow chip Diagnose is shown on
    adapter.SetClock(&clock);
    korvex::ScopedPort installed(&adapter, &clock);
    ScriptedDialogs dialogs(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    korvex::ui::CreateForms(dialogs);
    using korvex::ui::Form1;
    if (argc > 2) {
        Form1->Open1Click();
        Form1->SpeedButton1Click();
    }
    bool ok = Save(Form1, out + "/main-window.png");
    ok = Save(korvex::ui::Form2, out + "/options.png") && ok;
    ok = Save(korvex::ui::Form3, out + "/about.png") && ok;

    // The monitor halfway through a run of a large file.
    // Opened by its name in the current folder, so that the pictures show no
    // temporary folder's name.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString demo = QStringLiteral("demo.hex");
    { std::ofstream(demo.toStdString(), std::ios::binary) << DemoImage(); }
    dialogs.SetFile(demo);
    Form1->Open1Click();
    korvex::simapp::SimMonitor monitor(chip, adapter);
    monitor.show();
    bool saved = false;
    Form1->SetActivityListener([&] {
        if (!saved && Form1->Gau1->Progress() >= 50) {
            monitor.Refresh();
            saved = true;
            ok = Save(&monitor, out + "/korvex-sim-monitor.png") && ok;
        }
    });
    Form1->SpeedButton1Click();
    Form1->SetActivityListener(nullptr);

    // The Tools menu's reports on the chip just programmed: Identify, Verify
    // with two worn words, Diagnose on a chip that needs Delay 3.
    const auto shootTools = [&](const QString& suffix) {
        const auto saveAs = [&](const char* name) {
            dialogs.onReport = [&, name](korvex::ui::ToolReport& report) {
                ok = Save(&report, out + QStringLiteral("/") + QString::fromLatin1(name) + suffix +
                                       QStringLiteral(".png")) &&
                     ok;
            };
        };
        saveAs("tools-identify");
        Form1->IdentifyClick();
        saveAs("tools-verify");
        Form1->VerifyClick();
        korvex::sim::FaultSet faults;
        std::string ignored;
        korvex::sim::AddFault(faults, "slow:3", ignored);
        korvex::sim::ApplyFaults(faults, adapter, chip);
        saveAs("tools-diagnose");
        Form1->DiagnoseClick();
        korvex::sim::ApplyFaults(korvex::sim::FaultSet(), adapter, chip);
        dialogs.onReport = nullptr;
    };
    chip.SetWord(0x0010, 0x0000);
    chip.SetWord(0x0011, 0x0000);
    shootTools(QString());
    // A dark palette: the title and the marks stay readable.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
    ok = Save(Form1, out + "/main-window-dark.png") && ok;
    shootTools(QStringLiteral("-dark"));
    korvex::ui::DestroyForms();
    return ok && saved ? 0 : 1;
}
