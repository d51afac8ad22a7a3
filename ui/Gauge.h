// SPDX-License-Identifier: GPL-3.0-or-later
// The progress gauge: a 1-pixel black frame, white background, a blue bar from
// the left, and the percentage centred, drawn inverted over bar and background;
// in a dark palette, the palette's text colour, base and highlight instead.
// It repaints at once when the percentage changes, because no event loop runs
// while a Program run is under way.
#pragma once

#include <QWidget>

namespace korvex::ui {

class Gauge : public QWidget {
public:
    explicit Gauge(QWidget* parent = nullptr);

    void SetProgress(int percent); // clamped to 0..100
    int Progress() const { return progress_; }
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
};

} // namespace korvex::ui
