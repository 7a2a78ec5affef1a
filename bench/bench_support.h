// The engine-level benchmarks' input: an engine bound to a headless control. Kernel-level
// benchmarks use BenchStore (bench_store.h) instead.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/clsASMpic.h"
#include "memcpy_baseline.h"
#include "runtime/headless.h"

namespace scintara::bench {

// An engine bound to a headless control showing a picture of `size` in hashed colours.
struct BoundEngine {
    explicit BoundEngine(PictureSize size) : scope(host), box(window) {
        rt::Picture picture{size.width, size.height, {}};
        picture.pixels.resize(size.Pixels());
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        box.SetPicture(std::move(picture));
        engine.PictureBox(box);
    }
    rt::HeadlessHost host;
    rt::ScopedHost scope;
    rt::HeadlessWindow window;
    rt::HeadlessPictureBox box;
    clsASMpic engine;
};

}  // namespace scintara::bench
