/*
 * Wraps clsASMpic as a Python class that owns a headless control, the engine bound to it and, for
 * images with alpha, an AlphaPlane that repeats each step on the fourth channel. The constructor
 * packs a numpy array into the control's picture, effects and history steps then change the
 * engine's copies, and Picture unpacks what the control shows. Work on the engine goes through
 * Locked, which gives up the GIL and holds one lock for the whole process. Python objects are
 * therefore read before that section and created after it, and warnings wait until it is over.
 */
#include "python/engine_object.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/alpha_plane_p.h"
#include "engine/clsASMpic.h"
#include "engine/operation_call.h"
#include "kernels/bands_p.h"
#include "python/arguments.h"
#include "python/operation_calls.h"
#include "python/numpy_image.h"
#include "runtime/conversions.h"
#include "runtime/headless.h"

namespace scintara::python {

namespace {

namespace py = pybind11;

// Engines share the process's runtime host and random source, so one runs at a time; other
// Python threads go on while it does.
std::mutex& EngineLock() {
    // A static local is created on first use, and the language makes that safe when several
    // threads arrive together.
    static std::mutex lock;
    return lock;
}

std::int16_t Flag(bool on) { return on ? rt::kTrue : rt::kFalse; }

// The store holds the three copies end to end, numbered from 1. With 36 bytes each copy has 12, so
// copy 2 starts at byte 12 and copy 3 at byte 24. An empty store counts as equal, which also keeps
// memcmp away from pointers that may be null.
bool SameCopies(const clsASMpic& engine, int a, int b) {
    const std::vector<std::uint8_t>& store = engine.Store();
    const std::size_t copy = store.size() / 3;
    return copy == 0 || std::memcmp(store.data() + (a - 1) * copy, store.data() + (b - 1) * copy, copy) == 0;
}

// What a call about to run leaves out of its result, as the command line warns of it: a turn of
// copy 1 drops the effects since the picture was given; with auto_draw off, an effect that
// reads copy 3 does not see those since the backup. Empty when it leaves nothing out.
std::string WhatItDrops(const clsASMpic& engine, Operation operation, std::span<const std::optional<rt::Value>> arguments) {
    // A position past the end and one left empty both mean that the caller omitted the argument,
    // so the fallback must match the engine's own default.
    const auto number = [&](std::size_t i, double fallback) {
        return i < arguments.size() && arguments[i] ? arguments[i]->ToNumber() : fallback;
    };
    const bool rotate = operation == Operation::Rotate;
    if (rotate && number(0, 0) == 0) return {};  // no call at all
    // Argument 2 is SourcePic, which is True when omitted. A turn of copy 1 loses nothing while
    // copy 2 still equals it, so only a working copy that has changed leads to the message.
    if (rotate && number(2, rt::kTrue) != 0) {
        if (SameCopies(engine, 1, 2)) return {};
        return "ASM_Rotate turns copy 1, the picture as given (SourcePic is True by default), so the effects applied "
               "since are dropped; give SourcePic=False to turn the current picture";
    }
    // A Rotate that gets here has SourcePic=False. With AutoDraw on, the backup is taken just
    // before the effect, so copy 3 is current and there is nothing to report. The comparison of
    // the copies comes last because it may read both in full.
    const bool readsBackup = rotate || operation == Operation::PixelEffects || operation == Operation::Magnify;
    if (!readsBackup || engine.AutoDraw() != 0 || SameCopies(engine, 2, 3)) return {};
    return std::string(OperationOf(operation).method) +
           " reads copy 3, the backup taken when auto_draw was switched off, so the effects applied since do not show "
           "in its result; switch auto_draw on before it to work on the current picture";
}

class Engine {
public:
    // The Python arguments are checked here and handed to the constructor below. The checked array
    // is a temporary that lives until that constructor returns, so its pixels stay valid while the
    // GIL is released.
    Engine(const py::object& value, const py::object& order, const py::object& alpha)
        : Engine(CheckImage(value, "image"), ParseOrder(order),
                 alpha.is_none() ? std::nullopt : std::optional<bool>(FlagArgument(alpha, "alpha"))) {}

