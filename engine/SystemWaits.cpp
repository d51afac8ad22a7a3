#include "SystemWaits.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace korvex {

void SpinOneUnit() {
    for (int32_t i = kSpinIterationsPerUnit; i > 0; --i) {
        // The barrier makes the counter opaque to the optimiser, so the loop runs
        // every iteration without turning the counter into a memory access.
#if defined(__GNUC__) || defined(__clang__)
        asm volatile("" : "+r"(i));
#else
        std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
    }
}

void SystemWaits::SpinUnits(int32_t count) {
    for (int32_t unit = 0; unit < count; ++unit) {
        SpinOneUnit();
    }
}

void SystemWaits::SleepMilliseconds(uint32_t ms) {
    // An absolute deadline on the monotonic clock: an early wake-up sleeps again
    // only for what is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::this_thread::sleep_until(deadline);
}

} // namespace korvex
