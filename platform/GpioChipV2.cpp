// SPDX-License-Identifier: GPL-3.0-or-later
// GpioChip through libgpiod 2 (GpioChip.h): one request holds every line of
// the adapter; a set of lines is one call, whatever their number, and a line
// turned around is one reconfiguration of the whole request (the kernel's
// second interface configures a request's lines together).
#include "GpioChip.h"

#include <cerrno>
#include <gpiod.h>
#include <map>
#include <vector>

namespace korvex::platform {

namespace {

constexpr const char* kConsumer = "korvex";

// libgpiod's objects, freed with the scope.
template <typename T, void (*Free)(T*)> struct Owned {
    T* p;
    explicit Owned(T* pointer) : p(pointer) {}
    ~Owned() {
        if (p != nullptr) {
            Free(p);
        }
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};
using Settings = Owned<gpiod_line_settings, gpiod_line_settings_free>;
using LineConfig = Owned<gpiod_line_config, gpiod_line_config_free>;
using RequestConfig = Owned<gpiod_request_config, gpiod_request_config_free>;
using ChipInfo = Owned<gpiod_chip_info, gpiod_chip_info_free>;
using LineInfo = Owned<gpiod_line_info, gpiod_line_info_free>;

gpiod_line_value Value(bool high) {
    return high ? GPIOD_LINE_VALUE_ACTIVE : GPIOD_LINE_VALUE_INACTIVE;
}

class ChipV2 : public GpioChip {
public:
    ChipV2(gpiod_chip* chip, std::string name, std::string label, unsigned lines)
        : chip_(chip), name_(std::move(name)), label_(std::move(label)), lines_(lines) {}
    ~ChipV2() override {
        Release();
        gpiod_chip_close(chip_);
    }
    ChipV2(const ChipV2&) = delete;
    ChipV2& operator=(const ChipV2&) = delete;

    const std::string& Name() const override { return name_; }
    const std::string& Label() const override { return label_; }
    unsigned LineCount() const override { return lines_; }

    std::optional<GpioLineInfo> Info(uint16_t offset) override {
        const LineInfo info(gpiod_chip_get_line_info(chip_, offset));
        if (info.p == nullptr) {
            return std::nullopt;
        }
        const char* name = gpiod_line_info_get_name(info.p);
        const char* consumer = gpiod_line_info_get_consumer(info.p);
        return GpioLineInfo{name != nullptr ? name : "", consumer != nullptr ? consumer : "",
                            gpiod_line_info_is_used(info.p)};
    }

    int Request(std::span<const GpioLineSetting> lines) override {
        for (const GpioLineSetting& line : lines) {
            settings_[line.offset] = line;
        }
        const LineConfig config(Config());
        const RequestConfig request(gpiod_request_config_new());
        if (config.p == nullptr || request.p == nullptr) {
            return errno;
        }
        gpiod_request_config_set_consumer(request.p, kConsumer);
        request_ = gpiod_chip_request_lines(chip_, request.p, config.p);
        if (request_ == nullptr) {
            const int error = errno;
            settings_.clear();
            return error;
        }
        return 0;
    }

    int Set(std::span<const GpioLineSetting> levels) override {
        std::vector<unsigned> offsets;
        std::vector<gpiod_line_value> values;
        for (const GpioLineSetting& level : levels) {
            offsets.push_back(level.offset);
            values.push_back(Value(level.high));
            settings_[level.offset].high = level.high;
        }
        return gpiod_line_request_set_values_subset(request_, offsets.size(), offsets.data(),
                                                    values.data()) != 0
                   ? errno
                   : 0;
    }

    int Direct(const GpioLineSetting& line) override {
        settings_[line.offset] = line;
        const LineConfig config(Config());
        if (config.p == nullptr) {
            return errno;
        }
        return gpiod_line_request_reconfigure_lines(request_, config.p) != 0 ? errno : 0;
    }

    int Get(uint16_t offset) override {
        const gpiod_line_value value = gpiod_line_request_get_value(request_, offset);
        return value == GPIOD_LINE_VALUE_ERROR ? -1 : value == GPIOD_LINE_VALUE_ACTIVE ? 1 : 0;
    }

    void Release() override {
        if (request_ != nullptr) {
            gpiod_line_request_release(request_);
            request_ = nullptr;
        }
        settings_.clear();
    }

private:
    // Every line of the request as it is to be: direction and output level.
    gpiod_line_config* Config() const {
        gpiod_line_config* config = gpiod_line_config_new();
        if (config == nullptr) {
            return nullptr;
        }
        for (const auto& [offset, line] : settings_) {
            const Settings settings(gpiod_line_settings_new());
            const unsigned at = offset;
            if (settings.p == nullptr ||
                gpiod_line_settings_set_direction(settings.p,
                                                  line.output ? GPIOD_LINE_DIRECTION_OUTPUT
                                                              : GPIOD_LINE_DIRECTION_INPUT) != 0 ||
                (line.output &&
                 gpiod_line_settings_set_output_value(settings.p, Value(line.high)) != 0) ||
                gpiod_line_config_add_line_settings(config, &at, 1, settings.p) != 0) {
                const int error = errno;
                gpiod_line_config_free(config);
                errno = error;
                return nullptr;
            }
        }
        return config;
    }

    gpiod_chip* chip_;
    std::string name_;
    std::string label_;
    unsigned lines_;
    gpiod_line_request* request_ = nullptr;
    std::map<uint16_t, GpioLineSetting> settings_;
};

} // namespace

std::unique_ptr<GpioChip> GpioChip::Open(const std::string& path) {
    gpiod_chip* chip = gpiod_chip_open(path.c_str());
    if (chip == nullptr) {
        return nullptr;
    }
    const ChipInfo info(gpiod_chip_get_info(chip));
    if (info.p == nullptr) {
        const int error = errno;
        gpiod_chip_close(chip);
        errno = error;
        return nullptr;
    }
    return std::make_unique<ChipV2>(chip, gpiod_chip_info_get_name(info.p),
                                    gpiod_chip_info_get_label(info.p),
                                    static_cast<unsigned>(gpiod_chip_info_get_num_lines(info.p)));
}

std::string GpioChip::Library() {
    return std::string("libgpiod ") + gpiod_api_version();
}

} // namespace korvex::platform
