// The kept swirl angle tiles.
#include "kernels/KernelArgs.h"
#include "kernels/kept_tiles_p.h"
#include "kernels/pixel/pixel_swirl_angles_p.h"

namespace scintara::pixel {

namespace {

// What a tile's angles depend on: the twist, the size, the routine and the tile's place.
struct TileKey {
    std::uint32_t twistBits;
    int m;
    // Part of the key because routines may round differently: a tile made by one is not handed to
    // a caller using another.
    SwirlAngleRoutine angles;
    int row, column;

    friend bool operator==(const TileKey&, const TileKey&) = default;
};

struct TileKeyHash {
    std::size_t operator()(const TileKey& k) const {
        // Row fills the high half and column the low, so (1, 2) and (2, 1) pack to different
        // words.
        std::uint64_t h = MixHash(0, static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.row)) << 32 | static_cast<std::uint32_t>(k.column));
        h = MixHash(h, static_cast<std::uint64_t>(k.twistBits) << 32 | static_cast<std::uint32_t>(k.m));
        return static_cast<std::size_t>(MixHash(h, reinterpret_cast<std::uintptr_t>(k.angles)));
    }
};

}  // namespace

// The key leaves out the centre, so `angles` must depend on g's twist and m alone.
std::shared_ptr<const SwirlAngleTile> SwirlAngles(const SwirlGeometry& g, SwirlAngleRoutine angles, int row, int column) {
    // A tile is 2 · 4096 floats, 32768 bytes, so 32 MiB gives 1024 tiles.
    static KeptTiles<TileKey, SwirlAngleTile, TileKeyHash> kept(kSwirlAngleBytes / sizeof(SwirlAngleTile));
    return kept.Get({FloatBits(g.twist), g.m, angles, row, column}, [&](SwirlAngleTile& tile) {
        for (int i = 0; i < kSwirlAngleTile; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * kSwirlAngleTile;
            // Row 2, i = 5 computes |dy| = 133 into entries 320..383, full width even beyond the
            // canvas.
            angles(g, row * kSwirlAngleTile + i, column * kSwirlAngleTile, kSwirlAngleTile, tile.cos + at, tile.sin + at);
        }
    });
}

}  // namespace scintara::pixel
