// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipMenu.h"

#include "ChipSheets.h"

#include <QActionGroup>
#include <QInputDialog>
#include <memory>

namespace korvex::simapp {

namespace {
QString Hex4(uint16_t value) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QMenu* MakeChipMenu(QWidget* parent, sim::SimulatedAdapter& adapter, sim::SimulatedChip& chip,
                    std::function<void(const sim::FaultSet&)> changed) {
    auto* menu = new QMenu(QStringLiteral("&Chip"), parent);
    menu->setObjectName(QStringLiteral("ChipMenu"));
    auto faults = std::make_shared<sim::FaultSet>();
    const auto apply = [faults, &adapter, &chip, changed] {
        sim::ApplyFaults(*faults, adapter, chip);
        faults->protect = false; // done once: the chip keeps it until it is erased
        changed(*faults);
    };
    const auto toggle = [menu, faults, apply](const char* name, const char* text,
                                              bool sim::SimulatedAdapter::Faults::*flag) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        QObject::connect(action, &QAction::toggled, menu, [faults, apply, flag](bool on) {
            faults->adapter.*flag = on;
            apply();
        });
    };
    toggle("absent", "Nothing on the cable (absent)", &sim::SimulatedAdapter::Faults::absent);
    toggle("unpowered", "Adapter without supply (unpowered)",
           &sim::SimulatedAdapter::Faults::unpowered);
    toggle("no-vpp", "No programming voltage at MCLR (no-vpp)",
           &sim::SimulatedAdapter::Faults::noProgrammingVoltage);

    // The device the chip is: blank when it changes, as a chip fresh in the socket.
    QMenu* devices = menu->addMenu(QStringLiteral("&Device"));
    auto* models = new QActionGroup(devices);
    for (const sim::ChipSheet& sheet : sim::kSheets) {
        QAction* action = devices->addAction(QString::fromLatin1(sheet.name));
        action->setObjectName(QString::fromLatin1(sheet.name));
        action->setCheckable(true);
        action->setChecked(&sheet == &chip.Sheet());
        models->addAction(action);
        QObject::connect(action, &QAction::triggered, menu, [&sheet, &chip, faults, apply] {
            chip.SetSheet(sheet);
            faults->deviceId.reset();
            apply();
        });
    }
    menu->addSeparator();

    QMenu* slow = menu->addMenu(QStringLiteral("&Slow chip"));
    auto* speeds = new QActionGroup(slow);
    for (uint32_t needs : {0U, 2U, 5U, 10U}) {
        QAction* action =
            slow->addAction(needs == 0 ? QStringLiteral("As fast as the PC")
                                       : QStringLiteral("Needs Delay %1 (slow:%1)").arg(needs));
        action->setObjectName(QStringLiteral("slow:%1").arg(needs));
        action->setCheckable(true);
        action->setChecked(needs == 0);
        speeds->addAction(action);
        QObject::connect(action, &QAction::triggered, menu, [faults, apply, needs] {
            faults->slow = needs;
            apply();
        });
    }

    QAction* worst = menu->addAction(QStringLiteral("Worst-&case part (slow)"));
    worst->setObjectName(QStringLiteral("slow"));
    worst->setCheckable(true);
    QObject::connect(worst, &QAction::toggled, menu, [faults, apply](bool on) {
        faults->worstCase = on;
        apply();
    });

    QAction* wear = menu->addAction(QStringLiteral("&Wear out a program word..."));
    wear->setObjectName(QStringLiteral("stuck"));
    QObject::connect(wear, &QAction::triggered, menu, [parent, faults, apply] {
        bool ok = false;
        const QString text = QInputDialog::getText(
            parent, QStringLiteral("Wear out a program word"),
            QStringLiteral("Address (hexadecimal, 0 to 1FFF) whose bits can no longer be cleared:"),
            QLineEdit::Normal, QStringLiteral("0000"), &ok);
        const uint address = text.toUInt(&ok, 16);
        if (ok && address < sim::SimulatedChip::kMostProgramWords) {
            faults->stuck.push_back(static_cast<uint16_t>(address));
            apply();
        }
    });
    QAction* repair = menu->addAction(QStringLiteral("&Repair every worn word"));
    repair->setObjectName(QStringLiteral("repair"));
    QObject::connect(repair, &QAction::triggered, menu, [faults, apply] {
        faults->stuck.clear();
        apply();
    });

    QAction* protect = menu->addAction(QStringLiteral("Switch code &protection on (protected)"));
    protect->setObjectName(QStringLiteral("protected"));
    QObject::connect(protect, &QAction::triggered, menu, [faults, apply] {
        faults->protect = true;
        apply();
    });

    QMenu* answer = menu->addMenu(QStringLiteral("&Answer as"));
    auto* ids = new QActionGroup(answer);
    const auto addId = [answer, ids, faults, apply, &chip](const QString& text, uint16_t id) {
        QAction* action = answer->addAction(text);
        action->setObjectName(QStringLiteral("device:") + Hex4(id));
        action->setCheckable(true);
        action->setChecked(id == chip.Sheet().deviceId);
        ids->addAction(action);
        QObject::connect(action, &QAction::triggered, answer, [faults, apply, id] {
            faults->deviceId = id;
            apply();
        });
    };
    for (const sim::ChipSheet& sheet : sim::kSheets) {
        addId(QStringLiteral("%1 (device ID %2H)")
                  .arg(QString::fromLatin1(sheet.name), Hex4(sheet.deviceId)),
              sheet.deviceId);
    }
    addId(QStringLiteral("An unknown device (device ID 1234H)"), 0x1234);
    return menu;
}

} // namespace korvex::simapp
