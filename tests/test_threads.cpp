// The thread-count setting and the band split behind the kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
    // A null value removes the variable for the scope, while an empty string leaves it present
    // with no text; the tests use both.
    explicit ScopedEnvironment(const char* value) {
        if (const char* old = std::getenv("SCINTARA_THREADS")) {
            // The text is copied because the setenv or unsetenv below may invalidate the pointer
            // that getenv returned.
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
    // Tells a variable that was set to empty text from one that was absent, so the destructor can
    // restore either state.
    bool hadOld_ = false;
};

TEST(ThreadCount, SetCountHoldsUntilResetToTheDefault) {
    SetThreadCount(3);
    EXPECT_EQ(ThreadCount(), 3);
    SetThreadCount(1);
    EXPECT_EQ(ThreadCount(), 1);
    SetThreadCount(0);
    EXPECT_EQ(ThreadCount(), DefaultThreadCount());
    // A negative count acts like zero and resets, so the test also ends with the default in force
    // for whatever runs next.
    SetThreadCount(-4);
    EXPECT_EQ(ThreadCount(), DefaultThreadCount());
}

TEST(ThreadCount, DefaultTakesAPositiveEnvironmentCountElseTheAvailableCores) {
    // Measured with the variable unset, this is the fallback expected for each rejected text in
    // the table. The inner scope ends before the table is used.
    int cores = 0;
    {
        ScopedEnvironment unset(nullptr);
        cores = DefaultThreadCount();
    }
    EXPECT_GE(cores, 1);
    // hardware_concurrency may return 0 when the number is unknown, so the bound is raised to 1 to
    // agree with the check above. The default may be lower than the hardware's count.
    EXPECT_LE(cores, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    // The whole text has to be a number: "4x" gives the fallback, not 4.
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
// Runs one split with a callback that only records its range and thread, then returns the bands in
// item order so that tests can compare neighbours.
std::vector<Band> BandsOf(int count, std::size_t itemPixels, std::size_t minBandPixels, bool fine = false) {
    std::mutex guard;
    std::vector<Band> bands;
    const auto record = [&](int first, int last) {
        // Bands may run at the same time on several threads, and they all append to one vector.
        std::lock_guard lock(guard);
        bands.push_back({first, last, std::this_thread::get_id()});
    };
    if (fine)
        ForEachFineBand(count, itemPixels, minBandPixels, record);
    else
        ForEachBand(count, itemPixels, minBandPixels, record);
    // Bands are recorded in whatever order the threads reach the lock. Reading them here without
    // it relies on the split returning only after its last band has run.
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
            // This is an upper limit only: two items cannot fill 16 threads.
            EXPECT_LE(static_cast<int>(bands.size()), fine ? kBandsPerThread * threads : threads);
            EXPECT_EQ(bands.front().first, 0);
            EXPECT_EQ(bands.back().last, count);
            for (std::size_t i = 0; i < bands.size(); ++i) {
                // No band is empty, and each starts where the one before ended. With the two end
                // checks above, that rules out gaps and overlaps.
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
        // The job has 3000 * 4000 = 12,000,000 pixels, so even 16 bands get 750,000 each and the
        // thread count is what limits the split.
        EXPECT_EQ(BandsOf(3000, 4000, kBandPixels).size(), static_cast<std::size_t>(threads));
        EXPECT_EQ(BandsOf(3000, 4000, kCheapBandPixels).size(), static_cast<std::size_t>(threads));
        EXPECT_EQ(BandsOf(3000, 4000, kBandPixels, true).size(), static_cast<std::size_t>(kBandsPerThread * threads));
    }
    // A fine split never makes more bands than items.
    ScopedThreadCount scope(16);
    // Each item alone has 1,048,576 pixels, so the 20 items are the limit, provided that 16 *
    // kBandsPerThread is at least 20.
    EXPECT_EQ(BandsOf(20, std::size_t{1} << 20, kBandPixels, true).size(), 20u);
}

TEST(ForEachBand, SmallJobsRunWholeOnTheCallingThread) {
    // With 16 threads on offer, a single band must come from the job itself. The first has 650 *
    // 476 = 309,400 pixels; the last is large, but its one item cannot be divided.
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
    // With no items the callback is not called at all, not even with an empty range.
    EXPECT_TRUE(BandsOf(0, 100, kBandPixels).empty());
}

TEST(ForEachBand, OneThreadRunsLargeJobsOnTheCallingThread) {
    // The job is as large as those that split above, so only the thread count keeps it in one
    // band.
    ScopedThreadCount scope(1);
    const std::vector<Band> bands = BandsOf(4000, 3000, kBandPixels);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].thread, std::this_thread::get_id());
}

TEST(SplitLevels, OneTwoFourEightThenTheMostThreads) {
    const std::pair<int, std::vector<int>> cases[] = {
        {1, {1}}, {2, {1, 2}}, {3, {1, 2, 3}}, {4, {1, 2, 4}}, {5, {1, 2, 4, 5}},
        {15, {1, 2, 4, 8, 15}}, {16, {1, 2, 4, 8, 16}}, {200, {1, 2, 4, 8, 16, 32, 64, 200}},
    };
    for (const auto& [most, expected] : cases) {
        std::vector<int> threads;
        for (int level = 0; level < SplitLevelCount(most); ++level) threads.push_back(SplitLevelThreads(level, most));
        EXPECT_EQ(threads, expected) << "up to " << most << " threads";
    }
}

// The measured split, from synthetic histories of earlier calls: a job of 309,400 pixels (the
// viewer's photograph) on up to 15 threads (levels 1, 2, 4, 8, 15), whose size rule gives 1
// band or 4.
constexpr std::size_t kPhotoPixels = 476 * 650;

// A history of `calls` calls whose last ran `last`, with the level times `ns` (1, 2, 4, 8 and
// 15 threads; 0 untimed), each counted on the call before the next one.
SplitHistory History(std::vector<double> ns, std::uint32_t calls, int last) {
    SplitHistory history;
    for (std::size_t level = 0; level < ns.size(); ++level) {
        history.nsPerPixel[level] = ns[level];
        if (ns[level] > 0) history.countedAt[level] = calls - 1;
    }
    history.calls = calls;
    history.lastLevel = static_cast<std::int8_t>(last);
    return history;
}

TEST(ChooseThreads, TimesEveryLevelThenTakesTheFastest) {
    constexpr double kWhole = 0.6;  // ns per pixel: 186 microseconds on the calling thread
    struct Case {
        const char* what;
        SplitHistory history;
        int sizeThreads, maxThreads, threads;
    };
    const Case cases[] = {
        {"first call: the size rule", {}, 4, 15, 4},
        {"first call, size rule whole", {}, 1, 15, 1},
        {"first call, the size rule's 5 taken down to a level", {}, 5, 15, 4},
        {"one thread at most", History({kWhole, 0.1}, 9, 1), 4, 1, 1},
        {"the last call's level again until it is timed", History({}, 1, 2), 4, 15, 4},
        {"then the calling thread alone", History({0, 0, 0.2}, 2, 2), 4, 15, 1},
        {"then the most threads", History({kWhole, 0, 0.2}, 4, 0), 4, 15, 15},
        {"then down from there", History({kWhole, 0, 0.2, 0, 0.15}, 6, 4), 4, 15, 8},
        {"... to two", History({kWhole, 0, 0.2, 0.12, 0.15}, 8, 3), 4, 15, 2},
        {"whole timed at under two bands' worth", History({0.05}, 2, 0), 4, 15, 1},
        {"the fastest: four", History({kWhole, 0.35, 0.2, 0.25, 0.3}, 12, 2), 4, 15, 4},
        {"the fastest: the calling thread", History({0.2, 0.35, 0.3, 0.25, 0.4}, 12, 0), 4, 15, 1},
        {"the last call's level while a tenth slower at most", History({kWhole, 0.35, 0.2, 0.22, 0.3}, 12, 3), 4, 15, 8},
        {"... and the fastest once it is faster still", History({kWhole, 0.35, 0.2, 0.221, 0.3}, 12, 3), 4, 15, 4},
        {"three threads at most: the third level is 3", History({kWhole, 0.35}, 4, 1), 1, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseThreads(c.history, c.sizeThreads, c.maxThreads, kPhotoPixels), c.threads) << c.what;
}

TEST(ChooseThreads, RunsSlowerLevelsAgainOnceTheirTimesAreOld) {
    // Four threads fastest at 0.2 ns per pixel; two within twice that, the rest further. With
    // four other levels, a close one runs again after 4 x 256 calls, a far one after 4 x 2048.
    const auto history = [](std::uint32_t calls, int last, std::uint32_t twoAt, std::uint32_t wholeAt) {
        SplitHistory h = History({0.6, 0.35, 0.2, 0.5, 0.45}, calls, last);
        h.countedAt[1] = twoAt;
        h.countedAt[0] = wholeAt;
        return h;
    };
    struct Case {
        const char* what;
        SplitHistory history;
        int maxThreads, threads;
    };
    const Case cases[] = {
        {"a close level 1023 calls old: not yet", history(2000, 2, 977, 1999), 15, 4},
        {"... 1024 calls old: again", history(2001, 2, 977, 1999), 15, 2},
        {"... its second call, though an older level is due", history(9002, 1, 7977, 0), 15, 2},
        {"a far level 8191 calls old: not yet", history(9000, 2, 8999, 809), 15, 4},
        {"... 8192 calls old: again", history(9001, 2, 8999, 809), 15, 1},
        {"two due: the one counted longer ago", history(9001, 2, 800, 809), 15, 2},
        {"up to four threads, two other levels: a close one after 2 x 256 calls", history(2001, 2, 1489, 1999), 4, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseThreads(c.history, 4, c.maxThreads, kPhotoPixels), c.threads) << c.what;
}

TEST(CountCall, CountsACallOfTheSameLevelAsTheOneBefore) {
    SplitHistory history;
    CountCall(history, 2, 0.3);  // the first call: not counted
    EXPECT_EQ(history.nsPerPixel[2], 0);
    CountCall(history, 2, 0.2);
    EXPECT_EQ(history.nsPerPixel[2], 0.2);
    EXPECT_EQ(history.countedAt[2], 1u);
    CountCall(history, 0, 0.6);  // a switch: not counted
    EXPECT_EQ(history.nsPerPixel[0], 0);
    CountCall(history, 2, 0.1);  // a switch back: not counted either
    EXPECT_EQ(history.nsPerPixel[2], 0.2);
    CountCall(history, 2, 0.1);  // a quarter of the way to the new time
    EXPECT_DOUBLE_EQ(history.nsPerPixel[2], 0.175);
    EXPECT_EQ(history.calls, 5u);
    EXPECT_EQ(history.lastLevel, 2);
}

TEST(CountCall, OneHeldUpCallMovesTheMeanByAQuarterAtMost) {
    SplitHistory history = History({0, 0, 0.2}, 10, 2);
    CountCall(history, 2, 20.0);  // a thread that lost its core for milliseconds
    EXPECT_DOUBLE_EQ(history.nsPerPixel[2], 0.25);
    // A time older than 256 calls is replaced outright: the machine's load may have changed.
    history.countedAt[2] = 0;
    history.calls = 300;
    CountCall(history, 2, 0.9);
    EXPECT_EQ(history.nsPerPixel[2], 0.9);
    EXPECT_EQ(history.countedAt[2], 300u);
}

// A split on fewer threads than the set count runs in an arena of its own: the size rule's four
// threads for the first call of a kind, whose sixteen fine bands no more threads take.
TEST(ForEachBand, AMeasuredSplitRunsOnItsOwnThreadsOnly) {
    ForgetSplitHistory();
    SetThreadCount(8);
    const std::vector<Band> bands = BandsOf(64, 1024, 16384, true);
    SetThreadCount(0);
    ForgetSplitHistory();
    EXPECT_EQ(bands.size(), 16u);
    std::vector<std::thread::id> threads;
    for (const Band& band : bands)
        if (std::find(threads.begin(), threads.end(), band.thread) == threads.end()) threads.push_back(band.thread);
    EXPECT_LE(threads.size(), 4u);
}

// Bands that split work of their own (a tile's call inside a split over tiles) cover all of it,
// on whatever thread counts the inner kind of work measures.
TEST(ForEachBand, BandsInsideBandsCoverEveryItem) {
    ForgetSplitHistory();
    SetThreadCount(8);
    constexpr int kOuter = 64, kInner = 64;
    std::vector<std::atomic<int>> covered(kOuter * kInner);
    for (int call = 0; call < 20; ++call)
        ForEachFineBand(kOuter, std::size_t{1} << 20, kBandPixels, [&](int first, int last) {
            for (int outer = first; outer < last; ++outer)
                ForEachFineBand(kInner, 1024, 16384, [&](int innerFirst, int innerLast) {
                    for (int inner = innerFirst; inner < innerLast; ++inner) ++covered[outer * kInner + inner];
                });
        });
    SetThreadCount(0);
    ForgetSplitHistory();
    for (std::size_t i = 0; i < covered.size(); ++i) ASSERT_EQ(covered[i].load(), 20) << "item " << i;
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
    // whole, and every call after them runs whole: the whole job takes under two bands' worth.
    EXPECT_GT(bandsPerCall[0], 1u);
    for (std::size_t call = 4; call < bandsPerCall.size(); ++call) EXPECT_EQ(bandsPerCall[call], 1u) << "call " << call;
    ForgetSplitHistory();
}

}  // namespace
}  // namespace scintara::testing
