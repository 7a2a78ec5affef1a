// The thread-count setting and the band split behind the kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kernels/bands_p.h"
#include "kernels/threads.h"
#include "tests/thread_counts.h"

namespace scintara::testing {
namespace {

// Sets SCINTARA_THREADS for one scope, then restores what it was.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const char* value) {
        if (const char* old = std::getenv("SCINTARA_THREADS")) {
            old_ = old;
            hadOld_ = true;
        }
        if (value != nullptr)
            setenv("SCINTARA_THREADS", value, 1);
        else
            unsetenv("SCINTARA_THREADS");
    }
    ~ScopedEnvironment() {
        if (hadOld_)
            setenv("SCINTARA_THREADS", old_.c_str(), 1);
        else
            unsetenv("SCINTARA_THREADS");
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

TEST(ThreadCount, SetCountHoldsUntilResetToTheDefault) {
    SetThreadCount(3);
    EXPECT_EQ(ThreadCount(), 3);
    SetThreadCount(1);
    EXPECT_EQ(ThreadCount(), 1);
    SetThreadCount(0);
    EXPECT_EQ(ThreadCount(), DefaultThreadCount());
    SetThreadCount(-4);
    EXPECT_EQ(ThreadCount(), DefaultThreadCount());
}

TEST(ThreadCount, DefaultTakesAPositiveEnvironmentCountElseTheAvailableCores) {
    int cores = 0;
    {
        ScopedEnvironment unset(nullptr);
        cores = DefaultThreadCount();
    }
    EXPECT_GE(cores, 1);
    EXPECT_LE(cores, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    const std::pair<const char*, int> cases[] = {
        {"5", 5}, {"1", 1}, {"64", 64}, {"0", cores}, {"-2", cores}, {"4x", cores}, {"", cores}, {"two", cores},
    };
    for (const auto& [text, expected] : cases) {
        ScopedEnvironment set(text);
        EXPECT_EQ(DefaultThreadCount(), expected) << "SCINTARA_THREADS=\"" << text << '"';
    }
}

// Every band ForEachBand (or, with `fine`, ForEachFineBand) ran, with the thread that ran it.
struct Band {
    int first, last;
    std::thread::id thread;
};
std::vector<Band> BandsOf(int count, std::size_t itemPixels, std::size_t minBandPixels, bool fine = false) {
    std::mutex guard;
    std::vector<Band> bands;
    const auto record = [&](int first, int last) {
        std::lock_guard lock(guard);
        bands.push_back({first, last, std::this_thread::get_id()});
    };
    if (fine)
        ForEachFineBand(count, itemPixels, minBandPixels, record);
    else
        ForEachBand(count, itemPixels, minBandPixels, record);
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.first < b.first; });
    return bands;
}

TEST(ForEachBand, BandsCoverEveryItemOnceForEveryThreadCount) {
    const std::pair<int, std::size_t> jobs[] = {{2, kBandPixels}, {3, kBandPixels}, {997, 1031}, {4000, 3000}};
    for (const bool fine : {false, true})
    for (const int threads : {1, 2, 3, 4, 7, 16}) {
        ScopedThreadCount scope(threads);
        for (const auto& [count, itemPixels] : jobs) {
            const std::vector<Band> bands = BandsOf(count, itemPixels, kBandPixels, fine);
            ASSERT_FALSE(bands.empty());
            EXPECT_LE(static_cast<int>(bands.size()), fine ? kBandsPerThread * threads : threads);
            EXPECT_EQ(bands.front().first, 0);
            EXPECT_EQ(bands.back().last, count);
            for (std::size_t i = 0; i < bands.size(); ++i) {
                EXPECT_LT(bands[i].first, bands[i].last);
                if (i > 0) {
                    EXPECT_EQ(bands[i].first, bands[i - 1].last) << threads << " threads, " << count << " items";
                }
            }
        }
    }
}

TEST(ForEachBand, LargeJobsSplitIntoBandsPerThread) {
    for (const int threads : {2, 3, 16}) {
        ScopedThreadCount scope(threads);
        EXPECT_EQ(BandsOf(3000, 4000, kBandPixels).size(), static_cast<std::size_t>(threads));
        EXPECT_EQ(BandsOf(3000, 4000, kCheapBandPixels).size(), static_cast<std::size_t>(threads));
        EXPECT_EQ(BandsOf(3000, 4000, kBandPixels, true).size(), static_cast<std::size_t>(kBandsPerThread * threads));
    }
    // A fine split never makes more bands than items.
    ScopedThreadCount scope(16);
    EXPECT_EQ(BandsOf(20, std::size_t{1} << 20, kBandPixels, true).size(), 20u);
}

TEST(ForEachBand, SmallJobsRunWholeOnTheCallingThread) {
    ScopedThreadCount scope(16);
    // A palette call on the viewer's 476 x 650 photograph, and a job of exactly one band.
    for (const bool fine : {false, true})
    for (const auto& [count, itemPixels, minBand] : {std::tuple{650, std::size_t{476}, kCheapBandPixels},
                                                     std::tuple{256, std::size_t{256}, kBandPixels},
                                                     std::tuple{1, std::size_t{1} << 24, kBandPixels}}) {
        const std::vector<Band> bands = BandsOf(count, itemPixels, minBand, fine);
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_EQ(bands[0].first, 0);
        EXPECT_EQ(bands[0].last, count);
        EXPECT_EQ(bands[0].thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(BandsOf(0, 100, kBandPixels).empty());
}

TEST(ForEachBand, OneThreadRunsLargeJobsOnTheCallingThread) {
    ScopedThreadCount scope(1);
    const std::vector<Band> bands = BandsOf(4000, 3000, kBandPixels);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].thread, std::this_thread::get_id());
}

// The measured split, from the histories of earlier calls: a job of 309,400 pixels (the viewer's
// photograph) on up to 15 bands, whose size rule gives 1 band or 4.
TEST(ChooseBands, LearnsEachChoiceThenTakesTheFaster) {
    constexpr std::size_t kPixels = 476 * 650;
    constexpr double kSlow = 0.6, kFast = 0.2;  // ns per pixel: 186 and 62 microseconds
    struct Case {
        const char* what;
        SplitHistory history;
        int sizeBands, maxBands, bands;
    };
    const Case cases[] = {
        {"first call: the size rule", {}, 4, 15, 4},
        {"first call, size rule whole", {}, 1, 15, 1},
        {"one band at most", {kSlow, kFast, 9, 1}, 4, 1, 1},
        {"split timed, whole not yet", {0, kFast, 2, 1}, 4, 15, 1},
        {"whole timed, split not yet: bands of 10 us", {kSlow, 0, 2, 0}, 1, 15, 15},
        {"whole timed, split not yet: the size rule's bands", {kSlow, 0, 2, 0}, 4, 15, 4},
        {"whole timed at under two bands' worth", {0.05, 0, 2, 0}, 4, 15, 1},
        {"split faster", {kSlow, kFast, 10, 1}, 4, 15, 4},
        {"whole faster", {kFast, kSlow, 10, 0}, 4, 15, 1},
        {"split faster by under 2x: whole for the last two calls of 256", {kSlow, 0.4, 254, 1}, 4, 15, 1},
        {"... and the split again after them", {kSlow, 0.4, 256, 0}, 4, 15, 4},
        {"split faster by 3x: whole for the last two calls of 2048 only", {kSlow, kFast, 254, 1}, 4, 15, 4},
        {"... there", {kSlow, kFast, 2046, 1}, 4, 15, 1},
        {"whole faster by 3x: split for the last two calls of 2048", {kFast, kSlow, 2047, 1}, 4, 15, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseBands(c.history, c.sizeBands, c.maxBands, kPixels), c.bands) << c.what;
}

// A kind of work that the size rule splits but that takes the calling thread well under one
// band's worth of time settles there once both choices have been timed.
TEST(ForEachBand, MeasuredSplitSettlesOnTheCallingThreadForQuickWork) {
    ForgetSplitHistory();
    SetThreadCount(8);  // more bands than the size rule's four, on any machine
    std::vector<std::size_t> bandsPerCall;
    for (int call = 0; call < 12; ++call) {
        std::mutex guard;
        std::size_t bands = 0;
        ForEachBand(64, 1024, 16384, [&](int, int) {
            std::lock_guard lock(guard);
            ++bands;
        });
        bandsPerCall.push_back(bands);
    }
    SetThreadCount(0);
    // The size rule splits the first two calls (the first is not counted), the next two run
    // whole, and every call after them runs whole.
    EXPECT_GT(bandsPerCall[0], 1u);
    for (std::size_t call = 4; call < bandsPerCall.size(); ++call) EXPECT_EQ(bandsPerCall[call], 1u) << "call " << call;
    ForgetSplitHistory();
}

}  // namespace
}  // namespace scintara::testing
