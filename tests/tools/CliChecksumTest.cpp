// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum korvex-cli shows, for one device of every family, with and
// without code protection: `checksum FILE` of a file, the one that `program`
// shows after programming it into the simulated chip, and the one that
// `read` shows of the chip read back are the same.
#include "ChipImage.h"
#include "Configuration.h"
#include "DeviceTable.h"
#include "HexWriter.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <set>

namespace korvex {
namespace {

using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;

const std::string kCli = KORVEX_CLI_PATH;

struct Case {
    const Device* device;
    bool protects;
};

std::vector<Case> OneDeviceOfEveryFamily() {
    std::vector<Case> cases;
    std::set<const Family*> seen;
    for (const Device& device : kDevices) {
        if (seen.insert(device.family).second) {
            cases.push_back({&device, false});
            cases.push_back({&device, true});
        }
    }
    return cases;
}

// A file with a few program words, its ID locations and, protected, the
// family's first "Code protection" setting that protects program memory.
ChipImage FileFor(const Device& device, bool protects) {
    ChipImage image = ChipImage::BlankFor(device);
    const uint32_t last = device.programWords - 1;
    for (uint32_t a : {0U, 1U, 0x40U, last / 2, last - 1}) {
        image.program[a] = static_cast<uint16_t>(0x3000 | ((a * 7) & 0xFFF));
    }
    const uint16_t ids[] = {0x3, 0xC, 0x5, 0x9};
    for (uint16_t i = 0; i < 4; ++i) {
        image.Config(static_cast<uint16_t>(memory::IdFirst(device) + i)) = ids[i];
    }
    for (const Field& field : device.family->fields) {
        if (!protects || std::strcmp(field.name, "Code protection") != 0) {
            continue;
        }
        for (const Setting& s : field.settings) {
            if ((s.effects & setting::kProtectsProgram) != 0) {
                uint16_t& word =
                    image.Config(static_cast<uint16_t>(memory::ConfigFirst(device) + field.word));
                word = static_cast<uint16_t>((word & ~field.mask) | s.value);
                break;
            }
        }
    }
    return image;
}

// The "checksum XXXXH" at the end of a message.
std::string ChecksumIn(const std::string& message) {
    std::smatch m;
    return std::regex_search(message, m, std::regex("checksum ([0-9A-F]{4}H)$")) ? m[1].str()
                                                                                 : "none";
}

class CliChecksum : public ::testing::TestWithParam<Case> {};

TEST_P(CliChecksum, TheFileTheProgrammedChipAndTheChipReadBackAgree) {
    const Device& device = *GetParam().device;
    testing::TempDir dir;
    const std::string file = dir.Path("fw.hex");
    {
        std::ofstream out(file);
        out << WriteInhx32(FileFor(device, GetParam().protects));
    }
    // A state of its own: its log rows and calibration lines are nobody's.
    const std::string cli = "XDG_STATE_HOME=" + Quote(dir.Path("state")) + " " + kCli;
    const std::string named = std::string(" --device ") + device.name;
    const auto summed = RunTool(cli + named + " checksum " + Quote(file));
    ASSERT_EQ(summed.exitCode, 0);
    ASSERT_EQ(summed.lines.size(), 1U);
    const std::string checksum = summed.lines[0];

    const std::string sim = cli + " -p sim:" + Quote(dir.Path("state.hex")) + named;
    const auto programmed = RunToolWithErrors(sim + " program " + Quote(file));
    ASSERT_EQ(programmed.exitCode, 0) << programmed.errLines.back();
    EXPECT_EQ(ChecksumIn(programmed.errLines.back()), checksum) << programmed.errLines.back();

    const auto read = RunToolWithErrors(sim + " read " + Quote(dir.Path("copy.hex")));
    ASSERT_FALSE(read.errLines.empty());
    EXPECT_EQ(ChecksumIn(read.errLines.back()), checksum) << read.errLines.back();
    if (GetParam().protects) {
        EXPECT_NE(read.exitCode, 0) << "a protected chip does not read back whole";
    } else {
        EXPECT_EQ(read.exitCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, CliChecksum, ::testing::ValuesIn(OneDeviceOfEveryFamily()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.device->name) +
                                    (info.param.protects ? "_protected" : "");
                         });

} // namespace
} // namespace korvex
