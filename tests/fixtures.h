// Small fixtures shared by the test files: a pixel store addressed in kernel coordinates, and
// an engine bound to a headless picture control.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/clsASMpic.h"
#include "kernels/KernelArgs.h"
#include "runtime/headless.h"

namespace scintara::testing {

// Bytes of one pixel: blue, green, red, spare.
using Bgrs = std::array<std::uint8_t, 4>;

// A store of three copies of W x H pixels, addressed as kernels address it: copy 1..3, column
// x = 1..W from the left, row y = 1..H from the bottom.
class TestStore {
public:
    TestStore(int width, int height)
        : width_(width), height_(height), bytes_(12u * width * height, 0) {
        args.Width = width;
        args.Height = height;
        args.Pixels = bytes_.data();
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t* At(int copy, int x, int y) {
        return bytes_.data() + 4u * (static_cast<std::size_t>(copy - 1) * width_ * height_ +
                                     static_cast<std::size_t>(y - 1) * width_ + (x - 1));
    }
    Bgrs Get(int copy, int x, int y) {
        Bgrs p;
        std::memcpy(p.data(), At(copy, x, y), 4);
        return p;
    }
    void Set(int copy, int x, int y, Bgrs p) { std::memcpy(At(copy, x, y), p.data(), 4); }
    // Sets every pixel of a copy.
    void Fill(int copy, Bgrs p) {
        for (int y = 1; y <= height_; ++y)
            for (int x = 1; x <= width_; ++x) Set(copy, x, y, p);
    }
    void FillWith(int copy, const std::function<Bgrs(int x, int y)>& f) {
        for (int y = 1; y <= height_; ++y)
            for (int x = 1; x <= width_; ++x) Set(copy, x, y, f(x, y));
    }
    std::vector<std::uint8_t> Copy(int copy) const {
        const auto size = 4u * static_cast<std::size_t>(width_) * height_;
        auto first = bytes_.begin() + static_cast<std::ptrdiff_t>((copy - 1) * size);
        return {first, first + static_cast<std::ptrdiff_t>(size)};
    }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

    KernelArgs args;

private:
    int width_, height_;
    std::vector<std::uint8_t> bytes_;
};

// A colour value 0x00BBGGRR from its channels.
constexpr std::int32_t Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

// An engine bound to a borderless headless control showing a picture of W x H pixels, on a
// recording host at 15 twips per pixel and 32 bits per pixel.
struct BoundEngine {
    // colourAt(x, y) gives the picture's pixel 0x00RRGGBB with x, y from the top-left, 0-based.
    BoundEngine(int width, int height, const std::function<std::uint32_t(int, int)>& colourAt,
                int bitsPerPixel = 32)
        : scope(host), box(window) {
        host.screen.bitsPerPixel = bitsPerPixel;
        rt::Picture picture;
        picture.width = width;
        picture.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) picture.pixels.push_back(0xFF000000u | colourAt(x, y));
        box.SetPicture(std::move(picture));
        engine.PictureBox(box);
    }
    // Copy n (1..3) of the store.
    std::vector<std::uint8_t> Copy(int n) const {
        const std::vector<std::uint8_t>& s = engine.Store();
        const std::size_t size = s.size() / 3;
        return {s.begin() + static_cast<std::ptrdiff_t>((n - 1) * size),
                s.begin() + static_cast<std::ptrdiff_t>(n * size)};
    }
    // The persistent image's pixel at (x, y) from the top-left, as 0x00RRGGBB.
    std::uint32_t Shown(int x, int y) const { return box.Image().Row(y)[x] & 0x00FFFFFFu; }

    rt::HeadlessHost host;
    rt::ScopedHost scope;
    rt::HeadlessWindow window{"Test window"};
    rt::HeadlessPictureBox box;
    clsASMpic engine;
};

}  // namespace scintara::testing
