// SPDX-License-Identifier: GPL-3.0-or-later
// A picture of a memory, one small square a cell, row by row from address 0:
// blank cells light, programmed cells dark, the cell being written highlighted,
// a cell whose latest write did not take (its verify fails) red. Both of these
// are ringed as well, the failed ones in a red ring two pixels wide, since a
// cell may be only a pixel or two. The cell under the mouse is reported, so
// that the window can show its address and value.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex::simapp {

enum class CellState : uint8_t { Blank, Programmed, Writing, Failed, NoMemory };

class MemoryMapView : public QWidget {
public:
    MemoryMapView(int columns, int rows, int cellPixels, QWidget* parent = nullptr);

    // The side of a cell, for a window too narrow for the map at its size.
    void SetCellPixels(int pixels);
    // As many rows as a larger memory needs.
    void SetRows(int rows);
    int CellPixels() const { return cell_; }
    static QSize SizeFor(int columns, int rows, int cellPixels);
    // Room around the frame for the rings of the cells on its edges.
    static constexpr int kMargin = 4;
    static QColor Colour(CellState state);

    // The states to show from now on, one a cell; repaints at once.
    void Show(std::vector<CellState> states);
    CellState State(int index) const { return states_[static_cast<std::size_t>(index)]; }
    int Cells() const { return columns_ * rows_; }
    // The cell at a point of the widget, or -1.
    int CellAt(QPoint point) const;
    QRect CellRect(int index) const;

    // Told the cell under the mouse (-1 when it leaves).
    std::function<void(int index)> hovered;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int columns_;
    int rows_;
    int cell_;
    std::vector<CellState> states_;
};

} // namespace korvex::simapp
