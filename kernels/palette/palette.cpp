// The palette kernel's entry: decodes the record and runs one mode over copy 2.
#include "kernels/palette/palette.h"

#include "kernels/bands.h"
#include "kernels/dispatch.h"

namespace scintara {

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
    if (path == CpuPath::Avx2 && HasAvx2()) OverridePalAvx2(table.data());
    return table;
}

}  // namespace

const PalTable& PalTableFor(CpuPath path) { return CachedTable<PalTable, &MakePalTable>(path); }

void RunPalMode(const PalTable& table, const KernelArgs& args, std::uint32_t posX) {
    if (args.Mode < 0 || args.Mode >= kPalModeCount) return;
    if (args.Width <= 0 || args.Height <= 0) return;
    const std::size_t width = static_cast<std::size_t>(args.Width);
    std::uint8_t* copy2 = args.Pixels + 4 * width * static_cast<std::size_t>(args.Height);
    const PalModeFn run = table[static_cast<std::size_t>(args.Mode)];
    const PalParams params{args.Level, posX};
    // Noise draws its offsets in memory order over the whole copy; it splits itself.
    if (static_cast<PalMode>(args.Mode) == PalMode::Noise) {
        run(copy2, width * static_cast<std::size_t>(args.Height), params);
        return;
    }
    // Every other mode changes each pixel from its own bytes alone, so rows split freely.
    ForEachBand(args.Height, width, kCheapBandPixels, [&](int first, int last) {
        run(copy2 + 4 * width * static_cast<std::size_t>(first), width * static_cast<std::size_t>(last - first), params);
    });
}

// PalCode. Reads Width, Height, Pixels, Level and Mode, and PosX as the noise seed; changes
// only copy 2. Its result is always 0.
std::uint32_t PalKernel(const KernelArgs* args, std::uint32_t PosX, std::uint32_t, std::uintptr_t) {
    static const PalTable& best = PalTableFor(BestPath());
    RunPalMode(best, *args, PosX);
    return 0;
}

}  // namespace scintara
