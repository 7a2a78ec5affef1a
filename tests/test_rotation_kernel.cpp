// The rotation kernel: hand-worked fixtures, every path against the slow definition, and the
// paths against each other byte for byte.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernels/rotation/rotation_paths_p.h"
#include "tests/cpu_paths.h"
#include "tests/fixtures.h"
#include "tests/test_rotation_oracle.h"
#include "tests/thread_counts.h"

namespace scintara::testing {

using namespace rotation;

namespace {

constexpr Bgrs kTintBytes{0x30, 0x20, 0x10, 0};  // blue, green, red of Rgb(0x10, 0x20, 0x30)
constexpr std::int32_t kTint = Rgb(0x10, 0x20, 0x30);

// Random bytes in all three copies, so that reading the wrong copy or losing a spare byte shows.
void FillRandom(TestStore& store, unsigned seed) {
    std::mt19937 random(seed);
    for (std::uint8_t& b : store.Bytes()) b = static_cast<std::uint8_t>(random());
}

void Rotate(TestStore& store, RotateMode mode, std::int32_t extra, float posX, float posY,
            const RotatePaths& paths = RotatePathsFor(BestPath())) {
    store.args.Mode = static_cast<std::int32_t>(mode);
    store.args.Tint = kTint;
    RotateWithPaths(&store.args, FloatBits(posX), FloatBits(posY),
                    static_cast<std::uint32_t>(extra), paths);
}

// The colour bytes of a pixel, with the spare byte of `spareFrom`.
Bgrs WithSpare(Bgrs colour, Bgrs spareFrom) { return {colour[0], colour[1], colour[2], spareFrom[3]}; }

// The 2 x 2 block of copy 1 whose base is (x, y): base, right, above, above right.
void SetPristineBlock(TestStore& store, int x, int y, Bgrs p00, Bgrs p10, Bgrs p01, Bgrs p11) {
    store.Set(1, x, y, p00);
    store.Set(1, x + 1, y, p10);
    store.Set(1, x, y + 1, p01);
    store.Set(1, x + 1, y + 1, p11);
}

// A table of spans to test, by name: the plain one, then every vector table the processor runs.
struct NamedPaths {
    std::string name;
    const RotatePaths* paths;
};
void PrintTo(const NamedPaths& table, std::ostream* out) { *out << table.name; }

std::vector<NamedPaths> TablesOfThisProcessor() {
    std::vector<NamedPaths> tables;
    for (CpuPath path : PathsOfThisProcessor()) tables.push_back({PathName(path), &RotatePathsFor(path)});
    return tables;
}

class RotationPaths : public ::testing::TestWithParam<NamedPaths> {
protected:
    const RotatePaths& Paths() const { return *GetParam().paths; }
};

INSTANTIATE_TEST_SUITE_P(Each, RotationPaths, ::testing::ValuesIn(TablesOfThisProcessor()),
                         [](const auto& info) { return info.param.name; });

// A whole turn either way (Extra 720 or 0) copies the source's colour bytes; the source is the
// backup in mode 0 and the pristine copy in mode 2.
TEST_P(RotationPaths, WholeTurnNearestCopiesTheSource) {
    for (const auto& [mode, copy] : {std::pair{RotateMode::NearestFromBackup, 3},
                                     std::pair{RotateMode::NearestFromPristine, 1}}) {
        for (const std::int32_t extra : {720, 0}) {
            TestStore store(7, 5);
            FillRandom(store, 1);
            TestStore before = store;
            Rotate(store, mode, extra, 3, 2, Paths());
            for (int y = 1; y <= 5; ++y)
                for (int x = 1; x <= 7; ++x)
                    ASSERT_EQ(store.Get(2, x, y), WithSpare(before.Get(copy, x, y), before.Get(2, x, y)))
                        << "extra " << extra << " at " << x << "," << y;
        }
    }
}

// Smooth, whole turn, even size: u - 0.5 is a tie, so column 1 and row 1 round down to base 0
// and column W and row H round up to base W and H: those take the tint, the rest is unchanged
// (fraction 0 or 1 picks one corner exactly).
TEST_P(RotationPaths, WholeTurnSmoothTintsTheBorder) {
    TestStore store(6, 4);
    FillRandom(store, 2);
    Rotate(store, RotateMode::SmoothFromPristine, 720, 3, 2, Paths());
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 6; ++x) {
            const bool border = x == 1 || y == 1 || x == 6 || y == 4;
            const Bgrs colour = border ? kTintBytes : store.Get(1, x, y);
            ASSERT_EQ(store.Get(2, x, y), WithSpare(colour, store.Get(2, x, y))) << x << "," << y;
        }
}

// Half a turn about the default centre of a 4 x 4 picture (2, 2): (x, y) reads (4 - x, 4 - y),
// and column 4 and row 4 read column 0 or row 0, outside.
TEST_P(RotationPaths, HalfTurnAboutTheDefaultCentreMirrorsBothAxes) {
    TestStore store(4, 4);
    FillRandom(store, 3);
    Rotate(store, RotateMode::NearestFromBackup, 540, 2, 2, Paths());
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 4; ++x) {
            const Bgrs colour = x == 4 || y == 4 ? kTintBytes : store.Get(3, 4 - x, 4 - y);
            ASSERT_EQ(store.Get(2, x, y), WithSpare(colour, store.Get(2, x, y))) << x << "," << y;
        }
}

