// The studio's own work around the engine: a step of its history undone and redone, against a
// memcpy of one copy (it should stay under three), and the fitted draw of a large picture,
// which must take under 16 ms for 60 frames per second.
#include <QImage>
#include <QPainter>

#include "app/edit_history.h"
#include "app/effect_call.h"
#include "app/picture_view.h"
#include "app/reduced_picture.h"
#include "bench_support.h"
#include "runtime/qt/picture_files_p.h"

namespace scintara::bench {
namespace {

std::vector<std::uint8_t> Pixels(PictureSize size) {
    std::vector<std::uint8_t> bytes(size.Pixels() * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return bytes;
}

// One step of `change` recorded, then undone and redone once per iteration.
template <class Change>
void UndoRedo(benchmark::State& state, Change change) {
    const PictureSize size = SizeOf(state);
    const std::vector<std::uint8_t> before = Pixels(size);
    std::vector<std::uint8_t> picture = before;
    change(picture);
    studio::EditHistory history;
    history.Record("step", before, picture);
    RunAgainstMemcpy(state, size, [&] {
        history.Undo(picture);
        history.Redo(picture);
    });
    state.counters["step_bytes_per_px"] = static_cast<double>(history.Bytes()) / static_cast<double>(size.Pixels());
}

// Every colour byte inverted: one repeated difference.
void BM_StudioUndoRedoInvert(benchmark::State& state) {
    UndoRedo(state, [](std::vector<std::uint8_t>& p) {
        for (std::size_t i = 0; i < p.size(); ++i)
            if (i % 4 != 3) p[i] ^= 0xFF;
    });
}
// Every pixel changed differently (a blur or noise): the whole difference is literal words.
void BM_StudioUndoRedoEveryPixel(benchmark::State& state) {
    UndoRedo(state, [](std::vector<std::uint8_t>& p) {
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(p[i] + 1 + (i * 7 >> 5) % 5);
    });
}
// 2000 single pixels (speckle): a few runs in most chunks.
void BM_StudioUndoRedoSpeckle(benchmark::State& state) {
    UndoRedo(state, [](std::vector<std::uint8_t>& p) {
        for (std::size_t n = 0; n < 2000; ++n) p[(n * 2654435761u % (p.size() / 4)) * 4] ^= 0x5A;
    });
}

// A step of the studio recorded from the engine's copies, on the viewer's photograph enlarged
// to the benchmark's size (a smooth picture, as photographs are): the time to make the step's
// difference, and its memory per pixel (step_bytes_per_px; 50 steps of 12 Mpx fit the default
// 1 GiB at up to 1.79 bytes per pixel).
template <class Measure>
void OnPhotoStep(benchmark::State& state, const studio::EffectCall& call, Measure measure) {
    const PictureSize size = SizeOf(state);
    const rt::Picture photo = rt::LoadPictureFile(SCINTARA_SOURCE_DIR "/app/photo.jpg");
    const QImage enlarged = QImage(reinterpret_cast<const uchar*>(photo.pixels.data()), photo.width, photo.height,
                                   photo.width * 4, QImage::Format_ARGB32)
                                .scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    rt::HeadlessWindow window;
    rt::HeadlessPictureBox box(window);
    std::vector<std::uint32_t> pixels(size.Pixels());
    for (int y = 0; y < size.height; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * size.width], enlarged.constScanLine(y), size.width * 4u);
    box.SetPicture(rt::Picture(size.width, size.height, std::move(pixels)));
    clsASMpic engine;
    engine.PictureBox(box);
    studio::Run(engine, call);
    const std::size_t copy = engine.Store().size() / 3;
    const std::span<const std::uint8_t> before(engine.Store().data() + 2 * copy, copy);
    const std::span<const std::uint8_t> after(engine.Store().data() + copy, copy);
    measure(size, before, after);
}

void RecordStep(benchmark::State& state, const studio::EffectCall& call) {
    OnPhotoStep(state, call, [&](PictureSize size, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
        std::size_t bytes = 0;
        RunAgainstMemcpy(state, size, [&] { bytes = studio::PictureDifference(before, after).Bytes(); });
        state.counters["step_bytes_per_px"] = static_cast<double>(bytes) / static_cast<double>(size.Pixels());
    });
}

// The photograph's step undone and redone once per iteration. It is the newest step, which
// keeps its runs beside the deflated form (step_bytes_per_px counts both), so a blur or a
// rotation comes back at memory speed; an older one, only deflated, takes several memcpys.
void UndoRedoStep(benchmark::State& state, const studio::EffectCall& call) {
    OnPhotoStep(state, call, [&](PictureSize size, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
        studio::EditHistory history;
        history.Record("step", before, after);
        std::vector<std::uint8_t> picture(after.begin(), after.end());
        RunAgainstMemcpy(state, size, [&] {
            history.Undo(picture);
            history.Redo(picture);
        });
        state.counters["step_bytes_per_px"] = static_cast<double>(history.Bytes()) / static_cast<double>(size.Pixels());
    });
}

studio::EffectCall WithAmount(Operation operation, std::int32_t mode, std::int16_t amount) {
    studio::EffectCall call = studio::StartingCall(operation, mode);
    call["Amount"] = amount;
    return call;
}

void BM_StudioStepBrighten(benchmark::State& state) { RecordStep(state, WithAmount(Operation::PaletteEffects, 6, 40)); }
void BM_StudioStepInvert(benchmark::State& state) { RecordStep(state, WithAmount(Operation::PaletteEffects, 11, 1)); }
void BM_StudioStepSpeckle(benchmark::State& state) { RecordStep(state, WithAmount(Operation::ColourEffects, 0, 5)); }
void BM_StudioStepBlur(benchmark::State& state) { RecordStep(state, WithAmount(Operation::PixelEffects, 0, 8)); }
studio::EffectCall RotateBy30() {
    studio::EffectCall call = studio::StartingCall(Operation::Rotate);
    call["Angle"] = 30;
    return call;
}
void BM_StudioStepRotate(benchmark::State& state) { RecordStep(state, RotateBy30()); }
void BM_StudioUndoRedoPhotoBlur(benchmark::State& state) {
    UndoRedoStep(state, WithAmount(Operation::PixelEffects, 0, 8));
}
void BM_StudioUndoRedoPhotoRotate(benchmark::State& state) { UndoRedoStep(state, RotateBy30()); }

// The whole picture drawn fitted into a 1000 x 750 view (a quarter of 4000 x 3000), as one
// repaint of the studio's picture after the engine drew does: the picture reduced by a power
// of two (reduced_picture.h), then scaled smoothly the rest of the way.
void BM_StudioFittedDraw(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    const std::vector<std::uint8_t> bytes = Pixels(size);
    rt::Bitmap image;
    image.Reset(size.width, size.height, 0);
    std::memcpy(image.Data(), bytes.data(), bytes.size());
    const QImage plain(bytes.data(), size.width, size.height, size.width * 4, QImage::Format_RGB32);
    const double zoom = std::min(1000.0 / size.width, 750.0 / size.height);
    QImage view(static_cast<int>(size.width * zoom), static_cast<int>(size.height * zoom), QImage::Format_RGB32);
    RunAgainstMemcpy(state, size, [&] {
        const int factor = studio::ReductionFor(zoom);
        QPainter painter(&view);
        if (factor == 1) {
            studio::PaintZoomed(painter, plain, zoom, view.rect());
            return;
        }
        studio::PaintZoomed(painter, studio::Reduced(image, factor), zoom * factor, view.rect());
    });
}

}  // namespace

BENCHMARK(BM_StudioUndoRedoInvert)->Apply(PictureSizes);
BENCHMARK(BM_StudioUndoRedoEveryPixel)->Apply(PictureSizes);
BENCHMARK(BM_StudioUndoRedoSpeckle)->Apply(PictureSizes);
BENCHMARK(BM_StudioFittedDraw)->Apply(PictureSizes);
BENCHMARK(BM_StudioStepBrighten)->Apply(PictureSizes);
BENCHMARK(BM_StudioStepInvert)->Apply(PictureSizes);
BENCHMARK(BM_StudioStepSpeckle)->Apply(PictureSizes);
BENCHMARK(BM_StudioStepBlur)->Apply(PictureSizes);
BENCHMARK(BM_StudioStepRotate)->Apply(PictureSizes);
BENCHMARK(BM_StudioUndoRedoPhotoBlur)->Apply(PictureSizes);
BENCHMARK(BM_StudioUndoRedoPhotoRotate)->Apply(PictureSizes);

}  // namespace scintara::bench
