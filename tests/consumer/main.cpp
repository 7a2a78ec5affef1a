// Uses the installed headers and libraries: the engine on a headless control, and the buffer
// effects on a picture of its own, which must agree.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <scintara/engine/clsASMpic.h>
#include <scintara/image/effects.h>
#include <scintara/runtime/headless.h>

int main() {
    using namespace scintara;
    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    rt::HeadlessWindow window;
    rt::HeadlessPictureBox box(window);
    box.SetPicture(rt::Picture{2, 1, {0xFF010203u, 0xFF040506u}});
    clsASMpic engine;
    engine.PictureBox(box);
    engine.ASM_PalEffects(6, 10);  // brighten by 10

    // The same picture as top-down RGBX bytes, brightened by the buffer effects.
    std::vector<std::uint8_t> rgbx{0x01, 0x02, 0x03, 0, 0x04, 0x05, 0x06, 0};
    image::Apply(image::ImageView(rgbx.data(), 2, 1, 8, image::PixelFormat::Rgbx),
                 image::PaletteEffect::Brighten, 10);

    const std::vector<std::uint8_t>& store = engine.Store();
    const bool engineOk = store.size() == 24 && store[8] == 3 + 10 && store[9] == 2 + 10 && store[10] == 1 + 10;
    const bool bufferOk = rgbx[0] == store[10] && rgbx[1] == store[9] && rgbx[2] == store[8] &&
                          rgbx[4] == store[14] && rgbx[6] == store[12];
    bool refused = false;
    try {
        image::Apply(image::ImageView(nullptr, 2, 1, 8), image::PaletteEffect::Invert);
    } catch (const image::ImageError& e) {
        refused = e.Code() == image::ImageErrorCode::NullPixels;
    }
    const bool ok = engineOk && bufferOk && refused && host.messages.empty();
    std::puts(ok ? "consumer ok" : "consumer FAILED");
    return ok ? 0 : 1;
}
