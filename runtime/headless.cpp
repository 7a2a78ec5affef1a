/*
 * Logs pointer changes, prints or records messages by mode, and passes picture files to
 * replaceable callbacks.
 */
#include "runtime/headless.h"

#include <cstdio>

#include "runtime/errors.h"

namespace scintara::rt {

void HeadlessWindow::SetMousePointer(int pointer) {
    pointer_ = pointer;
    pointerHistory.push_back(pointer);
}

void HeadlessHost::ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) {
    if (mode_ == Messages::PrintToStderr)
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    else
        messages.push_back({text, icon, caption});
}

Picture HeadlessHost::LoadPicture(const std::string& path) {
    // Calling an empty std::function would throw std::bad_function_call, so an unset loader is
    // turned into a runtime error first.
    if (!loadPicture) Raise(ErrorNumber::FileNotFound);
    return loadPicture(path);
}

void HeadlessHost::SavePicture(const Bitmap& image, const std::string& path) {
    if (!savePicture) Raise(ErrorNumber::PathFileAccessError);
    savePicture(image, path);
}

}  // namespace scintara::rt
