// The thread-count setting and its default.
#include "kernels/threads.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace scintara {

namespace {

// 0 stands for "the default", worked out on first use.
std::atomic<int> chosenCount{0};

// A positive whole number with nothing after it, or 0.
int ParseCount(const char* text) {
    if (text == nullptr) return 0;
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc{} && stop == end && value > 0 ? value : 0;
}

}  // namespace

int AvailableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int cores = CPU_COUNT(&set);
        if (cores > 0) return cores;
    }
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

int DefaultThreadCount() {
    const int fromEnvironment = ParseCount(std::getenv("SCINTARA_THREADS"));
    return fromEnvironment > 0 ? fromEnvironment : AvailableCores();
}

void SetThreadCount(int count) { chosenCount.store(count > 0 ? count : 0, std::memory_order_relaxed); }

int ThreadCount() {
    const int count = chosenCount.load(std::memory_order_relaxed);
    if (count > 0) return count;
    static const int fallback = DefaultThreadCount();
    return fallback;
}

}  // namespace scintara
