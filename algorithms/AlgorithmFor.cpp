// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where a device row's algorithm name becomes an implementation.
#include "Pic16F62xa.h"
#include "Pic16F81x.h"
#include "Pic16F84a.h"
#include "Pic16F8788.h"
#include "Pic16F87x.h"
#include "Pic16F87xa.h"
#include "Pic16F88x.h"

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
    case Algorithm::Pic16F84a:
        return std::make_unique<Pic16F84a>(device);
    case Algorithm::Pic16F62xa:
        return std::make_unique<Pic16F62xa>(device);
    case Algorithm::Pic16F8788:
        return std::make_unique<Pic16F8788>(device);
    case Algorithm::Pic16F81x:
        return std::make_unique<Pic16F81x>(device);
    case Algorithm::Pic16F88x:
        return std::make_unique<Pic16F88x>(device);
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
