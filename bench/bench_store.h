// The kernel-level benchmarks' input: a store of three copies of pseudo-random pixels and the
// kernel record that points at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernels/KernelArgs.h"
#include "memcpy_baseline.h"

namespace scintara::bench {

// Three copies of size.width x size.height pixels holding the same pseudo-random bytes on
// every construction, with args.Width, args.Height and args.Pixels set; the row sets Level,
// Tint and Mode. Build one in each run of a benchmark function, so that a kernel working in
// place never starts from another row's output.
struct BenchStore {
    explicit BenchStore(PictureSize size) : bytes(3 * 4 * size.Pixels()) {
        std::uint64_t state = 0x9E3779B97F4A7C15u;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            const auto word = static_cast<std::uint32_t>(state >> 32);
            std::memcpy(&bytes[i], &word, 4);
        }
        args.Width = size.width;
        args.Height = size.height;
        args.Pixels = bytes.data();
    }
    std::size_t CopyBytes() const { return bytes.size() / 3; }
    // The picture's middle (W \ 2, H \ 2) as float call words, the default centre of effects.
    std::uint32_t MiddleX() const { return FloatBits(static_cast<float>(DefaultCentre(args.Width))); }
    std::uint32_t MiddleY() const { return FloatBits(static_cast<float>(DefaultCentre(args.Height))); }
    // Copy n = 1..3.
    std::uint8_t* Copy(int n) { return bytes.data() + static_cast<std::size_t>(n - 1) * CopyBytes(); }

    std::vector<std::uint8_t> bytes;
    KernelArgs args;
};

}  // namespace scintara::bench
