// The palette kernel's entry: decodes the record and runs one mode over copy 2.
#include "kernels/palette/palette_p.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "kernels/bands_p.h"
#include "kernels/dispatch_p.h"
#include "kernels/staged_rows_p.h"

namespace scintara::palette {

namespace {
constexpr std::size_t kLineBytes = 64;  // a cache line
}  // namespace

std::uint32_t LaneOperand(PalMode mode, std::int32_t level) {
    const auto bytes = static_cast<std::uint32_t>(level);  // L0 in the low byte .. L3
    switch (mode) {
        case PalMode::AddRed:
        case PalMode::SubRed:
            return bytes << 16;  // (0, 0, L0, L1)
        case PalMode::AddGreen:
        case PalMode::SubGreen:
            return bytes << 8;  // (0, L0, L1, L2)
        case PalMode::AddBlue:
        case PalMode::SubBlue:
            return bytes;  // (L0, L1, L2, L3)
        case PalMode::Brighten:
        case PalMode::Darken:
        case PalMode::WrapBrighten:
        case PalMode::WrapDarken:
            return (bytes & 0xFFu) * 0x010101u | (bytes & 0xFF00u) << 16;  // (L0, L0, L0, L1)
        default:
            return 0;
    }
}

namespace {

PalTable MakePalTable(CpuPath path) {
    PalTable table = PalPlainTable();
    if (path >= CpuPath::Avx2 && HasAvx2()) OverridePalAvx2(table.data());
    if (path == CpuPath::Avx512 && HasAvx512Bw()) OverridePalAvx512(table.data());
    return table;
}

}  // namespace

const PalTable& PalTableFor(CpuPath path) { return CachedTable<PalTable, &MakePalTable>(path); }

std::size_t PixelsBeforeLine(const std::uint8_t* pixels, std::size_t count) {
    const std::size_t past = reinterpret_cast<std::uintptr_t>(pixels) % kLineBytes;
    if (past % 4 != 0) return 0;
    const std::size_t before = (kLineBytes - past) % kLineBytes / 4;
    return before < count ? before : count;
}

namespace {

// Blue, green and red of `count` pixels become 255 minus themselves; the fourth bytes stay.
void InvertColours(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, pixels + 4 * i, 4);
        word ^= 0x00FFFFFFu;
        std::memcpy(pixels + 4 * i, &word, 4);
    }
}

// Calls run(first, count) over consecutive spans that cover the `count` pixels at `pixels`
// once, on the calling thread when the job is below the splitting size, else over the pool;
// every span but the first starts on a 64-byte boundary, so no two threads write one cache line.
// `key` names the kind of work for the split (see ForEachBand).
template <class Run>
void ForEachLineSpan(const std::uint8_t* pixels, std::size_t count, const void* key, Run&& run) {
    std::size_t step = kLineBytes / 4;  // pixels per item; doubled until the items fit an int
    const std::size_t lead = (reinterpret_cast<std::uintptr_t>(pixels) % kLineBytes) / 4;
    while ((count + lead) / step >= static_cast<std::size_t>(std::numeric_limits<int>::max())) step *= 2;
    const int items = static_cast<int>((count + lead + step - 1) / step);
    const auto start = [&](int item) {
        return item == 0 ? std::size_t{0} : std::min(count, static_cast<std::size_t>(item) * step - lead);
    };
    auto span = [&](int first, int last) { run(start(first), start(last) - start(first)); };
    ForEachFineBand(items, step, kCheapBandPixels, span, key);
}

}  // namespace

