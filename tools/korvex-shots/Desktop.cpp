// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "Gauge.h"
#include "NoWaits.h"
#include "PortLines.h"
#include "Shots.h"
#include "SimClock.h"
#include "SimMonitor.h"
#include "SimWindows.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "Ukorvex.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <fstream>

namespace {

// The open dialog answers with the demonstration file; the boxes are answered at once.
class DemoDialogs : public korvex::ui::QtDialogs {
public:
    std::optional<QString> ChooseHexFile(QWidget*, const QString&) override {
        return QStringLiteral("demo.hex");
    }
    void Message(QWidget*, const QString&) override {}
    void Error(QWidget*, const QString&) override {}
};

void Settle(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500 &&
           (window->frameGeometry() == window->geometry() || waited.elapsed() < 500)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

} // namespace

bool ShootDesktop(const QString& file, bool dark) {
    const QString out = QFileInfo(file).absoluteFilePath();
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }
    korvex::sim::SimulatedChip chip;
    korvex::sim::SimulatedAdapter adapter(chip);
    korvex::NoWaits waits;
    korvex::sim::SimClock clock(&waits);
    adapter.SetClock(&clock);
    korvex::ScopedPort installed(&adapter, &clock);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path()); // the caption shows no temporary folder
    { std::ofstream("demo.hex", std::ios::binary) << DemoImage(); }
    DemoDialogs dialogs;
    korvex::ui::CreateForms(dialogs);
    using korvex::ui::Form1;
    auto* monitor = new korvex::simapp::SimMonitor(chip, adapter);
    korvex::simapp::ConnectMonitor(*Form1, *monitor);
    Form1->show();
    Settle(Form1);
    korvex::simapp::ArrangeWindows(*Form1, *monitor);
    monitor->setAttribute(Qt::WA_ShowWithoutActivating);
    monitor->show();
    Settle(monitor);
    korvex::simapp::ArrangeWindows(*Form1, *monitor);
    Settle(monitor);
    const auto tell = [&](const char* when) {
        const QRect f = monitor->frameGeometry();
        const QRect g = monitor->geometry();
        std::printf("%s: monitor frame %d,%d %dx%d, client %d,%d %dx%d, min %dx%d\n", when, f.x(),
                    f.y(), f.width(), f.height(), g.x(), g.y(), g.width(), g.height(),
                    monitor->minimumSizeHint().width(), monitor->minimumSizeHint().height());
    };
    tell("arranged");
    Form1->Open1Click();
    bool ok = false;
    bool shot = false;
    Form1->SetActivityListener([&] {
        monitor->RequestRefresh();
        if (!shot && Form1->Gau1->Progress() >= 50) {
            shot = true;
            monitor->Refresh();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ok = QGuiApplication::primaryScreen()->grabWindow(0).save(out);
            tell("shot");
        }
    });
    Form1->SpeedButton1Click();
    Form1->SetActivityListener(nullptr);
    delete monitor;
    korvex::ui::DestroyForms();
    return ok;
}
