// SPDX-License-Identifier: GPL-3.0-or-later
#include "FactoryCalibration.h"

#include "ChipReads.h"
#include "Configuration.h"
#include "HexText.h"
#include "MemoryMap.h"

namespace korvex::jobs {

namespace {

const FactoryCells& CellsOf(const Device& device) {
    return device.family->factory;
}

std::string Bits(const Device& device, uint16_t value) {
    return BitsOf(value, CellsOf(device).configBits);
}

// "RETLW 80H" of a calibration value.
std::string Retlw(uint16_t word) {
    return "RETLW " + HexH(word & 0xFFU, 2);
}

// Why the chip's OSCCAL word cannot be kept, and how to give it.
std::string Refusal(const Device& device, const FactoryValues& read, bool fromFile,
                    const std::optional<LoggedValues>& logged, const std::string& logPath) {
    const uint16_t address = *OsccalAddress(device);
    const uint16_t word = *read.osccal;
    const std::string at = "the OSCCAL word at " + HexH(address);
    std::string why;
    if (word == memory::kBlankWord) {
        why = at + " reads 3FFFH: the factory's oscillator calibration was erased";
    } else if (word == 0 && ProtectionOf(device, read.protectionWord).program) {
        why = "the chip is code protected, so " + at +
              " reads 0000H like the rest of program memory: korvex-cli cannot read the "
              "factory's oscillator calibration to keep it";
    } else {
        why = at + " holds " + HexH(word) + ", which is no calibration value (a RETLW, 34XXH)";
    }
    std::string text = why + (fromFile ? ", and the file has no word at " + HexH(address) : "") +
                       "; nothing was changed. Programming or erasing it now would leave the "
                       "internal oscillator untrimmed. Give the value with --osccal 34XXH: from "
                       "the chip's label, an earlier read (its word at " +
                       HexH(address) + ") or the calibration log " + logPath;
    if (logged && logged->values.osccal &&
        CellsOf(device).IsCalibrationValue(*logged->values.osccal)) {
        // The log's last value may be another chip's: each chip has its own trim.
        text += ", which has " + HexH(*logged->values.osccal) + " for a " + device.name +
                " (device ID " + HexH(logged->values.deviceIdWord) + ") from " + logged->time +
                ": if that was this chip, --osccal " + HexH(*logged->values.osccal) +
                "; another chip's value would trim this one wrong";
    }
    return text;
}

} // namespace

bool HasFactoryValues(const Device& device) {
    return CellsOf(device).Any() || device.calibrationWords > 0;
}

std::optional<uint16_t> OsccalAddress(const Device& device) {
    if (!CellsOf(device).osccal) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(device.programWords - 1U);
}

uint16_t FactoryBitsAt(const Device& device, uint16_t address) {
    return address == memory::ConfigFirst(device) ? CellsOf(device).configBits : 0;
}

FactoryValues ReadFactoryValues(Algorithm& algorithm) {
    const Device& device = algorithm.GetDevice();
    std::vector<CellRead> cells;
    if (const auto osccal = OsccalAddress(device)) {
        cells.push_back({*osccal});
    }
    cells.push_back({memory::DeviceIdAddress(device)});
    cells.push_back({memory::ConfigFirst(device)});
    for (uint16_t i = 0; i < device.calibrationWords; ++i) {
        cells.push_back({memory::CalibrationWord(device, i)});
    }
    const CellsRead read = ReadCells(algorithm, std::move(cells));
    FactoryValues values;
    for (const CellRead& cell : read.cells) {
        if (cell.address == memory::DeviceIdAddress(device)) {
            values.deviceIdWord = cell.value;
        } else if (cell.address == memory::ConfigFirst(device)) {
            values.protectionWord = cell.value;
            if (CellsOf(device).configBits != 0) {
                values.bandgap = static_cast<uint16_t>(cell.value & CellsOf(device).configBits);
            }
        } else if (OsccalAddress(device) == cell.address) {
            values.osccal = cell.value;
        } else {
            values.words.push_back(cell.value);
        }
    }
    return values;
}

FactoryValues FactoryValuesOf(const ChipImage& image) {
    const Device& device = *image.device;
    FactoryValues values;
    values.deviceIdWord = image.Config(memory::DeviceIdAddress(device));
    values.protectionWord = image.Config(memory::ConfigFirst(device));
    if (const auto osccal = OsccalAddress(device)) {
        values.osccal = image.program.at(*osccal);
    }
    if (CellsOf(device).configBits != 0) {
        values.bandgap = static_cast<uint16_t>(values.protectionWord & CellsOf(device).configBits);
    }
    for (uint16_t i = 0; i < device.calibrationWords; ++i) {
        values.words.push_back(image.Config(memory::CalibrationWord(device, i)));
    }
    return values;
}

FactoryPlan PlanFactoryCells(const Device& device, const FactoryValues& read,
                             const OsccalChoice& choice, const DeviceImage& image,
                             const std::optional<LoggedValues>& logged,
                             const std::string& logPath) {
    FactoryPlan plan;
    const FactoryCells& cells = CellsOf(device);
    const bool fromFile = choice.from == OsccalChoice::From::File;
    std::vector<std::string> kept;
    if (const auto address = OsccalAddress(device); address && read.osccal) {
        const auto inFile = image.cells.find(*address);
        const bool fileHasIt = inFile != image.cells.end();
        if (fromFile && fileHasIt) {
            plan.osccal = inFile->second;
            if (!cells.IsCalibrationValue(inFile->second)) {
                plan.notes.push_back("the file's OSCCAL word (" + HexH(*address) + ": " +
                                     HexH(inFile->second) +
                                     ") is no calibration value (a RETLW, 34XXH); it is written "
                                     "all the same, as --osccal file asks");
            }
        } else if (choice.from == OsccalChoice::From::Given) {
            plan.osccal = choice.value;
            plan.notes.push_back("the OSCCAL word " + HexH(*address) + " is written with " +
                                 HexH(choice.value) + " (" + Retlw(choice.value) +
                                 "), as --osccal gives it; the chip held " + HexH(*read.osccal));
        } else if (!cells.IsCalibrationValue(*read.osccal)) {
            plan.refusal = Refusal(device, read, fromFile, logged, logPath);
            return plan;
        } else {
            plan.osccal = *read.osccal;
        }
        if (fileHasIt && !(fromFile || inFile->second == *plan.osccal)) {
            ++plan.fileCellsIgnored;
            plan.notes.push_back("the file's OSCCAL word (" + HexH(*address) + ": " +
                                 HexH(inFile->second) + ") is not written: the chip gets " +
                                 (choice.from == OsccalChoice::From::Given
                                      ? "the value --osccal gives"
                                      : "its own factory value " + HexH(*read.osccal) +
                                            " (--osccal file writes the file's)"));
        }
        kept.push_back("OSCCAL " + HexH(*plan.osccal));
    }
    if (cells.configBits != 0 && read.bandgap) {
        const uint16_t first = memory::ConfigFirst(device);
        const auto inFile = image.cells.find(first);
        const bool fileSetsThem =
            inFile != image.cells.end() && (inFile->second & cells.configBits) != cells.configBits;
        if (fromFile && inFile != image.cells.end()) {
            plan.bandgap = static_cast<uint16_t>(inFile->second & cells.configBits);
        } else {
            plan.bandgap = *read.bandgap;
            if (fileSetsThem && (inFile->second & cells.configBits) != *read.bandgap) {
                plan.notes.push_back("the file's band-gap bits (bits 13:12 of " + HexH(first) +
                                     ": " + Bits(device, inFile->second) +
                                     ") are not written: the chip keeps its own factory bits " +
                                     Bits(device, *read.bandgap) +
                                     " (--osccal file writes the file's)");
            }
            if (choice.from == OsccalChoice::From::Given && *read.bandgap == cells.configBits) {
                plan.notes.push_back("the band-gap bits (bits 13:12 of " + HexH(first) + ") read " +
                                     Bits(device, *read.bandgap) +
                                     ", as an erased chip's do: they are written as they read");
            }
        }
        kept.push_back("band-gap bits " + Bits(device, *plan.bandgap));
    }
    for (std::size_t i = 0; i < read.words.size(); ++i) {
        if (read.words[i] == memory::kBlankWord) {
            plan.notes.push_back("the calibration word " +
                                 HexH(memory::CalibrationWord(device, i)) +
                                 " reads 3FFFH: the factory's value is no longer in the chip");
        }
    }
    if (cells.osccal && image.cells.contains(memory::ConfigFirst(device)) &&
        ProtectionOf(device, image.cells.at(memory::ConfigFirst(device))).program) {
        plan.notes.push_back("once the chip is protected its OSCCAL word reads 0000H like the rest "
                             "of program memory: a later program or erase then takes the value "
                             "from --osccal (the calibration log keeps it)");
    }
    if (!kept.empty()) {
        plan.kept = "the factory's " + kept.front() + (kept.size() > 1 ? " and " + kept[1] : "");
    }
    return plan;
}

std::vector<std::string> DescribeFactoryValues(const Device& device, const FactoryValues& values,
                                               const std::optional<LoggedValues>& logged) {
    std::vector<std::string> lines;
    const FactoryCells& cells = CellsOf(device);
    if (const auto address = OsccalAddress(device); address && values.osccal) {
        const uint16_t word = *values.osccal;
        // A protected chip reads 0000H there: it hides the value, it need not have lost it.
        const bool hidden = word == 0 && ProtectionOf(device, values.protectionWord).program;
        const std::string why = hidden ? "the chip is code protected, so it reads 0000H"
                                : word == memory::kBlankWord ? "erased"
                                                             : "not a RETLW";
        lines.push_back("OSCCAL word " + HexH(*address) + " " + HexH(word) +
                        (cells.IsCalibrationValue(word)
                             ? " (" + Retlw(word) + ": the factory's; korvex-cli keeps it)"
                             : " (no calibration value: " + why +
                                   "; program and erase refuse the chip until --osccal 34XXH "
                                   "gives one)"));
    }
    if (cells.configBits != 0 && values.bandgap) {
        lines.push_back("Band-gap bits " + HexH(memory::ConfigFirst(device)) + " 13:12 " +
                        Bits(device, *values.bandgap) + " (the factory's; korvex-cli keeps them)");
    }
    if (!HasFactoryValues(device)) {
        return lines;
    }
    if (!logged) {
        lines.push_back("Calibration log: nothing logged before for a " + std::string(device.name));
        return lines;
    }
    std::string text = "Calibration log, last before this read (" + logged->time + ", device ID " +
                       HexH(logged->values.deviceIdWord) + "):";
    if (logged->values.osccal) {
        text += " OSCCAL " + HexH(*logged->values.osccal);
    }
    if (logged->values.bandgap) {
        text += " band-gap bits " + Bits(device, *logged->values.bandgap);
    }
    for (std::size_t i = 0; i < logged->values.words.size(); ++i) {
        text +=
            " " + HexH(memory::CalibrationWord(device, i)) + " " + HexH(logged->values.words[i]);
    }
    lines.push_back(text);
    return lines;
}

} // namespace korvex::jobs
