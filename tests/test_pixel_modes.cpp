// The pixel kernel, mode by mode: hand-worked fixtures, and a slow per-channel reference that
// works each written pixel out from the rules on random pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixtures.h"
#include "kernels/pixel/pixel_kernel_p.h"

namespace scintara::testing {

using namespace pixel;

namespace {

// Four different bytes, so an untouched pixel, or just its untouched fourth byte, can be
// recognised after a run.
constexpr Bgrs kMarker{0xAA, 0xBB, 0xCC, 0xDD};

void RunMode(TestStore& store, PixelMode mode, std::int32_t level, std::int32_t tint,
             const float* waveTable = nullptr) {
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Level = level;
    store.args.Tint = tint;
    // The table travels as an integer address. Without one the kernel gets 4, which is no usable
    // address, so a RowWave call must pass a table.
    const std::uintptr_t extra = waveTable != nullptr ? reinterpret_cast<std::uintptr_t>(waveTable) : 4;
    PixelKernel(&store.args, kFixedPosX, kFixedPosY, extra);
}

// Deterministic pseudo-random bytes, independent of the engine's generator.
struct Bytes {
    std::uint32_t state;
    std::uint8_t Next() {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and is part of the
        // generator.
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after very short
        // periods.
        return static_cast<std::uint8_t>(state >> 24);
    }
};

void FillRandom(TestStore& store, std::uint32_t seed) {
    Bytes bytes{seed};
    // Fills all three copies in one sweep, so copies 2 and 3 differ and a stray copy between them
    // shows up.
    for (std::uint8_t& b : store.Bytes()) b = bytes.Next();
}

// The slow reference: expected copy 2 from copy 3 and the old copy 2, one pixel and channel at
// a time. tint is the colour value 0x00BBGGRR.
class Reference {
public:
    // out_ starts as the old copy 2, so pixels and fourth bytes that a mode skips keep their
    // expected old values. The object must therefore be built before the kernel runs on the store.
    Reference(TestStore& store, std::int32_t tint) : store_(store), w_(store.Width()), h_(store.Height()) {
        t_[0] = tint >> 16 & 0xFF;  // blue
        t_[1] = tint >> 8 & 0xFF;   // green
        t_[2] = tint & 0xFF;        // red
        for (int y = 1; y <= h_; ++y)
            for (int x = 1; x <= w_; ++x) out_.push_back(store.Get(2, x, y));
    }
    int S(int x, int y, int c) { return store_.Get(3, x, y)[c]; }
    // The cast keeps only the low eight bits, so callers must bring v into 0..255 first.
    void D(int x, int y, int c, int v) { out_[(y - 1) * w_ + (x - 1)][c] = static_cast<std::uint8_t>(v); }
    static int Clamp(int v) { return std::min(255, std::max(0, v)); }

