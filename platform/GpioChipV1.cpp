// SPDX-License-Identifier: GPL-3.0-or-later
// GpioChip through libgpiod 1.6 (GpioChip.h): each line requested on its own,
// because a request of the first interface sets all of its lines at each
// write, and libgpiod 1.6 sets the others of a bulk request to 0.
#include "GpioChip.h"

#include <cerrno>
#include <gpiod.h>
#include <map>

namespace korvex::platform {

namespace {

constexpr const char* kConsumer = "korvex";

class ChipV1 : public GpioChip {
public:
    explicit ChipV1(gpiod_chip* chip)
        : chip_(chip), name_(gpiod_chip_name(chip)), label_(gpiod_chip_label(chip)) {}
    ~ChipV1() override {
        Release();
        gpiod_chip_close(chip_);
    }
    ChipV1(const ChipV1&) = delete;
    ChipV1& operator=(const ChipV1&) = delete;

    const std::string& Name() const override { return name_; }
    const std::string& Label() const override { return label_; }
    unsigned LineCount() const override { return gpiod_chip_num_lines(chip_); }

    std::optional<GpioLineInfo> Info(uint16_t offset) override {
        gpiod_line* line = gpiod_chip_get_line(chip_, offset);
        if (line == nullptr || gpiod_line_update(line) != 0) {
            return std::nullopt;
        }
        GpioLineInfo info;
        const char* name = gpiod_line_name(line);
        const char* consumer = gpiod_line_consumer(line);
        info.name = name != nullptr ? name : "";
        info.consumer = consumer != nullptr ? consumer : "";
        info.used = gpiod_line_is_used(line);
        return info;
    }

    int Request(std::span<const GpioLineSetting> lines) override {
        for (const GpioLineSetting& setting : lines) {
            gpiod_line* line = gpiod_chip_get_line(chip_, setting.offset);
            if (line == nullptr) {
                return errno;
            }
            const int result =
                setting.output ? gpiod_line_request_output(line, kConsumer, setting.high ? 1 : 0)
                               : gpiod_line_request_input(line, kConsumer);
            if (result != 0) {
                return errno;
            }
            held_[setting.offset] = line;
        }
        return 0;
    }

    int Set(std::span<const GpioLineSetting> levels) override {
        for (const GpioLineSetting& level : levels) {
            if (gpiod_line_set_value(Held(level.offset), level.high ? 1 : 0) != 0) {
                return errno;
            }
        }
        return 0;
    }

    int Direct(const GpioLineSetting& setting) override {
        gpiod_line* line = Held(setting.offset);
        const int result = setting.output
                               ? gpiod_line_set_direction_output(line, setting.high ? 1 : 0)
                               : gpiod_line_set_direction_input(line);
        return result != 0 ? errno : 0;
    }

    int Get(uint16_t offset) override { return gpiod_line_get_value(Held(offset)); }

    void Release() override {
        for (const auto& [offset, line] : held_) {
            gpiod_line_release(line);
        }
        held_.clear();
    }

private:
    gpiod_line* Held(uint16_t offset) const { return held_.at(offset); }

    gpiod_chip* chip_;
    std::string name_;
    std::string label_;
    std::map<uint16_t, gpiod_line*> held_;
};

} // namespace

std::unique_ptr<GpioChip> GpioChip::Open(const std::string& path) {
    gpiod_chip* chip = gpiod_chip_open(path.c_str());
    if (chip == nullptr) {
        return nullptr;
    }
    return std::make_unique<ChipV1>(chip);
}

std::string GpioChip::Library() {
    return std::string("libgpiod ") + gpiod_version_string();
}

} // namespace korvex::platform
