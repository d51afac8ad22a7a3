// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaultBanner.h"

#include <QStringList>

namespace korvex::simapp {

QString FaultsText(const sim::FaultSet& faults, const sim::SimulatedChip& chip) {
    QStringList named;
    if (faults.adapter.absent) {
        named << QStringLiteral("nothing on the cable");
    }
    if (faults.adapter.unpowered) {
        named << QStringLiteral("the adapter has no supply");
    }
    if (faults.adapter.noProgrammingVoltage) {
        named << QStringLiteral("no programming voltage");
    }
    if (faults.slow > 0) {
        named << QStringLiteral("the chip needs Delay %1").arg(faults.slow);
    }
    if (faults.worstCase) {
        named << QStringLiteral("a worst-case part (the longest cycle times)");
    }
    if (!faults.stuck.empty()) {
        QStringList words;
        for (uint16_t address : faults.stuck) {
            words << QStringLiteral("%1H").arg(address, 4, 16, QLatin1Char('0')).toUpper();
        }
        named << QStringLiteral("worn word%1 %2")
                     .arg(words.size() > 1 ? QStringLiteral("s") : QString(),
                          words.join(QStringLiteral(", ")));
    }
    if (chip.Protected()) {
        named << QStringLiteral("code protection on");
    }
    if (faults.deviceId) {
        const QString id = QStringLiteral("%1").arg(*faults.deviceId, 4, 16, QLatin1Char('0'));
        named << QStringLiteral("answers as device ID %1H").arg(id.toUpper());
    }
    return named.isEmpty() ? QString()
                           : QStringLiteral("Faults: ") + named.join(QStringLiteral("; "));
}

} // namespace korvex::simapp
