// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on the kernel stand-in's GPIO chips, for the GPIO tests: a
// machine (the stand-in's own, a Raspberry Pi 4 or 5), a board on its
// header's chip wired as a file of offsets says, and the adapter korvex-cli
// drives, a built-in one's name or a file's text. Whatever libgpiod the build
// found drives them: 1.6 against the stand-in's first interface, 2 against
// its second.
#pragma once

#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace korvex::testing {

inline const std::string kGpioStandIn = KORVEX_STANDIN_PATH;
inline const std::string kGpioCli = KORVEX_CLI_PATH;
inline constexpr bool kLibgpiod2 = KORVEX_GPIO_UAPI == 2;

// A Raspberry Pi's way: data in and out on one line, Vdd through an inverting
// transistor; and one with data in on a line of its own and Vpp inverted.
inline const std::string kOneDataLine = "# a Pi\nclock = 3\ndata-out = 2\ndata-in = 2\nvpp = 4\n"
                                        "vdd = ~17\n";
inline const std::string kTwoDataLines =
    "clock = 11\ndata-out = 9\ndata-in = 10\nvpp = ~22\nvdd = 27\npgm = 5\n";
// The board of the built-in raspberry-pi adapter.
inline const std::string kPiBoard = "vpp = 17\nvdd = 27\nclock = 22\ndata-out = 23\ndata-in = 23\n";

struct GpioSetUp {
    std::string machine{}; // "", "pi4" or "pi5"
    std::string fault{};   // the stand-in's
    std::string board = kOneDataLine;
    std::string adapter = kOneDataLine; // a file's text, or a built-in adapter's name
    std::string port = "gpio:gpiochip0";
};

class GpioBench {
public:
    // korvex-cli as `set` has it, with `arguments` after the port and adapter.
    ToolResult Cli(const std::string& arguments, const GpioSetUp& set = {}) {
        const std::string board = dir.Write("board.conf", set.board);
        const bool named = set.adapter.find('=') == std::string::npos;
        const std::string adapter = named ? set.adapter : dir.Write("adapter.conf", set.adapter);
        return RunToolWithErrors(Environment(set) + " KORVEX_STANDIN_GPIO_ADAPTER='" + board +
                                 "' " + kGpioCli + (set.port.empty() ? "" : " -p " + set.port) +
                                 " --adapter '" + adapter + "' " + arguments);
    }
    // The stand-in's environment, for a command of one's own.
    std::string Environment(const GpioSetUp& set) const {
        return "LD_PRELOAD='" + kGpioStandIn + "' KORVEX_STANDIN_DIR='" + dir.Path("") +
               "' KORVEX_STANDIN_GPIO_MACHINE='" + set.machine + "' KORVEX_STANDIN_FAULT='" +
               set.fault + "' XDG_CONFIG_HOME='" + dir.Path("config") + "'";
    }
    // What the board's chip saw up to the moment korvex-cli gave its lines back.
    std::vector<std::string> SeenUntilRelease(const std::string& chip = "gpiochip0") const {
        std::vector<std::string> seen = SplitLines(Slurp(dir.Path(chip + ".lines")));
        seen.erase(std::find(seen.begin(), seen.end(), "release"), seen.end());
        return seen;
    }
    // What korvex-cli asked of the board's chip: "requests", "sets", "configs",
    // "gets", and the "clocks" the target saw.
    std::map<std::string, long> Ioctls(const std::string& chip = "gpiochip0") const {
        std::map<std::string, long> counts;
        std::istringstream in(Slurp(dir.Path(chip + ".ioctls")));
        std::string name;
        long count = 0;
        while (in >> name >> count) {
            counts[name] = count;
        }
        return counts;
    }
    TempDir dir;
};

inline bool Says(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

} // namespace korvex::testing
