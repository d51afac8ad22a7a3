// SPDX-License-Identifier: GPL-3.0-or-later
// "Simulated PIC16F877": a window that shows the simulated chip behind LPT1 —
// its lines, mode and address counter, a map of its program memory and data
// EEPROM, the configuration word spelled out, the memories in hexadecimal and
// the latest decoded commands. It follows the chip: whenever the chip's memory
// or mode changes it is redrawn, at most 30 times a second, also while no event
// loop runs (a command under way) and while a message box is open. A banner
// names the faults the Chip menu gave. The window is as tall as the screen
// allows, never taller: the tabs below the maps take what room is left, and a
// program memory of more rows than fit scrolls within its map, following the
// cell being written. Where the window is narrow its content reflows rather
// than scroll sideways: the maps stack and their cells shrink, the text wraps
// (its height kept for the longest text, so that nothing jumps), the tabs
// stand one above the other.
#pragma once

#include "Faults.h"
#include "MemoryMapView.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <QTimer>
#include <QWidget>
#include <chrono>

class QBoxLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;

namespace korvex::simapp {

class SimMonitor : public QWidget {
public:
    static constexpr std::chrono::milliseconds kShortestRedraw{33};

    SimMonitor(sim::SimulatedChip& chip, sim::SimulatedAdapter& adapter, QWidget* parent = nullptr);
    ~SimMonitor() override;

    // Reads the chip again and repaints at once.
    void Refresh();
    // Refreshes now, or as soon as the last refresh is kShortestRedraw old.
    void RequestRefresh();

    QMenu* ChipMenu;     // the faults of the adapter and the chip
    QLabel* FaultBanner; // the faults given, hidden while there are none
    QLabel* Lines;
    MemoryMapView* ProgramMap;
    MemoryMapView* EepromMap;
    QLabel* Hovered;       // the address and value under the mouse
    QLabel* Configuration; // in the tabs' last page
    QScrollArea* ProgramMapScroll;
    QTabWidget* Tabs;
    QPlainTextEdit* CommandLog;
    QLabel* LogSummary; // below the log, always in view
    QPlainTextEdit* ProgramMemory;
    QPlainTextEdit* Eeprom;

    // Lays the content out for a viewport `width` pixels wide.
    void Reflow(int width);
    bool MapsStacked() const;
    // The size the window would like: everything in view at the widest cells.
    QSize PreferredSize() const;
    // The most rows of the program map in view at once; more scroll.
    static constexpr int kRowsInView = 64;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowHovered(bool eeprom, int index);
    void FitProgramMap();
    void KeepWritingInView();

    sim::SimulatedChip& chip_;
    sim::SimulatedAdapter& adapter_;
    QTimer pending_;
    QBoxLayout* maps_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::chrono::steady_clock::time_point lastRefresh_{};
    sim::FaultSet faults_;
};

// What the window shows, built without widgets so that it can be checked.
QString LinesText(const sim::SimulatedChip& chip);
QString ConfigurationText(const sim::SimulatedChip& chip);
QString ProgramMemoryText(const sim::SimulatedChip& chip);
QString EepromText(const sim::SimulatedChip& chip);
// The `latest` newest commands of the chip's log, the newest last.
QString CommandLogText(const sim::SimulatedChip& chip, std::size_t latest);
// How many commands were decoded, and the protocol's faults.
QString CommandLogSummary(const sim::SimulatedChip& chip);
// What the cell under the mouse holds: "Program memory 0004H: 1234H", or for a
// cell whose write failed, what was written and what it reads.
QString CellText(const sim::SimulatedChip& chip, bool eeprom, int index);
std::vector<CellState> ProgramCells(const sim::SimulatedChip& chip);
std::vector<CellState> EepromCells(const sim::SimulatedChip& chip);

} // namespace korvex::simapp
