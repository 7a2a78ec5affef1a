// The row wave's table, which the pixel kernel reads through Extra, and the Extra of every
// pixel mode.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "kernels/call_words_p.h"
#include "kernels/kept_tiles_p.h"
#include "kernels/modes.h"

namespace scintara {

namespace {

constexpr std::int32_t kWaveChunk = 1024;

// Entries chunk·kWaveChunk + 1 and on of the table of a height and Amount.
struct WaveChunkKey {
    std::int32_t height;
    std::int16_t amount;
    std::int32_t chunk;

    friend bool operator==(const WaveChunkKey&, const WaveChunkKey&) = default;
};

struct WaveChunkKeyHash {
    std::size_t operator()(const WaveChunkKey& k) const {
        return static_cast<std::size_t>(MixHash(MixHash(0, static_cast<std::uint32_t>(k.height)),
                                                static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.amount)) << 32 |
                                                    static_cast<std::uint32_t>(k.chunk)));
    }
};

struct WaveChunk {
    float entries[kWaveChunk];
};

}  // namespace

void WaveTableEntries(std::int32_t first, std::int32_t count, std::int32_t height, std::int16_t Amount, float* out) {
    static KeptTiles<WaveChunkKey, WaveChunk, WaveChunkKeyHash> kept((std::size_t{4} << 20) / sizeof(WaveChunk));
    for (std::int64_t i = first; i < std::int64_t{first} + count;) {
        const auto chunk = static_cast<std::int32_t>((i - 1) / kWaveChunk);
        const std::int64_t chunkFirst = std::int64_t{chunk} * kWaveChunk + 1;
        const auto entries = kept.Get({height, Amount, chunk}, [&](WaveChunk& c) {
            // Entries past the largest row number are never asked for.
            for (std::int64_t j = 0; j < kWaveChunk && chunkFirst + j <= INT32_MAX; ++j)
                c.entries[j] = WaveTableEntry(static_cast<std::int32_t>(chunkFirst + j), height, Amount);
        });
        const std::int64_t end = std::min(std::int64_t{first} + count, chunkFirst + kWaveChunk);
        std::copy(entries->entries + (i - chunkFirst), entries->entries + (end - chunkFirst), out + (i - first));
        i = end;
    }
}

float WaveTableEntry(std::int32_t i, std::int32_t height, std::int16_t Amount) {
    float v = static_cast<float>(i + 2.0 * Amount * std::sin(i / 5.0));
    if (!(v >= 1.0f)) v = 1.0f;
    if (static_cast<double>(v) > height) v = static_cast<float>(height);
    return v;
}

std::vector<float> BuildWaveTable(std::int32_t width, std::int32_t height, std::int16_t Amount) {
    const std::int32_t n = width > height ? width : height;
    std::vector<float> table(n > 0 ? static_cast<std::size_t>(n) : 0);
    for (std::int64_t i = 1; i <= n; ++i)
        table[static_cast<std::size_t>(i) - 1] = WaveTableEntry(static_cast<std::int32_t>(i), height, Amount);
    return table;
}

std::uintptr_t PixelExtra(std::int32_t mode, std::int32_t width, std::int32_t height, std::int16_t Amount,
                          std::vector<float>& table) {
    if (mode != static_cast<std::int32_t>(PixelMode::RowWave)) return kFixedExtra;
    // The table depends on the size and Amount alone, and a sine per entry costs a fifth of the
    // kernel on a large picture: the last one is kept for the next call with the same three.
    static std::mutex guard;
    static std::int32_t lastWidth = -1, lastHeight = -1;
    static std::int16_t lastAmount = 0;
    static std::vector<float> last;
    const std::lock_guard lock(guard);
    if (width != lastWidth || height != lastHeight || Amount != lastAmount) {
        last = BuildWaveTable(width, height, Amount);
        lastWidth = width, lastHeight = height, lastAmount = Amount;
    }
    table = last;
    return reinterpret_cast<std::uintptr_t>(table.data());
}

}  // namespace scintara