// Half a turn about (2.25, 2 - 0.75 = 1.25 from the bottom) of a 4 x 2 picture: target (1, 1)
// sits at u = 3.5, v = 1.5, so the base pixel is (3, 1) with fractions 0.5 and 0.5.
// blue 1 2 / 1 2: a = b = 1.5, a tie that rounds to 2; green 2 3 / 2 3: 2.5 rounds to 2;
// red 10 21 / 30 40: a = 15.5, b = 35, 15.5 + 19.5 * 0.5 = 25.25 gives 25.
// Target (4, 1) has base column 0, and every target of row 2 base row 0: the tint.
TEST_P(RotationPaths, BilinearBlendRoundsTiesToEven) {
    TestStore store(4, 2);
    store.Fill(1, {99, 99, 99, 0});
    SetPristineBlock(store, 3, 1, {1, 2, 10, 0}, {2, 3, 21, 0}, {1, 2, 30, 0}, {2, 3, 40, 0});
    store.Fill(2, {0, 0, 0, 0xAB});
    Rotate(store, RotateMode::SmoothFromPristine, 540, 2.25f, 0.75f, Paths());
    EXPECT_EQ(store.Get(2, 1, 1), (Bgrs{2, 2, 25, 0xAB}));
    EXPECT_EQ(store.Get(2, 4, 1), WithSpare(kTintBytes, {0, 0, 0, 0xAB}));
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(store.Get(2, x, 2), WithSpare(kTintBytes, {0, 0, 0, 0xAB}));
}

// A blend just above a tie, closer to it than float32 arithmetic resolves. Half a turn about
// (2.25 + 2^-22, 2.25 + 2^-22) of an 8 x 4 picture: target (1, 1) sits at u = v = 3.5 + 2^-21,
// so the base is (3, 3) with fx = fy = 0.5 + e, e = 2^-21. With p00 = p11 = 255 and
// p10 = p01 = 2 in every channel, a = 128.5 - 253e, b = 128.5 + 253e and the blend is
// a + (b - a) fy = 128.5 + 506e^2, above the tie: 129. Blends in float32 land on 128.5 itself,
// which would round to 128. The rest of the picture is checked against the slow definition.
TEST_P(RotationPaths, BilinearBlendJustAboveATieRoundsUp) {
    TestStore store(8, 4);
    store.Fill(1, {0, 0, 0, 0});
    SetPristineBlock(store, 3, 3, {255, 255, 255, 0}, {2, 2, 2, 0}, {2, 2, 2, 0}, {255, 255, 255, 0});
    store.Fill(2, {0, 0, 0, 0x5A});
    const std::vector<std::uint8_t> before = store.Copy(2);
    const float centreX = 2.25f + 0x1p-22f, centreY = 4 - centreX;  // row 2.25 + 2^-22 from the bottom
    Rotate(store, RotateMode::SmoothFromPristine, 540, centreX, centreY, Paths());
    EXPECT_EQ(store.Get(2, 1, 1), (Bgrs{129, 129, 129, 0x5A}));
    const RotationCase k{8, 4, true, 540, centreX, centreY, kTint};
    EXPECT_EQ(store.Copy(2), ExpectedRotation(k, store.Copy(1), before));
}