    // `alpha`: whether a 4th channel is alpha, carried by the transparency rule (the default for
    // four channels), or a spare byte that the engine's opaque picture does not hold.
    Engine(const py::array& image, ChannelOrder order, std::optional<bool> alpha)
        : order_(order), channels_(static_cast<int>(image.shape(2))) {
        // Only an explicit True is refused for three channels; None and False both pass and carry
        // no alpha.
        if (alpha.value_or(false) && channels_ != 4) throw py::value_error("alpha=True needs an image of 4 channels");
        const int height = static_cast<int>(image.shape(0)), width = static_cast<int>(image.shape(1));
        // The control's picture: top-down rows of 0xFFRRGGBB; a 4th channel is no colour.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        std::vector<std::uint8_t> alphaBytes;
        const bool carried = channels_ == 4 && alpha.value_or(true);
        if (carried) alphaBytes.resize(pixels.size());
        const auto* data = static_cast<const std::uint8_t*>(image.data());
        // Strides are signed and are kept so: an array flipped with [::-1] has a negative row step
        // and a data pointer at its first logical row, and the address sum below then walks
        // backwards.
        const py::ssize_t rowStep = image.strides(0), pixelStep = image.strides(1), channelStep = image.strides(2);
        const bool rgb = order_ == ChannelOrder::Rgb;
        {
            // Rows in bands on the pool, with the GIL released: the array's layout is read above.
            py::gil_scoped_release released;
            // Each band writes only the elements of its own rows in pixels and alphaBytes, so the
            // threads need no lock between them.
            ForEachBand(height, static_cast<std::size_t>(width), kCheapBandPixels, [&](int first, int last) {
                for (int y = first; y < last; ++y)
                    for (int x = 0; x < width; ++x) {
                        const std::uint8_t* at = data + y * rowStep + x * pixelStep;
                        // Green is channel 1 in both orders; only red and blue change places,
                        // between channels 0 and 2.
                        const std::uint32_t red = at[(rgb ? 0 : 2) * channelStep], green = at[channelStep],
                                            blue = at[(rgb ? 2 : 0) * channelStep];
                        const std::size_t i = static_cast<std::size_t>(y) * width + x;
                        // Red 255, green 128 and blue 0 give 0xFFFF8000. The top byte is set to
                        // 255 whatever the fourth channel holds.
                        pixels[i] = 0xFF000000u | red << 16 | green << 8 | blue;
                        if (carried) alphaBytes[i] = at[3 * channelStep];
                    }
            });
        }
        // Locked releases the GIL itself and needs it held on entry, which is why the release for
        // the packing above sits in a block that has ended by now. The picture is set before the
        // engine is bound to the control, and the alpha plane is built only if the binding worked.
        Locked([&] {
            box_.SetPicture(rt::Picture(width, height, std::move(pixels)));
            engine_.PictureBox(box_);
            if (carried && engine_.PictureBox() != nullptr) alpha_.emplace(box_, width, height, alphaBytes);
        });
        if (engine_.PictureBox() == nullptr) throw py::value_error("the engine could not bind the picture");
    }

    // Runs one engine call with the GIL released and the engine lock held.
    template <class Call>
    void Locked(Call call) {
        // The order matters. Destructors run in reverse, so the lock is given up before the GIL is
        // taken back. The other way round, a thread holding the lock would wait for the GIL while
        // another held the GIL and waited for the lock. The mutex is not recursive, so a call must
        // not enter Locked again, and it must not touch Python objects.
        py::gil_scoped_release released;
        std::lock_guard<std::mutex> hold(EngineLock());
        call();
    }

    clsASMpic& Asm() { return engine_; }
    ChannelOrder Order() const { return order_; }
    AlphaPlane* Alpha() { return alpha_ ? &*alpha_ : nullptr; }

    // An effect on the engine, then as the transparency rule repeats it on the alpha carried
    // beside it; an effect that raises an error (after its backup) leaves the alpha backed up too.
    template <class Call, class AlphaCall>
    void Effect(Call call, AlphaCall alphaCall) {
        // The engine and the alpha change under one hold of the lock, so no other thread sees the
        // colours of one step beside the alpha of another.
        Locked([&] {
            try {
                call();
            } catch (...) {
                // The error is thrown on after this, and Python gets it once Locked has taken the
                // GIL back.
                if (alpha_) alpha_->FailedAfterBackup();
                throw;
            }
            if (alpha_) alphaCall(*alpha_);
        });
    }