void RunPalMode(const PalTable& table, const KernelViews& views, const KernelArgs& args, std::uint32_t posX) {
    const Plane& target = views.target;
    if (target.Empty()) return;
    if (args.Mode < 0 || args.Mode >= kPalModeCount) {
        CopyStart(views);  // the target is left as it starts
        return;
    }
    const PalModeFn run = table[static_cast<std::size_t>(args.Mode)];
    const PalParams params{args.Level, posX, &views};
    // Noise draws its offsets in canvas order; it splits itself, on a target that has taken
    // its start.
    if (static_cast<PalMode>(args.Mode) == PalMode::Noise) {
        CopyStart(views);
        run(target.origin, 0, params);
        return;
    }
    // Every other mode changes each pixel from its own bytes alone, so the picture splits
    // anywhere: rows that lie back to back as one run of bytes, others row by row. Invert does
    // the same to every byte, so it runs on the bytes of any layout without alpha as they lie.
    const auto width = static_cast<std::size_t>(target.width);
    const bool asIs = WritesAsIs(target.layout, FourthByte::Written) ||
                      (static_cast<PalMode>(args.Mode) == PalMode::Invert && target.layout != PixelLayout::Bgra &&
                       target.layout != PixelLayout::Rgba && target.layout != PixelLayout::AlphaGrey);
    const ConstPlane& start = views.start;
    if (asIs) {
        const std::size_t rowBytes = width * BytesPerPixel(target.layout);
        // Whole pixels through the routine; the last bytes of a 3-byte run (Invert only) by hand.
        const auto runBytes = [&](std::uint8_t* bytes, std::size_t n) {
            run(bytes, n / 4, params);
            for (std::size_t i = n - n % 4; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(255 - bytes[i]);
        };
        const std::size_t step = static_cast<std::size_t>(target.rowStep < 0 ? -target.rowStep : target.rowStep);
        if (!start.Empty()) {
            // Each row takes its start and runs while it is in the first-level cache.
            ForEachFineBand(target.height, width, kCheapBandPixels, [&](int first, int last) {
                for (std::int64_t y = std::int64_t{target.y} + first; y < std::int64_t{target.y} + last; ++y) {
                    CopyStartRows(start, target, y, y);
                    runBytes(target.Row(y), rowBytes);
                }
            }, reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(run) + 2));
            return;
        }
        if (step == rowBytes || target.height == 1) {
            std::uint8_t* lowest = target.Lowest();
            const std::size_t total = rowBytes * static_cast<std::size_t>(target.height);
            ForEachLineSpan(lowest, total / 4, reinterpret_cast<const void*>(run),
                            [&](std::size_t first, std::size_t n) { run(lowest + 4 * first, n, params); });
            runBytes(lowest + total - total % 4, total % 4);
            return;
        }
        ForEachFineBand(target.height, width, kCheapBandPixels, [&](int first, int last) {
            for (std::int64_t y = std::int64_t{target.y} + first; y < std::int64_t{target.y} + last; ++y) runBytes(target.Row(y), rowBytes);
        }, reinterpret_cast<const void*>(run));
        return;
    }
    // Inverted colours with alpha kept are the same bytes in either channel order.
    if (static_cast<PalMode>(args.Mode) == PalMode::Invert &&
        (target.layout == PixelLayout::Bgra || target.layout == PixelLayout::Rgba)) {
        ForEachFineBand(target.height, width, kCheapBandPixels, [&](int first, int last) {
            for (std::int64_t y = std::int64_t{target.y} + first; y < std::int64_t{target.y} + last; ++y) {
                CopyStartRows(start, target, y, y);
                InvertColours(target.Row(y), width);
            }
        });
        return;
    }
    ReserveStagedChunks(target, FourthByte::Written);
    ForEachFineBand(target.height, width, kCheapBandPixels, [&](int first, int last) {
        ForEachStagedChunk(target, target.y + first, target.y + (last - 1), FourthByte::Written, [&](const Plane& rows) {
            for (std::int64_t y = rows.y; y <= rows.Top(); ++y) run(rows.Row(y), width, params);
        }, RowCover::Part, start);
    }, reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(run) + 1));
}

void RunPalMode(const PalTable& table, const KernelArgs& args, std::uint32_t posX) {
    if (args.Width <= 0 || args.Height <= 0 || args.Pixels == nullptr) return;
    RunPalMode(table, StoreViews(args, 2), args, posX);
}

}  // namespace scintara::palette

namespace scintara {

// PalCode. Reads Width, Height, Pixels, Level and Mode, and PosX as the noise seed; changes
// only copy 2. Its result is always 0.
std::uint32_t PalKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t, std::uintptr_t) {
    static const palette::PalTable& best = palette::PalTableFor(BestPath());
    palette::RunPalMode(best, *args, PosX);
    return 0;
}

std::uint32_t PalKernelOn(const KernelViews& views, const KernelArgs& args, std::uint32_t PosX, std::uint32_t,
                          std::uintptr_t) {
    static const palette::PalTable& best = palette::PalTableFor(BestPath());
    palette::RunPalMode(best, views, args, PosX);
    return 0;
}

}  // namespace scintara
