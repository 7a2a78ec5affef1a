// The plain rotation path: one pixel at a time through the shared samplers. It runs on every
// processor and is the reference that the vector path must match byte for byte.
#include "kernels/dispatch_p.h"
#include "kernels/rotation/rotation_paths_p.h"

namespace scintara::rotation {

namespace {

template <std::uint32_t (*Sample)(const RotateFrame&, double, double)>
void PlainSpan(const RotateFrame& f, int y, int first, int last) {
    const double dy = y - static_cast<double>(f.cy);
    const double ys = dy * f.sinT;
    const double yc = dy * f.cosT;
    std::uint8_t* out = f.TargetPixel(first, y);
    for (std::int64_t x = first; x <= last; ++x, out += 4)  // 64 bits: last may be the largest column
        f.Write(out, Sample(f, SourceU(f, x, ys), SourceV(f, x, yc)));
}

constexpr RotatePaths kPlain = EveryEntry<RotatePaths>(&PlainSpan<NearestSample>, &PlainSpan<SmoothSample>,
                                                       &PlainSpan<NearestSample>, &PlainSpan<SmoothSample>);

}  // namespace

const RotatePaths& PlainRotatePaths() { return kPlain; }

}  // namespace scintara::rotation
