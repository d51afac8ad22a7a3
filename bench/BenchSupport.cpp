// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sched.h>
#include <sys/resource.h>
#include <vector>

namespace korvex::bench {

double ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

int64_t ThreadContextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<int64_t>(usage.ru_nvcsw) + static_cast<int64_t>(usage.ru_nivcsw);
}

bool NotingScheduling::Set(const platform::SchedulingPolicy& policy) {
    const bool set = real_.Set(policy);
    raised += set && (policy.policy == SCHED_FIFO || policy.policy == SCHED_RR) ? 1 : 0;
    return set;
}

double CountingWaits::UnitNs() {
    if (unitSamplesNs.empty()) {
        return 0;
    }
    const auto middle =
        unitSamplesNs.begin() + static_cast<std::ptrdiff_t>(unitSamplesNs.size() / 2);
    std::nth_element(unitSamplesNs.begin(), middle, unitSamplesNs.end());
    return *middle;
}

namespace {

std::string Record(uint16_t address, const std::vector<uint16_t>& words) {
    char text[16];
    std::string record = ":";
    unsigned sum = static_cast<unsigned>(words.size() * 2) + (address >> 8) + (address & 0xFF);
    std::snprintf(text, sizeof text, "%02X%04X00", static_cast<unsigned>(words.size() * 2),
                  static_cast<unsigned>(address));
    record += text;
    for (uint16_t w : words) {
        std::snprintf(text, sizeof text, "%02X%02X", w & 0xFF, w >> 8);
        record += text;
        sum += (w & 0xFFU) + (w >> 8);
    }
    std::snprintf(text, sizeof text, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return record + text;
}

} // namespace

std::string FullChipImage() {
    std::string text;
    uint32_t seed = 12345;
    for (uint32_t address = 0; address < 0x2000; address += 8) {
        std::vector<uint16_t> words;
        for (int i = 0; i < 8; ++i) {
            seed = seed * 1103515245U + 12345U;
            words.push_back(static_cast<uint16_t>((seed >> 8) & 0x3FFF));
        }
        text += Record(static_cast<uint16_t>(address * 2), words);
    }
    text += Record(0x4000, {0x0001, 0x0002, 0x0003, 0x0004});
    text += Record(0x400E, {kBenchConfigurationWord});
    return text + ":00000001FF\r\n";
}

std::string ReadBackImage(int32_t usedWords) {
    std::string text;
    uint32_t seed = 54321;
    const auto words = [&](uint32_t first, uint32_t count, int32_t used, uint16_t blank,
                           uint16_t mask) {
        for (uint32_t address = first; address < first + count; address += 8) {
            std::vector<uint16_t> record;
            for (uint32_t a = address; a < address + 8; ++a) {
                seed = seed * 1103515245U + 12345U;
                const auto value = static_cast<uint16_t>((seed >> 8) & mask);
                record.push_back(static_cast<int64_t>(a - first) < used
                                     ? static_cast<uint16_t>(value == blank ? value - 1 : value)
                                     : blank);
            }
            text += Record(static_cast<uint16_t>(address * 2), record);
        }
    };
    words(0, 0x2000, usedWords, 0x3FFF, 0x3FFF);
    text += Record(0x4000, {0x0001, 0x0002, 0x0003, 0x0004});
    text += Record(0x400E, {kBenchConfigurationWord});
    words(0x2100, 256, kUsedEepromBytes, 0x00FF, 0x00FF);
    return text + ":00000001FF\r\n";
}

} // namespace korvex::bench