    void Blur(int level) {
        // The divisor is the number of neighbours used: two for levels 1 and 2, otherwise the
        // level itself, so only 1, 2, 4 and 8 make sense here.
        const int k = level == 1 || level == 2 ? 2 : level;
        for (int y = 1; y <= h_; ++y)
            for (int x = 1; x <= w_; ++x) {
                const bool inX = x >= 2 && x <= w_ - 1, inY = y >= 2 && y <= h_ - 1;
                // Level 1 needs only left and right neighbours and so writes the top and bottom
                // rows too; level 2 likewise writes the outer columns. Levels 4 and 8 need a full
                // ring.
                if ((level == 1 && !inX) || (level == 2 && !inY) || (level >= 4 && !(inX && inY))) continue;
                // Blur is the one mode here that also writes the fourth channel.
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const bool used = level == 1   ? (dy == 0 && dx != 0)
                                              : level == 2 ? (dx == 0 && dy != 0)
                                              : level == 4 ? (dx != 0 && dy != 0)
                                                           : (dx != 0 || dy != 0);
                            // Each neighbour is divided before it is added, which can give less
                            // than dividing the sum: 1 and 1 at level 1 give 0, not 1.
                            if (used) sum += S(x + dx, y + dy, c) / k;
                        }
                    // No clamp is needed: the largest sums are 2 * 127 = 254, 4 * 63 = 252 and 8 *
                    // 31 = 248.
                    D(x, y, c, sum);
                }
            }
    }
    void EdgeDetect() {
        // Writing starts at row and column 3, except along a side of exactly three, where it
        // starts at 2; otherwise the range 3..2 would be empty.
        for (int y = h_ == 3 ? 2 : 3; y <= h_ - 1; ++y)
            for (int x = w_ == 3 ? 2 : 3; x <= w_ - 1; ++x)
                for (int c = 0; c < 3; ++c) {
                    // The loop below also subtracts the centre, so 9 leaves a net weight of 8
                    // against the eight neighbours. On a uniform picture everything cancels and
                    // the tint remains.
                    int v = 9 * S(x, y, c) + t_[c];
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) v -= S(x + dx, y + dy, c);
                    D(x, y, c, Clamp(v));
                }
    }
    // The absolute value rules out negative results, so only the upper limit needs a cap.
    void DiagonalEdge() {
        for (int y = 2; y <= h_ - 1; ++y)
            for (int x = 2; x <= w_ - 1; ++x)
                for (int c = 0; c < 3; ++c)
                    D(x, y, c, std::min(255, std::abs(S(x, y, c) - S(x + 1, y + 1, c) - t_[c])));
    }
    void Relief() {
        for (int y = 2; y <= h_ - 1; ++y)
            for (int x = 2; x <= w_ - 1; ++x)
                for (int c = 0; c < 3; ++c) {
                    // The weights add up to zero, so d is 0 on a flat area and only changes along
                    // the rising diagonal show.
                    const int d = S(x, y + 1, c) + 2 * S(x + 1, y + 1, c) - S(x - 1, y, c) + S(x + 1, y, c) -
                                  2 * S(x - 1, y - 1, c) - S(x, y - 1, c);
                    // floor is needed because integer division rounds toward zero: a sum of -1
                    // must give -1 + 50 = 49, not 50.
                    const int v = static_cast<int>(std::floor((S(x, y, c) + d) / 2.0)) + 50;
                    // The two ends differ: a value above 255 is replaced by the tint's channel,
                    // while one below 0 becomes 0.
                    D(x, y, c, v > 255 ? t_[c] : std::max(v, 0));
                }
    }
    void RowWave(const std::vector<float>& table) {
        for (int y = 1; y <= h_; ++y) {
            // nearbyint rounds halves to the even row in the default rounding mode, so 2.5 reads
            // row 2. The row is not checked here; the table must already be clamped to 1..H.
            const int r = static_cast<int>(std::nearbyint(table[y - 1]));
            for (int x = 1; x <= w_; ++x)
                for (int c = 0; c < 3; ++c) D(x, y, c, S(x, r, c));
        }
    }
    void Swirl(int level) {
        const double pi = std::numbers::pi;
        // Levels 1, 2 and 4 turn by a quarter, a half and three quarters; every other level makes
        // a full turn. The angle is narrowed to float before use, and that affects which source
        // pixel the rounding picks.
        const float twist = static_cast<float>(level == 1 ? pi / 2 : level == 2 ? pi : level == 4 ? 1.5 * pi : 2 * pi);
        // The centre uses integer division, so a 9 by 8 picture turns about pixel (4, 4).
        const int cx = w_ / 2, cy = h_ / 2, m = std::max(w_, h_);
        for (int y = 1; y <= h_; ++y)
            for (int x = 1; x <= w_; ++x) {
                const double r = std::sqrt(double(x - cx) * (x - cx) + double(y - cy) * (y - cy));
                // The angle grows linearly with the distance from the centre and would reach the
                // full twist at a distance of m.
                const double theta = twist * r / m;
                const float cs = static_cast<float>(std::cos(theta)), sn = static_cast<float>(std::sin(theta));
                // The centre is added before rounding. With ties going to even, rounding the
                // offset first could pick another pixel: 0.5 + 1 rounds to 2, but 0.5 alone rounds
                // to 0.
                const double sx = std::nearbyint((x - cx) * double(cs) - (y - cy) * double(sn) + cx);
                const double sy = std::nearbyint((x - cx) * double(sn) + (y - cy) * double(cs) + cy);
                // The comparisons are strict, so a source on the outermost row or column counts as
                // outside and gives the tint. A picture with one row or column is thus all tint.
                const bool inside = sx > 1 && sx < w_ && sy > 1 && sy < h_;
                for (int c = 0; c < 3; ++c) D(x, y, c, inside ? S(int(sx), int(sy), c) : t_[c]);
            }
    }
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> bytes;
        for (const Bgrs& p : out_) bytes.insert(bytes.end(), p.begin(), p.end());
        return bytes;
    }

