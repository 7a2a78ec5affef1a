#include "python/engine_object.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/clsASMpic.h"
#include "engine/operation_call.h"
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
    static std::mutex lock;
    return lock;
}

std::int16_t Flag(bool on) { return on ? rt::kTrue : rt::kFalse; }

class Engine {
public:
    Engine(const py::object& value, const std::string& order) : Engine(CheckImage(value, "image"), ParseOrder(order)) {}

    Engine(const py::array& image, ChannelOrder order) : order_(order), channels_(static_cast<int>(image.shape(2))) {
        const int height = static_cast<int>(image.shape(0)), width = static_cast<int>(image.shape(1));
        // The control's picture: top-down rows of 0xFFRRGGBB; a 4th channel is no colour.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        auto bytes = image.unchecked<std::uint8_t, 3>();
        const bool rgb = order_ == ChannelOrder::Rgb;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t red = bytes(y, x, rgb ? 0 : 2), green = bytes(y, x, 1),
                                    blue = bytes(y, x, rgb ? 2 : 0);
                pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | red << 16 | green << 8 | blue;
            }
        Locked([&] {
            box_.SetPicture(rt::Picture(width, height, std::move(pixels)));
            engine_.PictureBox(box_);
        });
        if (engine_.PictureBox() == nullptr) throw py::value_error("the engine could not bind the picture");
    }

    // Runs one engine call with the GIL released and the engine lock held.
    template <class Call>
    void Locked(Call call) {
        py::gil_scoped_release released;
        std::lock_guard<std::mutex> hold(EngineLock());
        call();
    }

    clsASMpic& Asm() { return engine_; }

    // The control's image: what the last draw showed.
    py::array Picture() {
        const rt::Bitmap& size = std::as_const(box_).Image();
        py::array_t<std::uint8_t> result({size.Height(), size.Width(), channels_});
        std::uint8_t* bytes = result.mutable_data();
        const bool rgb = order_ == ChannelOrder::Rgb;
        Locked([&] {
            const rt::Bitmap& shown = std::as_const(box_).Image();
            for (int y = 0; y < shown.Height(); ++y)
                for (int x = 0; x < shown.Width(); ++x, bytes += channels_) {
                    const std::uint32_t pixel = shown.Row(y)[x];
                    bytes[rgb ? 0 : 2] = static_cast<std::uint8_t>(pixel >> 16);
                    bytes[1] = static_cast<std::uint8_t>(pixel >> 8);
                    bytes[rgb ? 2 : 0] = static_cast<std::uint8_t>(pixel);
                    if (channels_ == 4) bytes[3] = static_cast<std::uint8_t>(pixel >> 24);
                }
        });
        return result;
    }

private:
    ChannelOrder order_;
    int channels_;
    rt::HeadlessWindow window_;
    rt::HeadlessPictureBox box_{window_};
    clsASMpic engine_;
};

}  // namespace

void AddEngine(py::module_& module) {
    py::class_<Engine>(module, "Engine", R"(The engine with its three copies of a picture: 1 pristine, 2 working, 3 backup.

Engine(image, order="rgb") shows a uint8 array of shape (H, W, 3) or (H, W, 4) (a 4th channel
is no colour: the engine's picture is opaque) on a headless picture control. Effect methods
keep the engine's names, parameters and defaults; colorX is a colour value 0x00BBGGRR, and -1
the control's background. With auto_draw on (the default) every effect first backs up copy 2
into copy 3 and draws copy 2 afterwards; picture is what the last draw showed. Engines run one
at a time; the GIL is released while one runs.)")
        .def(py::init<const py::object&, const std::string&>(), py::arg("image"), py::kw_only(),
             py::arg("order") = "rgb")
        .def(
            "_invoke",
            [](Engine& self, const std::string& method, const py::tuple& values) {
                const OperationInfo* operation = FindOperation(method);
                if (operation == nullptr) throw py::value_error("no operation '" + method + "'");
                const std::vector<std::optional<rt::Value>> arguments = EngineArguments(*operation, values);
                self.Locked([&] { Invoke(self.Asm(), operation->id, arguments); });
            },
            "Runs the engine method called `method` with its arguments by position; the effect methods call it.")
        .def("undo", [](Engine& self) { self.Locked([&] { self.Asm().UndoLast(); }); },
             "Copy 2 := copy 3, then draw copy 2.")
        .def("undo_dont_draw", [](Engine& self) { self.Locked([&] { self.Asm().UndoLastDontDraw(); }); },
             "Copy 2 := copy 3, without drawing.")
        .def("reset", [](Engine& self) { self.Locked([&] { self.Asm().ResetPic(); }); },
             "Copies 2 and 3 := copy 1 (the picture as given), then draw copy 1.")
        .def_property(
            "auto_draw", [](Engine& self) { return self.Asm().AutoDraw() != 0; },
            [](Engine& self, bool on) { self.Locked([&] { self.Asm().AutoDraw(Flag(on)); }); },
            "On: effects back up copy 2 first and draw it afterwards. Switching it on draws copy 2;\n"
            "switching it off copies copy 2 onto copy 3.")
        .def_property_readonly("picture", &Engine::Picture,
                               "What the control shows, as a new array of the image's shape and order.");
}

}  // namespace scintara::python
