// SPDX-License-Identifier: GPL-3.0-or-later
// Korvex's speed figures: runs the benchmarks, prints the table of figures and
// writes it where KORVEX_BENCH_TABLE names.
#include "Figures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korvex::bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    const std::string table = korvex::bench::Table(collector);
    std::fputs(table.c_str(), stdout);
    if (const char* path = std::getenv("KORVEX_BENCH_TABLE")) {
        std::ofstream(path) << table;
    }
    return 0;
}