    // A history step on the engine and on the alpha carried beside it.
    void Both(void (clsASMpic::*step)(), void (AlphaPlane::*alphaStep)()) {
        // Each caller passes the matching step of both classes, which keeps the alpha's three
        // copies in line with the engine's.
        Locked([&] {
            (engine_.*step)();
            if (alpha_) ((*alpha_).*alphaStep)();
        });
    }

    // What pickling keeps: the channel order and count, AutoDraw, the store's three copies and
    // what the control shows, for the colours and for the alpha when one is carried.
    py::tuple State() {
        // The bytes are gathered in std::string because the GIL is not held during the copying;
        // py::bytes objects can be made only afterwards.
        struct Copied {
            std::string store, shown;
        };
        const auto copy = [](const clsASMpic& engine, const rt::PictureControl& control) {
            const rt::Bitmap& image = control.Image();
            const auto* shown = reinterpret_cast<const char*>(image.Data());
            return Copied{{engine.Store().begin(), engine.Store().end()},
                          {shown, shown + 4 * static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height())}};
        };
        Copied colours, alpha;
        int width = 0, height = 0;
        bool autoDraw = false;
        // Everything is read in one locked section, so the copies, the screen and AutoDraw belong
        // to the same moment.
        Locked([&] {
            colours = copy(engine_, box_);
            if (alpha_) alpha = copy(alpha_->Engine(), alpha_->Control());
            width = std::as_const(box_).Image().Width();
            height = std::as_const(box_).Image().Height();
            autoDraw = engine_.AutoDraw() != 0;
        });
        const py::object none = py::none();
        // FromState reads these ten entries by position, so a change to their number, order or
        // meaning needs a new kStateVersion. The last two are None when no alpha is carried.
        return py::make_tuple(kStateVersion, order_ == ChannelOrder::Rgb ? "rgb" : "bgr", channels_, width, height,
                              autoDraw, py::bytes(colours.store), py::bytes(colours.shown),
                              alpha_ ? py::object(py::bytes(alpha.store)) : none,
                              alpha_ ? py::object(py::bytes(alpha.shown)) : none);
    }

    // Builds a working engine from a blank image of the saved size, which sets up the control, the
    // binding and the alpha plane, and then overwrites its contents.
    static std::unique_ptr<Engine> FromState(const py::tuple& state) {
        if (state.size() != 10 || state[0].cast<int>() != kStateVersion)
            throw py::value_error("not the state of a scintara.Engine of this version");
        const int channels = state[2].cast<int>(), width = state[3].cast<int>(), height = state[4].cast<int>();
        const bool carried = !state[8].is_none();
        py::array_t<std::uint8_t> blank({height, width, channels});
        std::fill_n(blank.mutable_data(), blank.size(), std::uint8_t{0});
        // For four channels the choice is passed explicitly: left empty, it would default to
        // carrying alpha even when the saved engine had treated the channel as a spare byte.
        auto engine = std::make_unique<Engine>(blank, ParseOrder(state[1].cast<std::string>()),
                                               channels == 4 ? std::optional<bool>(carried) : std::nullopt);
        const bool autoDraw = state[5].cast<bool>();
        // The casts need the GIL, so the strings are copied out before the locked section.
        const std::string store = state[6].cast<std::string>(), shown = state[7].cast<std::string>();
        const std::string alphaStore = carried ? state[8].cast<std::string>() : "";
        const std::string alphaShown = carried ? state[9].cast<std::string>() : "";
        bool fits = true;
        engine->Locked([&] {
            // The colours come first, and the alpha is tried only if they fit. If either fails,
            // the exception below discards the half-restored engine, so the caller never receives
            // it.
            fits = Restore(engine->engine_, engine->box_, autoDraw, store, shown) &&
                   (!carried || Restore(engine->alpha_->Engine(), engine->alpha_->Control(), autoDraw, alphaStore, alphaShown));
        });
        if (!fits) throw py::value_error("the state's pixels do not fit its size");
        return engine;
    }

