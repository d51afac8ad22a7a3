// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Device: the design's PIC16F877 first and apart, "Detect from the
// chip", "Find…" for a device by part of its name, and a submenu for each
// family of the device table, its devices in the table's order. Everything
// but the design's device follows from the table.
#pragma once

#include <QString>
#include <functional>

class QActionGroup;
class QMenu;

namespace korvex {
struct Device;
}

namespace korvex::ui {

// The device that Program works on. The design's run (for the PIC16F877) is
// the default; otherwise the programming job for the device the chip names,
// or for the one chosen in Tools > Device.
enum class DeviceChoice { AsDesigned, Detect, Named };

// Fills `menu`; `choose` runs when an item is chosen, `find` for "Find…".
// Each device's item is named "Device_" + its name, the design's
// "DeviceAsDesigned", detection "DeviceDetect", the finder "DeviceFind".
QActionGroup* BuildDeviceMenu(QMenu* menu,
                              const std::function<void(DeviceChoice, const Device*)>& choose,
                              const std::function<void()>& find);

// Checks the item of the choice in the group.
void CheckDeviceItem(QActionGroup* group, DeviceChoice choice, const Device* named);

// The choice in words, for the caption and the menu's title: nothing for the
// design's device, else "PIC16F628A", or "device from the chip" (and once a
// chip was found, "PIC16F877A from the chip").
QString ChoiceName(DeviceChoice choice, const Device* named, const Device* detected);

} // namespace korvex::ui