// Half a turn about a centre a quarter past whole numbers puts every source position on a half:
// fx = fy = 0.5 throughout, so on random bytes a quarter of all channels are exact ties.
TEST_P(RotationPaths, BilinearExactTiesThroughout) {
    TestStore store(64, 40);
    FillRandom(store, 5);
    const std::vector<std::uint8_t> before = store.Copy(2);
    Rotate(store, RotateMode::SmoothFromBackup, 540, 30.25f, 40 - 18.25f, Paths());
    const RotationCase k{64, 40, true, 540, 30.25f, 40 - 18.25f, kTint};
    EXPECT_EQ(store.Copy(2), ExpectedRotation(k, store.Copy(3), before));
}

// Every mode against the slow definition, over sizes (1 x 1 and thin ones included), angles and
// centres far outside (about the ends of the 32-bit range and past them), fractional or not a
// number. Run under the sanitizers, this also shows
// that no case reads or writes outside the copies.
TEST_P(RotationPaths, MatchesTheDefinition) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Size { int w, h; };
    struct Centre { float x, y; };
    const Size sizes[] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {8, 2}, {9, 7}, {23, 11}};
    const std::int32_t extras[] = {390, 450, 315, 361, 360 - 123, 32767, -32408, 0};
    const Centre centres[] = {{-1, -1}, {10.5f, 3.25f}, {4, 3}, {1e6f, -1e6f}, {2147483520.0f, -2147483648.0f},
                              {-2147483648.0f, 2147483648.0f}, {3e38f, -3e38f}, {inf, 2}, {2, nan}};
    int cases = 0;
    for (const Size size : sizes)
        for (const std::int32_t extra : extras)
            for (const Centre centre : centres)
                for (int mode = 0; mode < 4; ++mode) {
                    TestStore store(size.w, size.h);
                    FillRandom(store, static_cast<unsigned>(++cases));
                    const std::vector<std::uint8_t> before = store.Copy(2);
                    Rotate(store, static_cast<RotateMode>(mode), extra, centre.x, centre.y, Paths());
                    const RotationCase k{size.w, size.h, (mode & 1) != 0, extra, centre.x, centre.y, kTint};
                    ASSERT_EQ(store.Copy(2), ExpectedRotation(k, store.Copy(mode >= 2 ? 1 : 3), before))
                        << size.w << "x" << size.h << " mode " << mode << " extra " << extra
                        << " centre " << centre.x << "," << centre.y;
                }
}

// Every vector table against the plain one: a picture wider than a tile (so that rows end in
// a short group), many angles and centres; then, on narrow and odd pictures, the named angles
// with fractional, picture-edge and far-out centres. All three copies are compared, so a lost
// spare byte or a write past the row shows.
TEST(RotationPathAgreement, VectorTablesGiveThePlainBytes) {
    for (const NamedPaths& table : TablesOfThisProcessor()) {
        if (table.paths == &PlainRotatePaths()) continue;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> centre(-40.0f, 340.0f);
        TestStore plain(301, 203), vector(301, 203);
        FillRandom(plain, 11);
        for (int angle = -360; angle <= 360; angle += 7) {
            const float x = centre(random), y = centre(random);
            for (int mode = 0; mode < 4; ++mode) {
                vector.Bytes() = plain.Bytes();
                Rotate(plain, static_cast<RotateMode>(mode), angle + 360, x, y, PlainRotatePaths());
                Rotate(vector, static_cast<RotateMode>(mode), angle + 360, x, y, *table.paths);
                ASSERT_EQ(plain.Bytes(), vector.Bytes()) << table.name << " angle " << angle << " mode " << mode;
            }
        }
        struct Size { int w, h; };
        struct Centre { float x, y; };
        const Size sizes[] = {{1, 37}, {2, 19}, {15, 9}, {17, 3}, {33, 31}, {47, 2}};
        const int angles[] = {0, 90, 180, 360, -1, 30, 45, 89, 271};
        const Centre centres[] = {{0.5f, 0.5f}, {7.25f, 3.75f}, {16, 1}, {-300.5f, 12}, {5e4f, -7e4f}};
        for (const Size size : sizes)
            for (const int angle : angles)
                for (const Centre c : centres)
                    for (int mode = 0; mode < 4; ++mode) {
                        TestStore p(size.w, size.h), v(size.w, size.h);
                        FillRandom(p, static_cast<unsigned>(size.w * 1000 + angle + 500));
                        v.Bytes() = p.Bytes();
                        Rotate(p, static_cast<RotateMode>(mode), angle + 360, c.x, c.y, PlainRotatePaths());
                        Rotate(v, static_cast<RotateMode>(mode), angle + 360, c.x, c.y, *table.paths);
                        ASSERT_EQ(p.Bytes(), v.Bytes()) << table.name << " " << size.w << "x" << size.h << " angle "
                                                        << angle << " centre " << c.x << "," << c.y << " mode " << mode;
                    }
    }
}

