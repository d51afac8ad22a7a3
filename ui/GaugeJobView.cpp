// SPDX-License-Identifier: GPL-3.0-or-later
#include "GaugeJobView.h"

namespace korvex::ui {

void GaugeJobView::Progress(std::string_view, int32_t done, int32_t total) {
    view_.SetGauge(total > 0 ? static_cast<int32_t>(int64_t{done} * 100 / total) : 0);
}

} // namespace korvex::ui
