// The palette modes as plain byte loops, for any processor; the reference for the SIMD tables.
#include <iterator>

#include "kernels/dispatch_p.h"
#include "kernels/palette/palette_p.h"
#include "kernels/palette/palette_noise_p.h"

namespace scintara::palette {

namespace {

using ByteOp = std::uint8_t (*)(std::uint8_t value, std::uint8_t operand);

// Both bytes are promoted to int, so the sum can reach 510 without wrapping and the cap sees the
// true value: 250 + 10 = 260 gives 255.
std::uint8_t SaturatingAdd(std::uint8_t a, std::uint8_t b) {
    const int sum = a + b;
    return static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
}
// Comparing first keeps a negative difference out of the cast, which would turn 5 - 10 into 251
// instead of 0.
std::uint8_t SaturatingSub(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a > b ? a - b : 0);
}
// The cast keeps the low eight bits, so 250 + 10 gives 4 here and 5 - 10 gives 251 in WrappingSub.
std::uint8_t WrappingAdd(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + b); }
std::uint8_t WrappingSub(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a - b); }

// Modes 0-9: Op on each of the four bytes with the matching byte of the mode's operand.
template <PalMode Mode, ByteOp Op>
void LaneMode(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    const std::uint32_t operand = LaneOperand(Mode, params.level);
    // Unpacked by shifts, so lane[0] is blue whatever the machine's byte order. A zero lane leaves
    // its byte unchanged under all four operations: operand 0x00140000 moves red alone, by 20.
    const std::uint8_t lane[4] = {static_cast<std::uint8_t>(operand), static_cast<std::uint8_t>(operand >> 8),
                                  static_cast<std::uint8_t>(operand >> 16), static_cast<std::uint8_t>(operand >> 24)};
    for (std::size_t i = 0; i < 4 * count; i += 4)
        for (std::size_t k = 0; k < 4; ++k) pixels[i + k] = Op(pixels[i + k], lane[k]);
}

// Covers all four bytes, the spare one included, unlike the tone modes below.
void Invert(std::uint8_t* pixels, std::size_t count, const PalParams&) {
    for (std::size_t i = 0; i < 4 * count; ++i) pixels[i] = static_cast<std::uint8_t>(255 - pixels[i]);
}

