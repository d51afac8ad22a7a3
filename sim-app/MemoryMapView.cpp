// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryMapView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace korvex::simapp {

MemoryMapView::MemoryMapView(int columns, int rows, int cellPixels, QWidget* parent)
    : QWidget(parent), columns_(columns), rows_(rows), cell_(cellPixels),
      states_(static_cast<std::size_t>(columns * rows), CellState::Blank) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor MemoryMapView::Colour(CellState state) {
    switch (state) {
    case CellState::Blank:
        return {0xEC, 0xEF, 0xF3};
    case CellState::Programmed:
        return {0x2C, 0x4A, 0x6E};
    case CellState::Writing:
        return {0xFF, 0xB3, 0x00};
    case CellState::Failed:
        return {0xD3, 0x1F, 0x1F};
    case CellState::NoMemory: // beyond a smaller device's memory
        return {0x9A, 0xA0, 0xA6};
    }
    return Qt::black;
}

void MemoryMapView::Show(std::vector<CellState> states) {
    states_ = std::move(states);
    states_.resize(static_cast<std::size_t>(Cells()), CellState::Blank);
    repaint(); // no event loop runs while a command is under way
}

void MemoryMapView::SetCellPixels(int pixels) {
    const int side = std::max(1, pixels);
    if (side != cell_) {
        cell_ = side;
        updateGeometry();
        update();
    }
}

void MemoryMapView::SetRows(int rows) {
    if (rows != rows_) {
        rows_ = rows;
        states_.resize(static_cast<std::size_t>(Cells()), CellState::Blank);
        updateGeometry();
        update();
    }
}

QSize MemoryMapView::SizeFor(int columns, int rows, int cellPixels) {
    // One pixel of frame around the cells, and the rings' room around it.
    return {columns * cellPixels + 2 + 2 * kMargin, rows * cellPixels + 2 + 2 * kMargin};
}

QSize MemoryMapView::sizeHint() const {
    return SizeFor(columns_, rows_, cell_);
}

QRect MemoryMapView::CellRect(int index) const {
    return {kMargin + 1 + (index % columns_) * cell_, kMargin + 1 + (index / columns_) * cell_,
            cell_, cell_};
}

int MemoryMapView::CellAt(QPoint point) const {
    const int x = point.x() - kMargin - 1;
    const int y = point.y() - kMargin - 1;
    const int column = x / cell_;
    const int row = y / cell_;
    if (x < 0 || y < 0 || column >= columns_ || row >= rows_) {
        return -1;
    }
    return row * columns_ + column;
}

void MemoryMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(kMargin, kMargin, columns_ * cell_ + 1, rows_ * cell_ + 1);
    for (int i = 0; i < Cells(); ++i) {
        painter.fillRect(CellRect(i), Colour(states_[static_cast<std::size_t>(i)]));
    }
    // A cell of a few pixels is easy to miss: ring the one being written, and
    // every failed one in a wider ring. On cells of three pixels the rings lie
    // on the edges of the cells around, whose middles stay to be seen.
    const auto ring = [this, &painter](CellState state, int width) {
        const QColor colour = Colour(state);
        for (int i = 0; i < Cells(); ++i) {
            if (states_[static_cast<std::size_t>(i)] != state) {
                continue;
            }
            const int d = 2 + width;
            const QRect outer = CellRect(i).adjusted(-d, -d, d, d);
            painter.fillRect(outer.left(), outer.top(), outer.width(), width, colour);
            painter.fillRect(outer.left(), outer.bottom() - width + 1, outer.width(), width,
                             colour);
            painter.fillRect(outer.left(), outer.top(), width, outer.height(), colour);
            painter.fillRect(outer.right() - width + 1, outer.top(), width, outer.height(), colour);
        }
    };
    ring(CellState::Writing, 1);
    ring(CellState::Failed, 2);
}

void MemoryMapView::mouseMoveEvent(QMouseEvent* event) {
    if (hovered) {
        hovered(CellAt(event->position().toPoint()));
    }
}

void MemoryMapView::leaveEvent(QEvent*) {
    if (hovered) {
        hovered(-1);
    }
}

} // namespace korvex::simapp