    // The control's image: what the last draw showed.
    py::array Picture() {
        const rt::Bitmap& size = std::as_const(box_).Image();
        // The array is allocated while the GIL is held; the locked section then writes only
        // through the raw pointer.
        py::array_t<std::uint8_t> result({size.Height(), size.Width(), channels_});
        std::uint8_t* bytes = result.mutable_data();
        const bool rgb = order_ == ChannelOrder::Rgb;
        Locked([&] {
            const rt::Bitmap& shown = std::as_const(box_).Image();
            const auto rowBytes = static_cast<std::size_t>(shown.Width()) * static_cast<std::size_t>(channels_);
            ForEachBand(shown.Height(), static_cast<std::size_t>(shown.Width()), kCheapBandPixels, [&](int first, int last) {
                for (int y = first; y < last; ++y) {
                    std::uint8_t* to = bytes + y * rowBytes;
                    for (int x = 0; x < shown.Width(); ++x, to += channels_) {
                        const std::uint32_t pixel = shown.Row(y)[x];
                        // The reverse of the packing in the constructor: 0xFFFF8000 becomes 255,
                        // 128, 0 in rgb order and 0, 128, 255 in bgr order.
                        to[rgb ? 0 : 2] = static_cast<std::uint8_t>(pixel >> 16);
                        to[1] = static_cast<std::uint8_t>(pixel >> 8);
                        to[rgb ? 2 : 0] = static_cast<std::uint8_t>(pixel);
                        // A carried alpha comes from the alpha plane's own screen, so it matches
                        // the last draw just as the colours do. Without one, the fourth byte is
                        // the pixel's top byte.
                        if (channels_ == 4) to[3] = alpha_ ? alpha_->Shown(x, y) : static_cast<std::uint8_t>(pixel >> 24);
                    }
                }
            });
        });
        return result;
    }

private:
    static constexpr int kStateVersion = 1;

    // An engine bound to a picture of the state's size given the state's AutoDraw, store and
    // screen; false, changing nothing, when their sizes do not fit.
    static bool Restore(clsASMpic& engine, rt::PictureControl& control, bool autoDraw, const std::string& store,
                        const std::string& shown) {
        const rt::Bitmap& size = std::as_const(control).Image();
        // The screen takes four bytes a pixel, so a picture of 10 by 5 needs exactly 200. Both
        // sizes are checked before the first change.
        if (store.size() != engine.Store().size() ||
            shown.size() != 4 * static_cast<std::size_t>(size.Width()) * static_cast<std::size_t>(size.Height()))
            return false;
        // This has to come before the store is filled: switching AutoDraw off copies copy 2 onto
        // copy 3 and would wipe out the saved backup. A new engine starts with it on, so that case
        // needs no call.
        if (!autoDraw) engine.AutoDraw(rt::kFalse);
        std::vector<std::uint8_t>& copies = engine.EditStore();
        std::copy(store.begin(), store.end(), copies.begin());
        // The screen is written directly and not drawn from copy 2, because the two may differ, as
        // after undo_dont_draw.
        std::memcpy(control.Image().Data(), shown.data(), shown.size());
        return true;
    }

    ChannelOrder order_;
    int channels_;
    rt::HeadlessWindow window_;
    // The members' order counts: the box is built on the window, and the engine and the alpha
    // plane work with the box. Destruction runs backwards, so both are gone before the box and the
    // window.
    rt::HeadlessPictureBox box_{window_};
    clsASMpic engine_;
    std::optional<AlphaPlane> alpha_;
};

}  // namespace

