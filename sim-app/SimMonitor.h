// "Simulated PIC16F877": a window that shows the simulated chip behind LPT1 —
// its lines, mode and address counter, its memories, the configuration word
// spelled out, and the latest decoded commands.
#pragma once

#include "SimulatedAdapter.h"
#include "SimulatedPic16F877.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace korvex::simapp {

class SimMonitor : public QWidget {
public:
    SimMonitor(const sim::SimulatedPic16F877& chip, const sim::SimulatedAdapter& adapter,
               QWidget* parent = nullptr);

    // Reads the chip again and repaints at once (no event loop runs mid-command).
    void Refresh();

    QLabel* Lines;
    QLabel* Configuration;
    QPlainTextEdit* ProgramMemory;
    QPlainTextEdit* Eeprom;
    QPlainTextEdit* CommandLog;

private:
    const sim::SimulatedPic16F877& chip_;
    const sim::SimulatedAdapter& adapter_;
};

// The texts the window shows, built without Qt widgets so that they can be checked.
QString LinesText(const sim::SimulatedPic16F877& chip);
QString ConfigurationText(const sim::SimulatedPic16F877& chip);
QString ProgramMemoryText(const sim::SimulatedPic16F877& chip);
QString EepromText(const sim::SimulatedPic16F877& chip);
QString CommandLogText(const sim::SimulatedPic16F877& chip, std::size_t latest);

} // namespace korvex::simapp
