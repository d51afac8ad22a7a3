// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a machine whose kernel the stand-in plays (the test runs with
// it preloaded): Program goes through the real port code to /dev/parport0 and
// the simulated chip behind it.
#include "PortLines.h"
#include "Application.h"
#include "LinuxParallelPorts.h"
#include "PreciseWaits.h"
#include "RecordingDialogs.h"
#include "Ukorvex.h"

#include <QTest>
#include <dlfcn.h>

using namespace korvex;

class WindowThroughKernelTest : public QObject {
    Q_OBJECT

private:
    using SetFault = void (*)(const char*);
    using Memory = const char* (*)(int);

    static QString ChipOfParport0() {
        const auto memory = reinterpret_cast<Memory>(dlsym(RTLD_DEFAULT, "korvex_standin_memory"));
        return memory != nullptr ? QString::fromLatin1(memory(0)) : QString();
    }
    static void Fault(const char* fault) {
        const auto set =
            reinterpret_cast<SetFault>(dlsym(RTLD_DEFAULT, "korvex_standin_set_fault"));
        QVERIFY(set != nullptr);
        set(fault);
    }

private slots:
    void initTestCase() {
        if (dlsym(RTLD_DEFAULT, "korvex_standin_memory") == nullptr) {
            QSKIP("run with the kernel stand-in preloaded (ctest does)");
        }
    }

    void programThroughParport0ThenAPortLostMidRunThenBack() {
        platform::RealLinuxSystem system;
        platform::LinuxParallelPorts ports(system);
        platform::PreciseWaits waits;
        ScopedPort installed(&ports, &waits);
        testing::RecordingDialogs dialogs;
        dialogs.nextFile = QStringLiteral(KORVEX_FIXTURES_DIR "/blink-inhx32.hex");
        ui::CreateForms(dialogs);
        ui::Form1->Open1Click();
        ui::Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Down load data 23 words complete")});
        const QString programmed = ChipOfParport0();
        QVERIFY(programmed.startsWith(QStringLiteral("pm 0000 2805\n")));
        QVERIFY(programmed.contains(QStringLiteral("cfg 2007 3F72\n")));
        QCOMPARE(programmed.count(QLatin1Char('\n')), 23);

        // The adapter is pulled out in the middle of the next run...
        Fault("enodev:2000");
        dialogs.messages.clear();
        ui::Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(
                     QStringLiteral("The parallel port at 378H stopped working (")),
                 qPrintable(dialogs.messages[0]));
        QVERIFY(dialogs.messages[0].contains(QStringLiteral("No such device")));
        // ...and plugged back in: the next command opens it again and succeeds.
        Fault("");
        dialogs.messages.clear();
        ui::Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Down load data 23 words complete")});
        QCOMPARE(ChipOfParport0(), programmed);
        ui::DestroyForms();
    }
};

QTEST_MAIN(WindowThroughKernelTest)
#include "WindowThroughKernelTest.moc"
