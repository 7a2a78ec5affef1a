// Fixtures shared by the benchmarks: an engine bound to a headless control.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/clsASMpic.h"
#include "runtime/headless.h"

namespace scintara::bench {

// An engine bound to a headless control showing a width x height picture of hashed colours.
struct BoundEngine {
    BoundEngine(int width, int height) : scope(host), box(window) {
        rt::Picture picture{width, height, {}};
        picture.pixels.resize(static_cast<std::size_t>(width) * height);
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