// Modes 12-19 see blue, green and red and may set all three; the spare byte is never touched.
struct Bgr {
    // Points into the caller's run of pixels; Set can be const because it writes through the
    // pointer without changing it.
    std::uint8_t* p;
    bool IsBlack() const { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
    bool IsWhite() const { return p[0] == 255 && p[1] == 255 && p[2] == 255; }
    void Set(std::uint8_t value) const { p[0] = p[1] = p[2] = value; }
};
using ToneRule = void (*)(Bgr pixel);

// Taking the rule as a template argument gives each instantiation the plain PalModeFn signature,
// so its address fits the table.
template <ToneRule Rule>
void ToneMode(std::uint8_t* pixels, std::size_t count, const PalParams&) {
    for (std::size_t i = 0; i < count; ++i) Rule(Bgr{pixels + 4 * i});
}

// The sum, at most 765, is taken in int before Set overwrites its inputs, and the division
// truncates: 10, 20, 25 gives 55 / 3 = 18.
void GreyAverage(Bgr px) { px.Set(static_cast<std::uint8_t>((px.p[0] + px.p[1] + px.p[2]) / 3)); }
// One channel above the limit keeps the whole pixel: 24, 24, 24 turns black, but 24, 25, 0 stays
// as it is.
void CrushBlacks(Bgr px) {
    if (px.p[0] <= kCrushBlackMax && px.p[1] <= kCrushBlackMax && px.p[2] <= kCrushBlackMax) px.Set(0);
}
void CrushWhites(Bgr px) {
    if (px.p[0] >= kCrushWhiteMin && px.p[1] >= kCrushWhiteMin && px.p[2] >= kCrushWhiteMin) px.Set(255);
}
void BlackToWhite(Bgr px) {
    if (px.IsBlack()) px.Set(255);
}
void WhiteToBlack(Bgr px) {
    if (px.IsWhite()) px.Set(0);
}
// Leaves only pure black and pure white: even 255, 255, 254 turns black.
void WhiteOnly(Bgr px) {
    if (!px.IsWhite()) px.Set(0);
}
void BlackOnly(Bgr px) {
    if (!px.IsBlack()) px.Set(255);
}
// Blue is tested first: at or above the threshold only red decides; below it, green or red.
void TwoTone(Bgr px) {
    // With blue 200, green 255 and red 100 the result is black, since green is ignored; with blue
    // 100, green 200 and red 0 it is white.
    const bool white = px.p[0] >= kTwoToneThreshold ? px.p[2] >= kTwoToneThreshold
                                                    : px.p[1] >= kTwoToneThreshold || px.p[2] >= kTwoToneThreshold;
    px.Set(white ? 255 : 0);
}

// One row per mode, in mode order.
struct PalRow {
    PalMode mode;
    PalModeFn run;
};

constexpr PalRow kPlainRows[] = {
    {PalMode::AddRed, &LaneMode<PalMode::AddRed, SaturatingAdd>},
    {PalMode::SubRed, &LaneMode<PalMode::SubRed, SaturatingSub>},
    {PalMode::AddGreen, &LaneMode<PalMode::AddGreen, SaturatingAdd>},
    {PalMode::SubGreen, &LaneMode<PalMode::SubGreen, SaturatingSub>},
    {PalMode::AddBlue, &LaneMode<PalMode::AddBlue, SaturatingAdd>},
    {PalMode::SubBlue, &LaneMode<PalMode::SubBlue, SaturatingSub>},
    {PalMode::Brighten, &LaneMode<PalMode::Brighten, SaturatingAdd>},
    {PalMode::Darken, &LaneMode<PalMode::Darken, SaturatingSub>},
    {PalMode::WrapBrighten, &LaneMode<PalMode::WrapBrighten, WrappingAdd>},
    {PalMode::WrapDarken, &LaneMode<PalMode::WrapDarken, WrappingSub>},
    {PalMode::Noise, &PalNoise},
    {PalMode::Invert, &Invert},
    {PalMode::GreyAverage, &ToneMode<GreyAverage>},
    {PalMode::CrushBlacks, &ToneMode<CrushBlacks>},
    {PalMode::CrushWhites, &ToneMode<CrushWhites>},
    {PalMode::BlackToWhite, &ToneMode<BlackToWhite>},
    {PalMode::WhiteToBlack, &ToneMode<WhiteToBlack>},
    {PalMode::WhiteOnly, &ToneMode<WhiteOnly>},
    {PalMode::BlackOnly, &ToneMode<BlackOnly>},
    {PalMode::TwoTone, &ToneMode<TwoTone>},
};
// The count alone would let a repeated mode through, which would leave another mode's entry null
// in TableOf.
static_assert(std::size(kPlainRows) == kPalModeCount && RowsInModeOrder(kPlainRows),
              "one plain row per palette mode, in mode order");

constexpr PalTable TableOf(const PalRow (&rows)[kPalModeCount]) {
    PalTable table{};
    for (const PalRow& row : rows) table[static_cast<std::size_t>(row.mode)] = row.run;
    return table;
}

// Built at compile time, so it is ready before any static initialiser runs.
constexpr PalTable kPlainTable = TableOf(kPlainRows);


}  // namespace

const PalTable& PalPlainTable() { return kPlainTable; }

// The mode indexes the table unchecked, so it must be one of the listed modes.
PalModeFn PalPlainMode(PalMode mode) { return kPlainTable[static_cast<std::size_t>(mode)]; }

}  // namespace scintara::palette
