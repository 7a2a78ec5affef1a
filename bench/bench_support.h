// The engine-level benchmarks' input: an engine bound to a headless control. Kernel-level
// benchmarks use BenchStore (bench_store.h) instead.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/clsASMpic.h"
#include "memcpy_baseline.h"
#include "runtime/headless.h"

namespace scintara::bench {

// An engine bound to a headless control showing a picture of `size` in hashed colours.
struct BoundEngine {
    explicit BoundEngine(PictureSize size) : scope(host), box(window) {
        std::vector<std::uint32_t> pixels(size.Pixels());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        box.SetPicture(rt::Picture(size.width, size.height, std::move(pixels)));
        engine.PictureBox(box);
    }
    rt::HeadlessHost host;
    rt::ScopedHost scope;
    rt::HeadlessWindow window;
    rt::HeadlessPictureBox box;
    clsASMpic engine;
};

}  // namespace scintara::bench
