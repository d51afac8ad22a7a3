// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceMenu.h"

#include "DeviceTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>
#include <vector>

namespace korvex::ui {

namespace {

QString ItemName(DeviceChoice choice, const Device* device) {
    switch (choice) {
    case DeviceChoice::AsDesigned:
        return QStringLiteral("DeviceAsDesigned");
    case DeviceChoice::Detect:
        return QStringLiteral("DeviceDetect");
    case DeviceChoice::Named:
        break;
    }
    return QStringLiteral("Device_") + QString::fromLatin1(device->name);
}

// A menu text shows "&" as the mnemonic's mark: a name's own is doubled.
QString MenuText(const char* name) {
    return QString::fromLatin1(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

QActionGroup* BuildDeviceMenu(QMenu* menu,
                              const std::function<void(DeviceChoice, const Device*)>& choose,
                              const std::function<void()>& find) {
    auto* group = new QActionGroup(menu);
    const auto add = [&](QMenu* into, const QString& text, DeviceChoice choice,
                         const Device* device) {
        QAction* action = into->addAction(text);
        action->setObjectName(ItemName(choice, device));
        action->setCheckable(true);
        action->setData(static_cast<int>(choice));
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, menu,
                         [choose, choice, device] { choose(choice, device); });
        return action;
    };
    add(menu, QStringLiteral("PIC16F877 (&as designed)"), DeviceChoice::AsDesigned, nullptr)
        ->setChecked(true);
    menu->addSeparator();
    add(menu, QStringLiteral("&Detect from the chip"), DeviceChoice::Detect, nullptr);
    QAction* finder = menu->addAction(QStringLiteral("&Find\u2026"));
    finder->setObjectName(QStringLiteral("DeviceFind"));
    QObject::connect(finder, &QAction::triggered, menu, [find] { find(); });
    menu->addSeparator();
    // The families in the order of their first device in the table.
    std::vector<const Family*> families;
    for (const Device& device : kDevices) {
        if (std::find(families.begin(), families.end(), device.family) == families.end()) {
            families.push_back(device.family);
        }
    }
    for (const Family* family : families) {
        QMenu* sub = menu->addMenu(MenuText(family->name));
        sub->setObjectName(QStringLiteral("Family_") + QString::fromLatin1(family->name));
        for (const Device& device : kDevices) {
            if (device.family == family) {
                add(sub, MenuText(device.name), DeviceChoice::Named, &device);
            }
        }
    }
    return group;
}

void CheckDeviceItem(QActionGroup* group, DeviceChoice choice, const Device* named) {
    const QString wanted = ItemName(choice, named);
    for (QAction* action : group->actions()) {
        if (action->objectName() == wanted) {
            action->setChecked(true);
        }
    }
}

QString ChoiceName(DeviceChoice choice, const Device* named, const Device* detected) {
    switch (choice) {
    case DeviceChoice::AsDesigned:
        return {};
    case DeviceChoice::Named:
        return QString::fromLatin1(named->name);
    case DeviceChoice::Detect:
        break;
    }
    return detected != nullptr
               ? QString::fromLatin1(detected->name) + QStringLiteral(" from the chip")
               : QStringLiteral("device from the chip");
}

} // namespace korvex::ui