void AddEngine(py::module_& module) {
    py::class_<Engine>(module, "Engine", R"(The engine with its three copies of a picture: 1 pristine, 2 working, 3 backup.

Engine(image, order="rgb", alpha=None) shows a uint8 array of shape (H, W, 3) or (H, W, 4) on a
headless picture control. A 4th channel is alpha (alpha=None or True): the engine works on the
opaque colours and the alpha follows the transparency rule (kept by colour and palette effects,
edges and relief, moved or mixed with the pixels by blur, wave, swirl, rotation and the
magnifier, 0 where no source pixel lands); with alpha=False it is a spare byte, shown as 255.
Effect methods keep the engine's names, parameters and defaults; colorX is a colour as the
functions take it, or a colour value 0x00BBGGRR, and -1 the control's background. With
auto_draw on (the default) every effect first backs up copy 2 into copy 3 and draws copy 2
afterwards; picture is what the last draw showed. An Engine pickles with its copies and
settings. Engines run one at a time; the GIL is released while one runs. An effect method raises
OverflowError for a number outside its type, as the engine does.)")
        .def(py::init<const py::object&, const py::object&, const py::object&>(), py::arg("image"),
             py::kw_only(), py::arg("order") = "rgb", py::arg("alpha") = py::none())
        .def(
            "_invoke",
            [](Engine& self, const std::string& method, const py::tuple& values) {
                const OperationInfo* operation = FindOperation(method);
                if (operation == nullptr) throw py::value_error("no operation '" + method + "'");
                // The values are converted while the GIL is held; the lambdas below use only the
                // C++ results.
                const std::vector<std::optional<rt::Value>> arguments = EngineArguments(*operation, values, self.Order());
                std::string dropped;
                self.Effect(
                    [&] {
                        // This must precede Invoke, which changes the copies that it compares, and
                        // it needs the lock for the same reason.
                        dropped = WhatItDrops(self.Asm(), operation->id, arguments);
                        Invoke(self.Asm(), operation->id, arguments);
                    },
                    [&](AlphaPlane& alpha) { alpha.Follow(operation->id, arguments); });
                // Warnings need the GIL, so they come after the effect. If a filter turns one into
                // an exception, the effect has still been applied.
                WarnIfItChangesNothing(*operation, arguments);
                // The result is nonzero when the warning was raised as an error. Level 2 points
                // past the Python effect method that called _invoke, to the line that called that
                // method.
                if (!dropped.empty() && PyErr_WarnEx(PyExc_UserWarning, dropped.c_str(), 2) != 0)
                    throw py::error_already_set();
            },
            "Runs the engine method called `method` with its arguments by position; the effect methods call it.")
        .def("undo", [](Engine& self) { self.Both(&clsASMpic::UndoLast, &AlphaPlane::UndoLast); },
             "Copy 2 := copy 3, then draw copy 2.")
        .def("undo_dont_draw", [](Engine& self) { self.Both(&clsASMpic::UndoLastDontDraw, &AlphaPlane::UndoLastDontDraw); },
             "Copy 2 := copy 3, without drawing.")
        .def("reset", [](Engine& self) { self.Both(&clsASMpic::ResetPic, &AlphaPlane::ResetPic); },
             "Copies 2 and 3 := copy 1 (the picture as given), then draw copy 1.")
        .def_property(
            "auto_draw", [](Engine& self) { return self.Asm().AutoDraw() != 0; },
            [](Engine& self, bool on) {
                // Both switches are made in one locked section, since switching copies or draws
                // and the alpha must do the same as the colours.
                self.Locked([&] {
                    self.Asm().AutoDraw(Flag(on));
                    if (self.Alpha() != nullptr) self.Alpha()->AutoDraw(Flag(on));
                });
            },
            "On: effects back up copy 2 first and draw it afterwards. Switching it on draws copy 2;\n"
            "switching it off copies copy 2 onto copy 3.")
        .def_property_readonly("picture", &Engine::Picture,
                               "What the control shows, as a new array of the image's shape and order.")
        .def("__eq__", [](Engine& self, const py::object& other) {
            // Another type compares as unequal without an error. Two engines are equal when their
            // copies, screens, order, size and AutoDraw all match, so equal pictures with
            // different backups are not. Each State call takes and releases the lock by itself,
            // which lets an engine be compared with itself.
            return py::isinstance<Engine>(other) && self.State().equal(other.cast<Engine&>().State());
        })
        .def(py::pickle([](Engine& self) { return self.State(); },
                        [](const py::tuple& state) { return Engine::FromState(state); }));
}

}  // namespace scintara::python
