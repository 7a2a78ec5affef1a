// What the engine needs of the desktop it runs on: the screen, message boxes, yielding,
// ending the program, and picture files. One host is current per process; the viewer installs
// the Qt host, tests and the command line a headless one.
#pragma once

#include <string>

#include "runtime/bitmap.h"
#include "runtime/picture.h"

namespace scintara::rt {

struct Screen {
    float twipsPerPixelX = 15.0f;
    float twipsPerPixelY = 15.0f;
    int bitsPerPixel = 32;
};

enum class MessageIcon { Error, Information };

// Mouse pointers of a window.
constexpr int kDefaultPointer = 0;
constexpr int kHourglassPointer = 11;

class Host {
public:
    virtual ~Host() = default;
    virtual const Screen& GetScreen() const = 0;
    // A modal message with one OK button; returns when it is answered.
    virtual void ShowMessage(const std::string& text, MessageIcon icon,
                             const std::string& caption) = 0;
    // Processes all pending events, then returns.
    virtual void DoEvents() = 0;
    // Ends the program at once: no unload handling, no destructors.
    [[noreturn]] virtual void EndNow();
    // Loads a picture file; raises an error for anything that is not a readable picture.
    virtual Picture LoadPicture(const std::string& path) = 0;
    // Saves an image as a BMP file; raises an error when the file cannot be written.
    virtual void SavePicture(const Bitmap& image, const std::string& path) = 0;
};

// The current host. Before any is installed this is a headless host that prints messages
// to stderr and cannot read picture files.
Host& CurrentHost();

}  // namespace scintara::rt
