// The row wave's table, which the pixel kernel reads through Extra, and the Extra of every
// pixel mode.
#include <cmath>
#include <mutex>

#include "kernels/call_words_p.h"
#include "kernels/modes.h"

namespace scintara {

float WaveTableEntry(std::int32_t i, std::int32_t height, std::int16_t Amount) {
    float v = static_cast<float>(i + 2.0 * Amount * std::sin(i / 5.0));
    if (!(v >= 1.0f)) v = 1.0f;
    if (static_cast<double>(v) > height) v = static_cast<float>(height);
    return v;
}

std::vector<float> BuildWaveTable(std::int32_t width, std::int32_t height, std::int16_t Amount) {
    const std::int32_t n = width > height ? width : height;
    std::vector<float> table(n > 0 ? static_cast<std::size_t>(n) : 0);
    for (std::int32_t i = 1; i <= n; ++i) table[static_cast<std::size_t>(i) - 1] = WaveTableEntry(i, height, Amount);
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
