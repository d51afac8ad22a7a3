// SPDX-License-Identifier: GPL-3.0-or-later
#include "Link.h"

namespace korvex {

std::vector<uint32_t> Link::ReadRun(const FrameFormat& format, uint32_t readCode,
                                    uint32_t incrementCode, std::size_t count) {
    std::vector<uint32_t> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count && !Fault(); ++i) {
        if (i > 0) {
            Command(format, incrementCode);
        }
        values.push_back(Read(format, readCode));
    }
    return values;
}

} // namespace korvex
