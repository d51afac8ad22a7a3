// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-shots: draws the three windows and the simulated chip's monitor into PNG
// files for the documentation, after opening and programming a file on the
// simulated chip when one is given.
#include "Application.h"
#include "Gauge.h"
#include "NoWaits.h"
#include "Options.h"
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--icons") {
        Q_INIT_RESOURCE(resources);
        return WriteIcons(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvex-shots OUTDIR [FILE.hex] | korvex-shots --icons DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    korvex::sim::SimulatedChip chip;
    korvex::sim::SimulatedAdapter adapter(chip);
    korvex::NoWaits waits;
    korvex::ScopedPort installed(&adapter, &waits);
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
    QTemporaryDir dir;
    const QString demo = dir.filePath(QStringLiteral("demo.hex"));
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
    korvex::ui::DestroyForms();
    return ok && saved ? 0 : 1;
}
