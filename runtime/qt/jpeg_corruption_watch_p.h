// Qt's JPEG reader reports damaged scan data only as a logged warning and returns a picture
// with the damaged part filled in. This watch catches those warnings on the current thread
// while it lives, so that the loader can fail such a file instead.
#pragma once

#include <string>

namespace scintara::rt {

class JpegCorruptionWatch {
public:
    JpegCorruptionWatch();
    ~JpegCorruptionWatch();
    JpegCorruptionWatch(const JpegCorruptionWatch&) = delete;
    JpegCorruptionWatch& operator=(const JpegCorruptionWatch&) = delete;

    // The first corrupt-data warning seen while watching ("Corrupt JPEG data: premature end
    // of data segment"), or empty.
    const std::string& Warning() const { return warning_; }

    // Records a warning text when it tells of corrupt data; false for any other text.
    bool Note(const std::string& text);

private:
    JpegCorruptionWatch* previous_;
    std::string warning_;
};

}  // namespace scintara::rt