private:
    // Held by reference and read on demand, so the store must outlive this object and copy 3 must
    // not change before the mode method has run.
    TestStore& store_;
    int w_, h_;
    // Blue, green, red, the same order as the channels of a pixel, so one index c serves both.
    int t_[3];
    std::vector<Bgrs> out_;
};

// The wave table worked out independently: entries 1..max(W, H) from index 0.
std::vector<float> WaveTable(int w, int h, int amount) {
    std::vector<float> table;
    // The table is as long as the larger side, although the row wave reads only its first H
    // entries.
    for (int i = 1; i <= std::max(w, h); ++i) {
        // The sum is worked out in double and narrowed once; doing it in float could change the
        // last bit and, near a half, the chosen row.
        float v = static_cast<float>(i + 2.0 * amount * std::sin(i / 5.0));
        // NaN fails every ordered comparison, so it needs its own test to end up at row 1.
        if (std::isnan(v) || v < 1.0f) v = 1.0f;
        if (double(v) > h) v = static_cast<float>(h);
        table.push_back(v);
    }
    return table;
}

struct ReferenceCase {
    const char* name;
    PixelMode mode;
    // Also serves as the wave amount, since the test builds its table from this field.
    int level;
    int width, height;
    std::int32_t tint;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class PixelReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(PixelReference, MatchesSlowFormula) {
    const ReferenceCase& tc = GetParam();
    TestStore store(tc.width, tc.height);
    FillRandom(store, static_cast<std::uint32_t>(tc.width * 977 + tc.height * 31 + tc.level));
    const std::vector<std::uint8_t> pristine = store.Copy(1);
    const std::vector<float> table = WaveTable(tc.width, tc.height, tc.level);
    // The reference takes its snapshot and computes its result before RunMode, because the kernel
    // overwrites copy 2.
    Reference ref(store, tc.tint);
    switch (tc.mode) {
        case PixelMode::Blur: ref.Blur(tc.level); break;
        case PixelMode::EdgeDetect: ref.EdgeDetect(); break;
        case PixelMode::DiagonalEdge: ref.DiagonalEdge(); break;
        case PixelMode::RowWave: ref.RowWave(table); break;
        case PixelMode::Relief: ref.Relief(); break;
        case PixelMode::Swirl: ref.Swirl(tc.level); break;
    }
    const std::vector<std::uint8_t> source = store.Copy(3);
    RunMode(store, tc.mode, tc.level, tc.tint, table.data());
    EXPECT_EQ(store.Copy(2), ref.Bytes());
    // The kernel may write copy 2 only; the source and copy 1 must come through unchanged.
    EXPECT_EQ(store.Copy(3), source);
    EXPECT_EQ(store.Copy(1), pristine);
}

// Each name becomes part of a test name, so it must be unique and hold only letters, digits and
// underscores. The small edge cases cover the start rule: a 4 by 4 picture has just pixel (3, 3)
// written. Level -3 covers the swirl's full turn for unlisted levels.
INSTANTIATE_TEST_SUITE_P(
    Modes, PixelReference,
    ::testing::Values(ReferenceCase{"Blur1", PixelMode::Blur, 1, 21, 9, 0},
                      ReferenceCase{"Blur2", PixelMode::Blur, 2, 21, 9, 0},
                      ReferenceCase{"Blur4", PixelMode::Blur, 4, 21, 9, 0},
                      ReferenceCase{"Blur8", PixelMode::Blur, 8, 21, 9, 0},
                      ReferenceCase{"Blur8Smallest", PixelMode::Blur, 8, 3, 3, 0},
                      ReferenceCase{"Edge", PixelMode::EdgeDetect, 0, 21, 9, Rgb(30, 90, 200)},
                      ReferenceCase{"EdgeThreeWide", PixelMode::EdgeDetect, 0, 3, 7, Rgb(5, 0, 17)},
                      ReferenceCase{"EdgeThreeHigh", PixelMode::EdgeDetect, 0, 7, 3, Rgb(5, 0, 17)},
                      ReferenceCase{"EdgeFourByFour", PixelMode::EdgeDetect, 0, 4, 4, 0},
                      ReferenceCase{"Diagonal", PixelMode::DiagonalEdge, 0, 21, 9, Rgb(0, 60, 255)},
                      ReferenceCase{"Relief", PixelMode::Relief, 0, 21, 9, Rgb(1, 2, 3)},
                      ReferenceCase{"WaveAmount3", PixelMode::RowWave, 3, 5, 40, 0},
                      ReferenceCase{"WaveNegative", PixelMode::RowWave, -7, 5, 40, 0},
                      ReferenceCase{"WaveWide", PixelMode::RowWave, 2, 60, 7, 0},
                      ReferenceCase{"SwirlQuarter", PixelMode::Swirl, 1, 23, 17, Rgb(9, 8, 7)},
                      ReferenceCase{"SwirlHalf", PixelMode::Swirl, 2, 16, 16, Rgb(9, 8, 7)},
                      ReferenceCase{"SwirlThreeQuarter", PixelMode::Swirl, 4, 17, 30, Rgb(9, 8, 7)},
                      ReferenceCase{"SwirlFullAnyLevel", PixelMode::Swirl, -3, 30, 11, Rgb(9, 8, 7)},
                      ReferenceCase{"SwirlManyTilesWide", PixelMode::Swirl, 8, 300, 170, Rgb(9, 8, 7)},
                      ReferenceCase{"SwirlManyTilesTall", PixelMode::Swirl, 2, 171, 290, Rgb(9, 8, 7)},
                      ReferenceCase{"SwirlOneRow", PixelMode::Swirl, 1, 9, 1, Rgb(9, 8, 7)},
                      ReferenceCase{"SwirlOneColumn", PixelMode::Swirl, 1, 1, 9, Rgb(9, 8, 7)}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

TEST(PixelBlur, TruncatesEachNeighbourBeforeAdding) {
    TestStore store(4, 3);
    store.Fill(3, {1, 1, 1, 1});
    store.Fill(2, kMarker);
    RunMode(store, PixelMode::Blur, 1, 0);
    for (int y = 1; y <= 3; ++y) {
        EXPECT_EQ(store.Get(2, 1, y), kMarker);
        // Each 1 / 2 is 0, so the sum is 0; adding first would give 1. Columns 1 and 4 lack a
        // neighbour and keep the marker.
        EXPECT_EQ(store.Get(2, 2, y), (Bgrs{0, 0, 0, 0}));
        EXPECT_EQ(store.Get(2, 3, y), (Bgrs{0, 0, 0, 0}));
        EXPECT_EQ(store.Get(2, 4, y), kMarker);
    }
}

TEST(PixelBlur, EightNeighboursSumTheirEighths) {
    TestStore store(3, 3);
    const std::uint8_t around[8] = {7, 8, 15, 16, 23, 24, 31, 255};  // eighths 0 1 1 2 2 3 3 31
    int i = 0;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) {
            // The centre must not count; its 200 would add 25. Only the chosen branch is
            // evaluated, so i does not advance at the centre and the eight values fall on the
            // eight neighbours.
            const std::uint8_t b = (x == 2 && y == 2) ? 200 : around[i++];
            store.Set(3, x, y, {b, b, b, b});
        }
    RunMode(store, PixelMode::Blur, 8, 0);
    // The eighths add up to 43, whereas dividing the whole sum, 379 / 8, would give 47.
    EXPECT_EQ(store.Get(2, 2, 2), (Bgrs{43, 43, 43, 43}));
}

TEST(PixelBlur, OtherLevelsChangeNothing) {
    for (int level : {0, 3, 5, 16, -1}) {
        TestStore store(6, 5);
        FillRandom(store, 7);
        const std::vector<std::uint8_t> before = store.Copy(2);
        RunMode(store, PixelMode::Blur, level, 0);
        EXPECT_EQ(store.Copy(2), before) << "level " << level;
    }
}

TEST(PixelEdgeDetect, UniformPictureGivesTheTint) {
    for (const std::uint8_t tint : {0, 128}) {
        TestStore store(6, 5);
        store.Fill(3, {90, 40, 250, 7});
        store.Fill(2, kMarker);
        RunMode(store, PixelMode::EdgeDetect, 0, Rgb(tint, tint, tint));
        for (int y = 1; y <= 5; ++y)
            for (int x = 1; x <= 6; ++x) {
                // In a 6 by 5 picture the first two and the last column and row are skipped, which
                // leaves columns 3..5 and rows 3..4.
                const bool written = x >= 3 && x <= 5 && y >= 3 && y <= 4;
                const Bgrs want = written ? Bgrs{tint, tint, tint, kMarker[3]} : kMarker;
                EXPECT_EQ(store.Get(2, x, y), want) << x << "," << y << " tint " << int(tint);
            }
    }
}

TEST(PixelDiagonalEdge, TakesAbsoluteValueAndCaps) {
    TestStore store(3, 3);
    store.Fill(2, kMarker);
    store.Set(3, 2, 2, {10, 10, 200, 0});
    store.Set(3, 3, 3, {200, 200, 10, 0});
    // blue |10 − 200 − 0| = 190, green |10 − 200 − 100| = 290 → 255, red |200 − 10 − 50| = 140.
    RunMode(store, PixelMode::DiagonalEdge, 0, Rgb(50, 100, 0));
    EXPECT_EQ(store.Get(2, 2, 2), (Bgrs{190, 255, 140, kMarker[3]}));
    EXPECT_EQ(store.Get(2, 1, 1), kMarker);
    EXPECT_EQ(store.Get(2, 3, 3), kMarker);
}

TEST(PixelRelief, UniformWhiteGives177) {
    TestStore store(4, 4);
    store.Fill(3, {255, 255, 255, 255});
    RunMode(store, PixelMode::Relief, 0, Rgb(1, 2, 3));
    // The weights cancel on a flat picture, leaving floor(255 / 2) + 50 = 177. The fourth byte
    // stays 0 although the source's is 255.
    EXPECT_EQ(store.Get(2, 2, 2), (Bgrs{177, 177, 177, 0}));
    EXPECT_EQ(store.Get(2, 3, 3), (Bgrs{177, 177, 177, 0}));
    EXPECT_EQ(store.Get(2, 1, 2), (Bgrs{0, 0, 0, 0}));
    EXPECT_EQ(store.Get(2, 4, 3), (Bgrs{0, 0, 0, 0}));
}

TEST(PixelRelief, SettlesEachChannelByItself) {
    // Red: every +weighted neighbour 255 and the −weighted ones 0: (255 + 1020) / 2 + 50 = 687,
    // above 255, so it takes the tint's red. Blue: the mirror image, (0 − 1020) / 2 + 50 < 0 → 0.
    // Green: only the left neighbour is 1, (0 − 1) / 2 rounds down to −1, giving 49.
    TestStore store(3, 3);
    store.Fill(2, kMarker);
    const auto pixel = [](std::uint8_t blue, std::uint8_t green, std::uint8_t red) { return Bgrs{blue, green, red, 0}; };
    store.Set(3, 2, 2, pixel(0, 0, 255));  // centre
    store.Set(3, 2, 3, pixel(0, 0, 255));  // above
    store.Set(3, 3, 3, pixel(0, 0, 255));  // above right
    store.Set(3, 3, 2, pixel(0, 0, 255));  // right
    store.Set(3, 1, 2, pixel(255, 1, 0));  // left
    store.Set(3, 1, 1, pixel(255, 0, 0));  // below left
    store.Set(3, 2, 1, pixel(255, 0, 0));  // below
    // The two corners off the diagonal hold 255 so that giving them any weight by mistake would
    // change the result.
    store.Set(3, 1, 3, pixel(255, 255, 255));  // weight 0
    store.Set(3, 3, 1, pixel(255, 255, 255));  // weight 0
    RunMode(store, PixelMode::Relief, 0, Rgb(77, 66, 55));
    EXPECT_EQ(store.Get(2, 2, 2), (Bgrs{0, 49, 77, kMarker[3]}));
}

TEST(PixelRowWave, AmountZeroCopiesBlueGreenRed) {
    TestStore store(7, 12);
    FillRandom(store, 3);
    const std::vector<float> table = WaveTable(7, 12, 0);
    // Copied before the run, because the expected fourth byte comes from the old copy 2.
    TestStore expected = store;
    RunMode(store, PixelMode::RowWave, 0, 0, table.data());
    for (int y = 1; y <= 12; ++y)
        for (int x = 1; x <= 7; ++x) {
            Bgrs want = expected.Get(3, x, y);
            want[3] = expected.Get(2, x, y)[3];
            EXPECT_EQ(store.Get(2, x, y), want);
        }
}

TEST(PixelRowWave, AmountOneStaysWithinTwoRows) {
    const std::vector<float> table = WaveTable(3, 40, 1);
    EXPECT_EQ(std::nearbyint(table[0]), 1.0f);  // 1 + 2·sin(0.2) ≈ 1.40
    // Twice the sine lies within ±2 of a whole row number, so rounding and clamping cannot move
    // the row further.
    for (int y = 1; y <= 40; ++y) EXPECT_LE(std::abs(std::nearbyint(table[y - 1]) - y), 2.0f) << y;

    TestStore store(3, 40);
    // Blue holds the row number, so a result pixel tells directly which row it was read from.
    store.FillWith(3, [](int x, int y) { return Bgrs{std::uint8_t(y), std::uint8_t(x), 0, 0}; });
    RunMode(store, PixelMode::RowWave, 1, 0, table.data());
    EXPECT_EQ(store.Get(2, 2, 1)[0], 1);
    for (int y = 1; y <= 40; ++y) EXPECT_EQ(store.Get(2, 3, y)[0], std::nearbyint(table[y - 1])) << y;
}

// Sources are kept from one call to the next of the same size and level: calls that change the
// size, the level, the pictures and the tint in turn each still match the reference.
TEST(PixelSwirl, RepeatedCallsTakeEachCallsPicturesAndTint) {
    struct Call {
        int width, height, level;
        std::int32_t tint;
    };
    // Each step changes something a kept source could get wrong: only the tint, then only the
    // level, then width and height swapped, and last a return to the first size and level.
    const Call calls[] = {{40, 30, 2, Rgb(9, 8, 7)}, {40, 30, 2, Rgb(200, 0, 50)}, {40, 30, 4, Rgb(200, 0, 50)},
                          {30, 40, 4, Rgb(1, 2, 3)}, {40, 30, 2, Rgb(9, 8, 7)}};
    std::uint32_t seed = 1;
    for (const Call& call : calls) {
        TestStore store(call.width, call.height);
        // A new seed for each call means a result left over from an earlier picture cannot match.
        FillRandom(store, seed++);
        Reference ref(store, call.tint);
        ref.Swirl(call.level);
        RunMode(store, PixelMode::Swirl, call.level, call.tint);
        EXPECT_EQ(store.Copy(2), ref.Bytes()) << call.width << " x " << call.height << ", level " << call.level;
    }
}

TEST(PixelSwirl, CentreStaysAndBorderSourcesTakeTheTint) {
    TestStore store(9, 8);
    // Each source pixel carries its own coordinates. Red is 100 throughout, so a red of 1 in the
    // result can only come from the tint.
    store.FillWith(3, [](int x, int y) { return Bgrs{std::uint8_t(x), std::uint8_t(y), 100, 0}; });
    store.Fill(2, kMarker);
    RunMode(store, PixelMode::Swirl, 4, Rgb(1, 2, 3));
    // At the centre the distance is 0, so the angle is 0 and the pixel is its own source.
    EXPECT_EQ(store.Get(2, 4, 4), (Bgrs{4, 4, 100, kMarker[3]}));
    int tinted = 0;
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 9; ++x) {
            const Bgrs p = store.Get(2, x, y);
            EXPECT_EQ(p[3], kMarker[3]);
            if (p[2] == 1) {
                EXPECT_EQ(p, (Bgrs{3, 2, 1, kMarker[3]}));
                ++tinted;
            } else {
                // Sources only from columns 2..W−1 and rows 2..H−1.
                EXPECT_GE(p[0], 2);
                EXPECT_LE(p[0], 8);
                EXPECT_GE(p[1], 2);
                EXPECT_LE(p[1], 7);
            }
        }
    // Without this the test would pass even if no source fell outside and the tint was never used.
    EXPECT_GT(tinted, 0);
}

}  // namespace
}  // namespace scintara::testing