// Rectangles of a canvas narrower than a vector group, away from the canvas's left edge: every
// table writes the plain table's bytes inside the rectangle and nothing beside it, in a target
// plane that is a window of a larger buffer.
TEST(RotationPathAgreement, NarrowRectanglesOfACanvasKeepTheirNeighbours) {
    constexpr int kW = 60, kH = 40, kLeft = 20, kBottom = 10, kRows = 15;
    std::vector<std::uint8_t> source(4 * kW * kH);
    std::mt19937 random(5);
    for (std::uint8_t& b : source) b = static_cast<std::uint8_t>(random());
    const auto run = [&](const RotatePaths& paths, int width, int mode, int angle) {
        std::vector<std::uint8_t> buffer(4 * kW * kH, 0xEE);  // the canvas's rows; the target is a window of them
        const Plane target(buffer.data() + 4 * ((kBottom - 1) * kW + (kLeft - 1)), 4 * kW, kLeft, kBottom, width, kRows);
        const KernelViews views{kW, kH, target, ConstPlane(source.data(), 4 * kW, 1, 1, kW, kH)};
        KernelArgs args{};
        args.Mode = mode;
        args.Tint = kTint;
        RotateWithPaths(views, args, FloatBits(31.5f), FloatBits(17.25f), static_cast<std::uint32_t>(angle + 360), paths);
        return buffer;
    };
    for (const NamedPaths& table : TablesOfThisProcessor())
        for (int width = 1; width <= 17; ++width)
            for (const int mode : {0, 1})
                for (const int angle : {30, 90, -45}) {
                    const std::vector<std::uint8_t> got = run(*table.paths, width, mode, angle);
                    ASSERT_EQ(got, run(PlainRotatePaths(), width, mode, angle))
                        << table.name << " width " << width << " mode " << mode << " angle " << angle;
                    for (int y = 1; y <= kH; ++y)
                        for (int x = 1; x <= kW; ++x) {
                            const bool inside = x >= kLeft && x < kLeft + width && y >= kBottom && y < kBottom + kRows;
                            if (inside) continue;
                            const std::uint8_t* p = got.data() + 4 * ((y - 1) * kW + (x - 1));
                            ASSERT_TRUE(p[0] == 0xEE && p[1] == 0xEE && p[2] == 0xEE && p[3] == 0xEE)
                                << table.name << " width " << width << " wrote (" << x << ", " << y << ")";
                        }
                }
}

