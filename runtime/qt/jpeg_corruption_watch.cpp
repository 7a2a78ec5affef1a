#include "runtime/qt/jpeg_corruption_watch_p.h"

#include <mutex>

#include <QString>
#include <QtGlobal>

namespace scintara::rt {

namespace {

thread_local JpegCorruptionWatch* currentWatch = nullptr;
QtMessageHandler previousHandler = nullptr;

// Passes every message on, except the corrupt-data warnings a watch on this thread takes.
void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && currentWatch != nullptr && currentWatch->Note(message.toStdString()))
        return;
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

}  // namespace

JpegCorruptionWatch::JpegCorruptionWatch() : previous_(currentWatch) {
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = qInstallMessageHandler(Handler); });
    currentWatch = this;
}

JpegCorruptionWatch::~JpegCorruptionWatch() { currentWatch = previous_; }

bool JpegCorruptionWatch::Note(const std::string& text) {
    // libjpeg's warnings for damaged data: the corrupt-data family and a file that ends early.
    const bool corrupt = text.rfind("Corrupt JPEG data", 0) == 0 ||
                         text.rfind("Premature end of JPEG file", 0) == 0;
    if (corrupt && warning_.empty()) warning_ = text;
    return corrupt;
}

}  // namespace scintara::rt
