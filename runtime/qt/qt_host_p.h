// The host of the viewer: the screen from Qt, modal QMessageBoxes, yielding through Qt's event
// loop, and picture files through Qt's codecs. Needs a QApplication.
#pragma once

#include <string>

#include "runtime/host.h"
#include "runtime/qt/picture_formats_p.h"

class QScreen;

namespace scintara::rt {

class QtHost : public Host {
public:
    // Measures the primary screen once; without one it keeps 15 twips and 32 bits per pixel.
    QtHost();

    const Screen& GetScreen() const override { return screen_; }
    // A modal box with the error or information icon, the caption and one OK button, over the
    // active window.
    void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override;
    // Processes all pending events, then returns.
    void DoEvents() override;
    // Loads with the options set (by default: turned upright, at most what the store holds).
    Picture LoadPicture(const std::string& path) override;
    void SavePicture(const Bitmap& image, const std::string& path) override;
    // The options every later LoadPicture loads with (a size cap an operator sets).
    void SetLoadOptions(const LoadOptions& options) { loadOptions_ = options; }

private:
    Screen screen_;
    LoadOptions loadOptions_;
};

// A Qt screen in the runtime's terms: twips per pixel = 1440 / logical DPI on each axis.
Screen ScreenOf(const QScreen& screen);
// The bits each pixel takes in memory at a colour depth: 24 and 30-bit colour are stored in
// 32-bit pixels, 15-bit colour in 16-bit ones; other depths are their own size.
int BitsPerPixelForDepth(int depth);

}  // namespace scintara::rt