// A source plane near the top of a canvas 2^31 - 1 rows high whose rows lie 2^23 + 1 words
// apart (a window of a far wider picture): a row number times that step is past what a double
// holds exactly, and every table still reads the pixels the plain one reads. A half turn about
// a centre 127 rows below the top maps the top two rows onto rows 2^31 - 255 and - 254.
TEST(RotationPathAgreement, SourcesFarUpACanvasWithLongRows) {
    constexpr int kW = 64, kH = INT32_MAX, kSourceRow = INT32_MAX - 255, kSourceRows = 4;
    constexpr std::size_t kPitch = (std::size_t{1} << 23) + 1;
    std::vector<std::uint8_t> source(4 * (kPitch * (kSourceRows - 1) + kW));
    std::mt19937 random(9);
    for (int r = 0; r < kSourceRows; ++r)
        for (std::size_t i = 0; i < 4 * kW; ++i) source[4 * kPitch * r + i] = static_cast<std::uint8_t>(random());
    const ConstPlane from(source.data(), static_cast<std::ptrdiff_t>(4 * kPitch), 1, kSourceRow - 1, kW, kSourceRows);
    const auto run = [&](const RotatePaths& paths, int mode) {
        std::vector<std::uint8_t> target(4 * kW * 2, 0xEE);
        const KernelViews views{kW, kH, Plane(target.data(), 4 * kW, 1, kH - 1, kW, 2), from};
        KernelArgs args{};
        args.Mode = mode;
        args.Tint = kTint;
        RotateWithPaths(views, args, FloatBits(32.0f), FloatBits(127.0f), 180 + 360, paths);
        return target;
    };
    for (const int mode : {0, 1}) {
        const std::vector<std::uint8_t> plain = run(PlainRotatePaths(), mode);
        // The half turn of the top row's second pixel is source row 2^31 - 255 (the plane's third),
        // column 62.
        if (mode == 0) {
            EXPECT_TRUE(std::equal(plain.begin() + 4 * kW + 4, plain.begin() + 4 * kW + 7, source.begin() + 4 * kPitch * 2 + 4 * 61));
        }
        for (const NamedPaths& table : TablesOfThisProcessor())
            EXPECT_EQ(run(*table.paths, mode), plain) << table.name << " mode " << mode;
    }
}


// A copy of some bytes that ends at the end of a page whose next page is not readable.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<std::uint8_t>& bytes) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size_ = (bytes.size() + page - 1) / page * page + page;
        void* map = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) throw std::bad_alloc();
        map_ = static_cast<std::uint8_t*>(map);
        mprotect(map_ + size_ - page, page, PROT_NONE);
        bytes_ = map_ + size_ - page - bytes.size();
        std::copy(bytes.begin(), bytes.end(), bytes_);
    }
    ~GuardedBytes() { munmap(map_, size_); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    std::uint8_t* Bytes() const { return bytes_; }

private:
    std::uint8_t* map_ = nullptr;
    std::size_t size_ = 0;
    std::uint8_t* bytes_ = nullptr;
};

