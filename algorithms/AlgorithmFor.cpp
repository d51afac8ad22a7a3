// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where a device row's algorithm name becomes an implementation.
#include "Pic16F87x.h"
#include "Pic16F87xa.h"

#include <array>
#include <memory>

namespace korvex {

namespace {

std::unique_ptr<ProgrammingAlgorithm> Make(const Device& device) {
    switch (device.algorithm) {
    case Algorithm::Pic16F87x:
        return std::make_unique<Pic16F87x>(device);
    case Algorithm::Pic16F87xA:
        return std::make_unique<Pic16F87xa>(device);
    }
    return nullptr;
}

} // namespace

const ProgrammingAlgorithm& AlgorithmFor(const Device& device) {
    static const auto algorithms = [] {
        std::array<std::unique_ptr<ProgrammingAlgorithm>, std::size(kDevices)> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = Make(kDevices[i]);
        }
        return made;
    }();
    return *algorithms.at(static_cast<std::size_t>(&device - kDevices));
}

} // namespace korvex
