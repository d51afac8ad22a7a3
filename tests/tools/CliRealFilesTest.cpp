// SPDX-License-Identifier: GPL-3.0-or-later
// Real files as toolchains write them: a CCS-style file, with the comment
// lines CCS writes after the end record, programs and verifies on a PIC16F877,
// and says once what it passed over; a record after those lines is still an
// error that leaves the chip as it was.
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace korvex {
namespace {

using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;
using testing::Slurp;
using Lines = std::vector<std::string>;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kCcs = std::string(KORVEX_FIXTURES_DIR) + "/ccs877-inhx8m.hex";

std::string PassedOver(const std::string& file) {
    return "korvex-cli: note: " + file +
           ": 2 lines of text after the end-of-file record, not records, passed over (the "
           "first: line 5, \";PIC16F877\")";
}

class CcsFile : public ::testing::TestWithParam<const char*> {
protected:
    CcsFile() { EXPECT_EQ(RunTool(kCli + " -q" + Chip() + " erase").exitCode, 0); }
    std::string Chip() const {
        return " -p sim:" + Quote(dir.Path("chip.hex")) + " --device PIC16F877";
    }
    testing::TempDir dir;
};

// With the device given and found by its ID alike.
TEST_P(CcsFile, ProgramsAndVerifiesOnAPic16F877) {
    const std::string device = GetParam();
    const std::string chip = " -p sim:" + Quote(dir.Path("chip.hex")) + " --device " + device;
    const std::size_t words = testing::ReferenceWords(kCcs).size();
    const auto programmed = RunToolWithErrors(kCli + chip + " program " + Quote(kCcs));
    EXPECT_EQ(programmed.exitCode, 0);
    const auto summed = RunTool(kCli + " --device PIC16F877 checksum " + Quote(kCcs));
    ASSERT_EQ(summed.lines.size(), 1U);
    const std::string checksum = "; checksum " + summed.lines[0];
    EXPECT_EQ(programmed.errLines,
              (Lines{PassedOver(kCcs), "korvex-cli: programmed " + std::to_string(words) +
                                           " words and verified them; the data EEPROM was erased" +
                                           checksum}));
    const auto verified = RunToolWithErrors(kCli + chip + " verify " + Quote(kCcs));
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_EQ(verified.errLines,
              (Lines{PassedOver(kCcs),
                     "korvex-cli: verified " + std::to_string(words) + " words" + checksum}));
    // The chip holds the file's words, as an independent reader finds them in both.
    const std::string copy = dir.Path("copy.hex");
    ASSERT_EQ(RunTool(kCli + chip + " -q read " + Quote(copy)).exitCode, 0);
    std::map<uint32_t, uint16_t> read = testing::ReferenceWords(copy);
    for (const auto& [address, word] : testing::ReferenceWords(kCcs)) {
        EXPECT_EQ(read[address], word & 0x3FFF) << std::hex << address;
    }
    // --json: the note among the notes, and on standard error all the same.
    const auto json = RunToolWithErrors(kCli + chip + " --json verify " + Quote(kCcs));
    ASSERT_EQ(json.lines.size(), 1U);
    const auto report = nlohmann::json::parse(json.lines[0]);
    EXPECT_EQ(report["outcome"], "success");
    ASSERT_EQ(report["notes"].size(), 1U);
    EXPECT_EQ("korvex-cli: note: " + report["notes"][0].get<std::string>(), PassedOver(kCcs));
    EXPECT_EQ(json.errLines, verified.errLines);
}

INSTANTIATE_TEST_SUITE_P(DeviceGivenOrFound, CcsFile, ::testing::Values("PIC16F877", "auto"));

TEST_F(CcsFile, ARecordAfterTheCommentLinesIsStillAnError) {
    const std::string before = Slurp(dir.Path("chip.hex"));
    const std::string file = dir.Write("two.hex", Slurp(kCcs) + ":0400000001020304F2\r\n");
    const auto result = RunToolWithErrors(kCli + Chip() + " program " + Quote(file));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.errLines,
              (Lines{"korvex-cli: " + file + ": line 7: a record after the end-of-file record"}));
    EXPECT_EQ(Slurp(dir.Path("chip.hex")), before);
}

} // namespace
} // namespace korvex