// A source of 3-byte pixels (BGR and RGB) is read as it lies: every table, on one and three
// threads, gives the bytes the plain table gives for a BGRX copy of the same pixels, for rows
// either way up, row steps that are not a whole number of pixels, in place (the target the
// source's own rows) and into a separate BGRX target whose spare bytes are kept. The source's
// last byte is the last of a page whose next page cannot be read (vector gathers are beyond
// the address sanitizer's sight), so a read past the plane stops the test.
TEST(RotationPathAgreement, ThreeByteSourcesGiveTheBytesOfTheirBgrxCopy) {
    struct Case { int w, h, padding; bool topDown; };
    const Case cases[] = {{1, 1, 0, false}, {1, 6, 1, true}, {2, 2, 0, true}, {6, 1, 2, false},
                          {17, 3, 5, false}, {33, 31, 1, true}, {301, 203, 0, false}, {301, 203, 7, true}};
    struct Turn { int angle; float x, y; };
    const Turn turns[] = {{0, 1, 1},         {1, 150.5f, 101.25f}, {30, 7.25f, 3.75f}, {180, 0.5f, 0.5f},
                          {-71, 150.5f, 101}, {90, -3, 40},         {359, 16, 1}};
    for (const Case& c : cases)
        for (const PixelLayout layout : {PixelLayout::Bgr, PixelLayout::Rgb}) {
            const std::ptrdiff_t step = 3 * c.w + c.padding;
            const std::vector<std::uint8_t> pixels = [&] {
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(step) * (c.h - 1) + 3 * c.w);
                std::mt19937 random(static_cast<unsigned>(c.w * 31 + c.h));
                for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
                return bytes;
            }();
            GuardedBytes guarded(pixels);
            // Canvas row 1 is the bottom row: the buffer's first row, or its last when top-down.
            const auto sourcePlane = [&](const std::uint8_t* from) {
                auto* bytes = const_cast<std::uint8_t*>(from);
                return Plane(c.topDown ? bytes + step * (c.h - 1) : bytes, c.topDown ? -step : step, 1, 1, c.w, c.h, layout);
            };
            // The BGRX copy: blue, green, red and 0.
            std::vector<std::uint8_t> bgrx(4 * static_cast<std::size_t>(c.w) * c.h);
            const Plane original = sourcePlane(guarded.Bytes());
            for (int y = 1; y <= c.h; ++y)
                for (int x = 1; x <= c.w; ++x) {
                    const std::uint8_t* p = original.Row(y) + 3 * (x - 1);
                    std::uint8_t* q = bgrx.data() + 4 * ((y - 1) * c.w + (x - 1));
                    const bool swap = layout == PixelLayout::Rgb;
                    q[0] = swap ? p[2] : p[0], q[1] = p[1], q[2] = swap ? p[0] : p[2], q[3] = 0;
                }
            const auto rotate = [&](const KernelViews& views, int mode, const Turn& t, const RotatePaths& paths) {
                KernelArgs args{};
                args.Mode = mode;
                args.Tint = kTint;
                RotateWithPaths(views, args, FloatBits(t.x), FloatBits(t.y), static_cast<std::uint32_t>(t.angle + 360), paths);
            };
            for (const Turn& t : turns)
                for (const int mode : {0, 1}) {
                    std::vector<std::uint8_t> want(bgrx.size(), 0xEE);
                    rotate({c.w, c.h, Plane(want.data(), 4 * c.w, 1, 1, c.w, c.h), ConstPlane(bgrx.data(), 4 * c.w, 1, 1, c.w, c.h)},
                           mode, t, PlainRotatePaths());
                    for (const NamedPaths& table : TablesOfThisProcessor())
                        for (const int threads : {1, 3}) {
                            ScopedThreadCount scope(threads);
                            const std::string name = table.name + " " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                                                     " padding " + std::to_string(c.padding) + (c.topDown ? " top-down" : "") +
                                                     (layout == PixelLayout::Rgb ? " RGB" : " BGR") + " angle " +
                                                     std::to_string(t.angle) + " mode " + std::to_string(mode) +
                                                     " threads " + std::to_string(threads);
                            std::vector<std::uint8_t> separate(bgrx.size(), 0xEE);
                            rotate({c.w, c.h, Plane(separate.data(), 4 * c.w, 1, 1, c.w, c.h), original}, mode, t,
                                   *table.paths);
                            ASSERT_EQ(separate, want) << name << ", into a BGRX target";

                            GuardedBytes inPlace(pixels);
                            const Plane both = sourcePlane(inPlace.Bytes());
                            rotate({c.w, c.h, both, both}, mode, t, *table.paths);
                            for (int y = 1; y <= c.h; ++y)
                                for (int x = 1; x <= c.w; ++x) {
                                    const std::uint8_t* got = both.Row(y) + 3 * (x - 1);
                                    const std::uint8_t* w = want.data() + 4 * ((y - 1) * c.w + (x - 1));
                                    const bool swap = layout == PixelLayout::Rgb;
                                    ASSERT_TRUE(got[0] == (swap ? w[2] : w[0]) && got[1] == w[1] && got[2] == (swap ? w[0] : w[2]))
                                        << name << ", in place at (" << x << ", " << y << ")";
                                }
                            // The padding between rows is not written.
                            for (int r = 0; r + 1 < c.h; ++r)
                                ASSERT_TRUE(std::equal(inPlace.Bytes() + r * step + 3 * c.w, inPlace.Bytes() + (r + 1) * step,
                                                       pixels.begin() + r * step + 3 * c.w))
                                    << name << ", padding";
                        }
                }
        }
}

}  // namespace
}  // namespace scintara::testing
