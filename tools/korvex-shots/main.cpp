// korvex-shots: draws the three windows and the simulated chip's monitor into PNG
// files for the documentation, after opening and programming a file on the
// simulated chip when one is given.
#include "Application.h"
#include "NoWaits.h"
#include "Options.h"
#include "SimMonitor.h"
#include "SimulatedAdapter.h"
#include "SimulatedPic16F877.h"
#include "Ukorvex.h"
#include "help.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

namespace {

// Answers every box at once; the open dialog picks the file from the command line.
class ScriptedDialogs : public korvex::ui::UserDialogs {
public:
    explicit ScriptedDialogs(QString file) : file_(std::move(file)) {}
    std::optional<QString> ChooseHexFile(QWidget*, const QString&) override { return file_; }
    void Message(QWidget*, const QString& text) override {
        std::printf("message: %s\n", text.toLocal8Bit().constData());
    }
    void Error(QWidget*, const QString& text) override {
        std::printf("error: %s\n", text.toLocal8Bit().constData());
    }

private:
    QString file_;
};

bool Save(QWidget* window, const QString& path) {
    window->show();
    QApplication::processEvents();
    return window->grab().save(path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvex-shots OUTDIR [FILE.hex]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    korvex::sim::SimulatedPic16F877 chip;
    korvex::sim::SimulatedAdapter adapter(chip);
    korvex::NoWaits waits;
    korvex::ScopedPort installed(&adapter, &waits);
    ScriptedDialogs dialogs(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    korvex::ui::CreateForms(dialogs);
    if (argc > 2) {
        korvex::ui::Form1->Open1Click();
        korvex::ui::Form1->SpeedButton1Click();
    }
    bool ok = Save(korvex::ui::Form1, out + "/main-window.png");
    ok = Save(korvex::ui::Form2, out + "/options.png") && ok;
    ok = Save(korvex::ui::Form3, out + "/about.png") && ok;
    korvex::simapp::SimMonitor monitor(chip, adapter);
    ok = Save(&monitor, out + "/korvex-sim-monitor.png") && ok;
    korvex::ui::DestroyForms();
    return ok ? 0 : 1;
}
