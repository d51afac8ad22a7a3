// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpioResolution.h"

#include "AdapterFile.h"
#include "DeviceAccess.h"
#include "RaspberryPiHeader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <glob.h>
#include <sys/stat.h>

namespace korvex::platform {

namespace {

constexpr const char* kChipGlob = "/dev/gpiochip*";

bool IsChipName(const std::string& text) {
    const std::string prefix = "gpiochip";
    return text.size() > prefix.size() && text.rfind(prefix, 0) == 0 &&
           text.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

unsigned long ChipNumber(const std::string& path) {
    const std::size_t digits = path.find_first_of("0123456789");
    return digits == std::string::npos ? 0 : std::stoul(path.substr(digits));
}

// "a or b", "a, b or c", each quoted.
std::string Either(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    }
    return text;
}

bool Matches(const GpioChip& chip, const std::string& wanted) {
    return chip.Label() == wanted || chip.Name() == wanted;
}

struct Looked {
    std::vector<std::unique_ptr<GpioChip>> chips; // every chip that could be opened
    std::string refused;                          // the first refusal of one that could not
};

Looked LookAtEveryChip() {
    Looked looked;
    for (const std::string& path : GpioChipPaths()) {
        if (auto chip = GpioChip::Open(path)) {
            looked.chips.push_back(std::move(chip));
        } else if (looked.refused.empty()) {
            looked.refused = GpioOpenRefusal(path, errno);
        }
    }
    return looked;
}

std::string ChipsHere(const Looked& looked) {
    if (looked.chips.empty()) {
        return looked.refused.empty() ? "there is no GPIO chip here (no /dev/gpiochip*)"
                                      : looked.refused;
    }
    std::vector<std::string> listed;
    for (const auto& chip : looked.chips) {
        listed.push_back(chip->Name() + " (" + chip->Label() + ")");
    }
    std::string text = "the chips here are ";
    for (std::size_t i = 0; i < listed.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == listed.size() ? " and " : ", ") + listed[i];
    }
    return text;
}

// The first of `wanted` that a chip here has, as label or name.
std::unique_ptr<GpioChip> TakeFirst(Looked& looked, const std::vector<std::string>& wanted) {
    for (const std::string& w : wanted) {
        for (auto& chip : looked.chips) {
            if (chip && Matches(*chip, w)) {
                return std::move(chip);
            }
        }
    }
    return nullptr;
}

std::string ChipError(const Adapter& adapter, const std::string& what) {
    return "the adapter " + adapter.name + "'s " + what;
}

} // namespace

std::vector<std::string> GpioChipPaths() {
    std::vector<std::string> paths;
    glob_t found{};
    if (::glob(kChipGlob, 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            const std::string path = found.gl_pathv[i];
            struct stat info {};
            if (IsChipName(path.substr(5)) && ::lstat(path.c_str(), &info) == 0 &&
                !S_ISLNK(info.st_mode)) {
                paths.push_back(path);
            }
        }
    }
    ::globfree(&found);
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return ChipNumber(a) < ChipNumber(b);
    });
    return paths;
}

std::string GpioOpenRefusal(const std::string& path, int error) {
    switch (error) {
    case ENOENT:
        return "There is no GPIO chip " + path + ": ls /dev/gpiochip* lists the chips there are.";
    case EACCES:
    case EPERM:
        return AccessAdvice(AccessOf(path), "plugdev",
                            "SUBSYSTEM==\"gpio\", KERNEL==\"gpiochip[0-9]*\", GROUP=\"plugdev\", "
                            "MODE=\"0660\" (korvex-cli's package installs it)");
    case ENOTTY:
        return path + " is not a GPIO chip, or the kernel lacks the GPIO character device's " +
               "interface that " + GpioChip::Library() + " uses.";
    case ENODEV:
        return "The GPIO chip " + path + " is gone (unplugged?), or is not a GPIO chip.";
    default:
        return "Cannot open the GPIO chip " + path + ": " + std::strerror(error) + ".";
    }
}

std::string GpioResolution::ChipText() const {
    return chip ? chip->Name() + " (" + chip->Label() + ")" : std::string();
}

std::string GpioResolution::Place(uint16_t offset) const {
    const std::string line = "line " + std::to_string(offset) + " of " + chip->Name();
    const auto header = RaspberryPiHeaderPin(chip->Label(), offset);
    const std::string name = offset < lines.size() ? lines[offset].name : "";
    if (!name.empty() && name != "-") {
        return name + " (" + line + (header ? ", header pin " + std::to_string(*header) : "") + ")";
    }
    return line + (header ? " (header pin " + std::to_string(*header) + ")" : "");
}

