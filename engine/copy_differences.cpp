/*
 * Keeps a symmetric table with one bounding rectangle for each pair of surfaces. A write widens
 * the written surface's bounds against the other three, while an equality hands the target the
 * source's bounds, so between resets a bound can shrink only through MadeEqual.
 */
#include "engine/copy_differences.h"

#include <algorithm>

namespace scintara {

StoreRect StoreRect::Union(const StoreRect& other) const {
    // Empty operands are passed over because their corners would still pull on min and max:
    // {0,0,0,0} with {5,5,6,6} would give {0,0,6,6}.
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
            std::max(y1, other.y1)};
}

void CopyDifferences::Reset(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    for (int a = 0; a < kSurfaces; ++a)
        for (int b = 0; b < kSurfaces; ++b) pair_[a][b] = a == b ? StoreRect{} : Whole();
}

void CopyDifferences::Wrote(Surface s, const StoreRect& area) {
    const int w = Index(s);
    for (int other = 0; other < kSurfaces; ++other)
        if (other != w) Set(w, other, pair_[w][other].Union(area));
}

void CopyDifferences::WroteEverywhere() { Reset(width_, height_); }

void CopyDifferences::MadeEqual(Surface target, Surface source) {
    const int t = Index(target), s = Index(source);
    if (t == s) return;
    // Where the target now differs from a third surface is where the source differs from it.
    for (int other = 0; other < kSurfaces; ++other)
        if (other != t && other != s) Set(t, other, pair_[s][other]);
    Set(t, s, StoreRect{});
}

}  // namespace scintara
