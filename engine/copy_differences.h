// Where the engine's picture surfaces may still differ from one another: the three copies of
// the store and the control's persistent image. The engine copies and draws only inside these
// bounds, so a small change (the glow lens) costs a small copy and a small draw.
#pragma once

#include <array>
#include <cstdint>

namespace scintara {

// Pixels with columns x0 <= x < x1 and rows y0 <= y < y1, rows counted from the bottom row
// from 0 (the store's row order). Empty when either span is empty.
struct StoreRect {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    std::int32_t Width() const { return x1 - x0; }
    std::int32_t Height() const { return y1 - y0; }
    // The smallest rectangle holding both.
    StoreRect Union(const StoreRect& other) const;
    bool operator==(const StoreRect&) const = default;
};

// The surfaces compared: the store's copies by number, and the control's image.
enum class Surface : std::uint8_t { Pristine = 1, Working = 2, Backup = 3, Screen = 4 };

// For every pair of surfaces, a rectangle outside which the two hold the same pixels (the
// image holds a copy's pixels with the opaque byte set). A pair's rectangle only ever bounds
// the difference: writes widen it, and making one surface equal to another hands over the
// other's bounds, which are exact for the surface made equal.
class CopyDifferences {
public:
    // Nothing known: every pair may differ over the whole picture of width x height pixels.
    // A picture of 0 x 0 (the start, or after Forget) tracks nothing.
    void Reset(std::int32_t width, std::int32_t height);
    void Forget() { Reset(0, 0); }
    bool Tracks(std::int32_t width, std::int32_t height) const {
        return width_ > 0 && height_ > 0 && width == width_ && height == height_;
    }
    StoreRect Whole() const { return {0, 0, width_, height_}; }

    // Where a and b may differ.
    StoreRect Between(Surface a, Surface b) const { return pair_[Index(a)][Index(b)]; }
    // `s` may have changed inside `area`.
    void Wrote(Surface s, const StoreRect& area);
    // Any surface may have changed anywhere.
    void WroteEverywhere();
    // `target` now holds exactly what `source` holds.
    void MadeEqual(Surface target, Surface source);

private:
    static constexpr int kSurfaces = 4;
    static int Index(Surface s) { return static_cast<int>(s) - 1; }
    void Set(int a, int b, const StoreRect& area) { pair_[a][b] = pair_[b][a] = area; }

    std::int32_t width_ = 0, height_ = 0;
    std::array<std::array<StoreRect, kSurfaces>, kSurfaces> pair_{};
};

}  // namespace scintara
