// Running one kernel call under several thread counts and comparing the stores it leaves.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "kernels/bands_p.h"
#include "kernels/threads.h"
#include "tests/fixtures.h"

namespace scintara::testing {

// Sets the thread count for one scope and restores the default after it. Within the scope every
// job splits by the size rule alone, so that a call under a count splits as that count allows
// whatever the calls before it measured.
struct ScopedThreadCount {
    explicit ScopedThreadCount(int count) {
        SetThreadCount(count);
        SetMeasuredSplit(false);
    }
    ~ScopedThreadCount() {
        SetMeasuredSplit(true);
        SetThreadCount(0);
    }
};

// 1, 2, 3 and the most this process may use.
inline std::vector<int> ThreadCountsToCompare() {
    std::vector<int> counts{1, 2, 3};
    if (DefaultThreadCount() > 3) counts.push_back(DefaultThreadCount());
    return counts;
}

// Every copy of a store of W x H pseudo-random pixels (the same on every call).
inline TestStore RandomStore(int width, int height) {
    TestStore store(width, height);
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    for (std::uint8_t& byte : store.Bytes()) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        byte = static_cast<std::uint8_t>(state >> 56);
    }
    return store;
}

// Runs `call` on a fresh copy of `start` for each thread count and expects all three copies to
// come out the same as with one thread.
inline void ExpectSameForEveryThreadCount(const TestStore& start, const std::function<void(TestStore&)>& call) {
    std::vector<std::uint8_t> reference;
    for (const int threads : ThreadCountsToCompare()) {
        TestStore store = start;
        store.args.Pixels = store.Bytes().data();
        {
            ScopedThreadCount scope(threads);
            call(store);
        }
        if (reference.empty()) {
            reference = store.Bytes();
            continue;
        }
        const auto mismatch = std::mismatch(reference.begin(), reference.end(), store.Bytes().begin());
        EXPECT_TRUE(mismatch.first == reference.end())
            << threads << " threads differ from 1 at byte " << (mismatch.first - reference.begin());
    }
}

}  // namespace scintara::testing
