/*
 * Routes libtiff's process-wide warning and error handlers to the innermost watch on the calling
 * thread, which keeps the first message that tells of damage. On a thread without a watch,
 * messages go on to the handlers that were set before.
 */
#include "runtime/qt/tiff_damage_watch_p.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

#include <tiffio.h>

namespace scintara::rt {

namespace {

// One pointer per thread, so a watch never receives messages from a decode on another thread.
thread_local TiffDamageWatch* currentWatch = nullptr;
TIFFErrorHandler previousWarningHandler = nullptr;
TIFFErrorHandler previousErrorHandler = nullptr;

// A message to the watch of this thread; without one, to the handler there was before.
void Pass(const char* module, const char* format, va_list arguments, bool error) {
    if (currentWatch == nullptr) {
        if (TIFFErrorHandler previous = error ? previousErrorHandler : previousWarningHandler)
            previous(module, format, arguments);
        return;
    }
    // Longer messages are cut to 1023 characters and still terminated.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    currentWatch->Note(module != nullptr ? std::string(module) + ": " + text : std::string(text), error);
}

void OnWarning(const char* module, const char* format, va_list arguments) { Pass(module, format, arguments, false); }
void OnError(const char* module, const char* format, va_list arguments) { Pass(module, format, arguments, true); }

// Words of libtiff's warnings about data it could not read or dropped.
constexpr std::array<std::string_view, 7> kDamageWords = {
    "IO error", "Read error", "Seek error", "Cannot read", "tag ignored", "truncated", "Premature"};

}  // namespace

// Remembering the outer watch lets watches nest; they must end in reverse order, on the thread
// that made them.
TiffDamageWatch::TiffDamageWatch() : previous_(currentWatch) {
    static std::once_flag installed;
    // Once only: a second installation would save OnWarning and OnError as the previous handlers,
    // and Pass would then call itself endlessly.
    std::call_once(installed, [] {
        previousWarningHandler = TIFFSetWarningHandler(OnWarning);
        previousErrorHandler = TIFFSetErrorHandler(OnError);
    });
    currentWatch = this;
}

TiffDamageWatch::~TiffDamageWatch() { currentWatch = previous_; }

void TiffDamageWatch::Note(const std::string& text, bool error) {
    if (!damage_.empty()) return;
    bool damage = error;
    // The search is case-sensitive and looks anywhere in the text, the module name included.
    for (std::string_view word : kDamageWords) damage = damage || text.find(word) != std::string::npos;
    if (damage) damage_ = text;
}

}  // namespace scintara::rt