std::vector<std::string> GpioResolution::Found() const {
    std::vector<std::string> found;
    for (Line line : kAllLines) {
        const auto& pin = adapter.Pin(line);
        if (!pin || (line == Line::DataIn && adapter.SharesDataLine())) {
            continue;
        }
        const std::string role = line == Line::DataOut && adapter.SharesDataLine()
                                     ? "data (out and in)"
                                     : std::string(LineLabel(line));
        found.push_back(role + " " + (pin->inverted ? "~" : "") + Place(pin->pin));
    }
    return found;
}

GpioResolution ResolveGpioAdapter(const std::string& chipText, const Adapter& adapter) {
    GpioResolution r;
    r.adapter = adapter;
    const std::vector<std::string>& wanted = adapter.chips;
    if (chipText.empty() && wanted.empty()) {
        r.error = "which GPIO chip? -p gpio:CHIP names it (gpiochip0, its path or its label), or "
                  "the adapter file's chip = LABEL";
        return r;
    }
    std::unique_ptr<GpioChip> chip;
    if (!chipText.empty() && (chipText[0] == '/' || IsChipName(chipText))) {
        const std::string path = chipText[0] == '/' ? chipText : "/dev/" + chipText;
        chip = GpioChip::Open(path);
        if (!chip) {
            r.error = GpioOpenRefusal(path, errno);
            return r;
        }
        if (!wanted.empty() && std::none_of(wanted.begin(), wanted.end(),
                                            [&](const auto& w) { return Matches(*chip, w); })) {
            Looked looked = LookAtEveryChip();
            const auto right = TakeFirst(looked, wanted);
            r.error = chip->Name() + " is labelled " + chip->Label() + ", and " +
                      ChipError(adapter, "lines are on a chip labelled " + Either(wanted)) +
                      (right ? ": that is " + right->Name() + " here (-p gpio finds it)"
                             : ": " + ChipsHere(looked)) +
                      ". Its offsets on another chip would be other pins.";
            return r;
        }
    } else {
        Looked looked = LookAtEveryChip();
        const std::vector<std::string> labels =
            chipText.empty() ? wanted : std::vector<std::string>{chipText};
        chip = TakeFirst(looked, labels);
        if (!chip && looked.chips.empty()) {
            r.error = ChipsHere(looked);
            return r;
        }
        if (!chip) {
            r.error = "no GPIO chip here is labelled " + Either(labels) +
                      (chipText.empty() ? " (" + ChipError(adapter, "chips") + ")" : "") + ": " +
                      ChipsHere(looked);
            return r;
        }
    }
    const unsigned count = chip->LineCount();
    for (unsigned offset = 0; offset < count; ++offset) {
        r.lines.push_back(chip->Info(static_cast<uint16_t>(offset)).value_or(GpioLineInfo{}));
    }
    const std::string on = chip->Name() + " (" + chip->Label() + ")";
    for (Line line : kAllLines) {
        auto& pin = r.adapter.Pin(line);
        if (!pin) {
            continue;
        }
        if (!pin->Resolved()) {
            const auto found = std::find_if(r.lines.begin(), r.lines.end(),
                                            [&](const auto& l) { return l.name == pin->name; });
            if (found == r.lines.end()) {
                std::string hint;
                if (pin->name.rfind("GPIO", 0) == 0 && pin->name.size() > 4 &&
                    pin->name.find_first_not_of("0123456789", 4) == std::string::npos &&
                    std::stoul(pin->name.substr(4)) < count) {
                    const auto n = static_cast<uint16_t>(std::stoul(pin->name.substr(4)));
                    hint = "; line " + std::to_string(n) + " is named " +
                           (r.lines[n].name.empty() ? "nothing" : r.lines[n].name) +
                           " there: give " + LineKey(line) + " = " + std::to_string(n) +
                           " for it by its offset";
                }
                r.error = ChipError(adapter, LineLabel(line)) + " line " + pin->name +
                          " is not on " + on + ": no line there has that name" + hint +
                          " (gpioinfo " + chip->Name() + " lists its lines)";
                return r;
            }
            pin->pin = static_cast<uint16_t>(found - r.lines.begin());
        } else if (pin->pin >= count) {
            r.error = "line " + std::to_string(pin->pin) + " of " + chip->Name() + " (" +
                      LineLabel(line) + ") does not exist: " + chip->Name() + " has " +
                      std::to_string(count) + " lines, 0 to " + std::to_string(count - 1) + ".";
            return r;
        }
    }
    if (const std::string error = AdapterError(r.adapter, PortKind::Gpio); !error.empty()) {
        r.error = ChipError(adapter, "lines on " + on + ": " + error);
        return r;
    }
    r.chip = std::move(chip);
    return r;
}

} // namespace korvex::platform
