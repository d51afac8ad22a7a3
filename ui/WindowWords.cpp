// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowWords.h"

#include "DeviceTable.h"
#include "HexText.h"

#include <QStringList>

namespace korvex::ui {

std::string WindowWords::Doctor() const {
    return "Tools > Diagnose";
}

std::string WindowWords::Force(const std::string& device) const {
    return "answer Yes when the window asks whether to treat it as a " + device;
}

std::string WindowWords::UseDelay(int32_t delay) const {
    const std::string n = std::to_string(delay);
    return "the Use Delay " + n + " button sets Delay " + n + " in Options";
}

std::string WindowWords::OtherDevice() const {
    return "choose it in Tools > Device, or Detect from the chip, to program it";
}

std::string WindowWords::NameAdapter(const std::string& names) const {
    return "The board looks like " + names +
           ", which the window does not drive: it drives Korvex's own adapter.";
}

std::string WindowWords::DescribeAdapter() const {
    return "No built-in adapter is wired so; the window drives Korvex's own adapter.";
}

const WindowWords& TheWindowsWords() {
    static const WindowWords words;
    return words;
}

QString Sentences(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // A line's first letter, after a CR that the window's boxes put first.
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i].isLetter()) {
                line[i] = line[i].toUpper();
                break;
            }
            if (!line[i].isSpace()) {
                break; // a number or a sign: nothing to capitalise
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

std::string Sentences(const std::string& text) {
    return Sentences(QString::fromStdString(text)).toStdString();
}

QString OtherDeviceQuestion(const char* verb, uint16_t deviceId, const Device& named) {
    const Device* is = IdentifyDevice(deviceId);
    const QString chip = is != nullptr ? QStringLiteral("a %1").arg(QString::fromLatin1(is->name))
                                       : QStringLiteral("of no device Korvex knows (device ID %1)")
                                             .arg(QString::fromStdString(HexH(deviceId)));
    return QStringLiteral("The chip is %1, not a %2. %3 it as a %2 anyway?")
        .arg(chip, QString::fromLatin1(named.name), QString::fromLatin1(verb));
}

} // namespace korvex::ui
