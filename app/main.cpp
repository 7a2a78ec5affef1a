// scintara: the viewer. Opens the window "Scintara effect" with the photograph and paints the
// glow lens around the mouse pointer; closing the window ends the program. With --studio it
// opens Scintara Studio instead, where every effect of the engine can be tried.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <QApplication>

#include "app/Form2.h"
#include "app/lens_move.h"
#include "app/studio_window.h"
#include "app/x11.h"
#include "kernels/bands_p.h"
#include "kernels/footprints_p.h"
#include "runtime/headless.h"
#include "runtime/qt/qt_dialogs_p.h"
#include "runtime/qt/qt_host_p.h"

namespace {

// The help text, with the lens radii the viewer uses.
std::string Usage() {
    using scintara::colour::LensRadius;
    using scintara::viewer::kLeftHalfAmount;
    using scintara::viewer::kRightHalfAmount;
    return "Usage: scintara [--help | --version | --studio [FILE]]\n"
           "\n"
           "Opens the window \"Scintara effect\" with the built-in photograph. Move the mouse over the\n"
           "picture: a glow lens follows the pointer, with a radius of " +
           std::to_string(LensRadius(kLeftHalfAmount)) + " pixels in the left half of\n" + "the picture and " +
           std::to_string(LensRadius(kRightHalfAmount)) +
           " pixels in the right half. Close the window to end the program.\n"
           "\n"
           "--studio [FILE] opens Scintara Studio with FILE (or the built-in photograph): every\n"
           "effect of the engine from its menus with a live preview, a history of many steps of\n"
           "undo and redo, zoom, and saving in PNG, JPEG, TIFF, WebP, BMP or PPM.\n"
           "\n"
           "It needs a display. Where there is none, run it under a virtual one:\n"
           "  xvfb-run -a scintara\n"
           "Qt's own options (for instance -platform offscreen) are accepted as well.\n";
}

// The platform Qt will pick is X11 unless another is asked for by option or environment.
bool WantsX11(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return std::strncmp(argv[i + 1], "xcb", 3) == 0;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') return std::strncmp(platform, "xcb", 3) == 0;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland == nullptr || *wayland == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("scintara %s\n", SCINTARA_VERSION);
            return 0;
        }
    }
    std::string why;
    if (WantsX11(argc, argv) && !scintara::viewer::CanOpenX11Display(why)) {
        std::fprintf(stderr, "scintara: no display (%s); to run without one: xvfb-run -a scintara\n",
                     why.c_str());
        return 1;
    }

    // Every mouse move reaches the lens: a move now costs a small fraction of the time between
    // two moves, so X11's merging of moves that arrive faster than they are handled would
    // only drop positions.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool studio = arguments.size() > 1 && arguments.at(1) == "--studio";
    const qsizetype allowed = studio ? 3 : 1;
    if (arguments.size() > allowed) {
        std::fprintf(stderr, "scintara: unknown argument '%s' (see scintara --help)\n",
                     arguments.at(allowed).toLocal8Bit().constData());
        return 1;
    }
    scintara::rt::QtHost host;
    const scintara::rt::ScopedHost current(host);
    scintara::rt::InstallQtDialogs();
    try {
        if (studio) {
            host.SetLoadOptions({.maxPixels = scintara::studio::MaxPixelsSetting()});
            // The studio stays open across pictures of any size: its threads start while memory
            // is still there, since a thread the system refuses later would end it.
            scintara::StartThreadPool();
            scintara::studio::StudioWindow window;
            window.show();
            // A file that cannot be opened is reported on standard error and in the window,
            // which then shows the built-in photograph.
            if (arguments.size() > 2) window.OpenFile(arguments.at(2));
            return app.exec();
        }
        scintara::viewer::Form2 form;
        form.ShowCentred();
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scintara: %s\n", error.what());
        return 1;
    }
}
