// libtiff reports data it cannot read (a colour map or other tag cut short) only as a warning
// on stderr, and Qt's TIFF reader then returns a picture without it: a palette picture turns
// grey. This watch takes libtiff's warnings and errors on the current thread while it lives,
// so that the loader fails such a file with one message of its own, and nothing reaches
// stderr on the side.
#pragma once

#include <string>

namespace scintara::rt {

class TiffDamageWatch {
public:
    TiffDamageWatch();
    ~TiffDamageWatch();
    TiffDamageWatch(const TiffDamageWatch&) = delete;
    TiffDamageWatch& operator=(const TiffDamageWatch&) = delete;

    // The first message seen while watching that tells of unreadable data
    // ("TIFFFetchNormalTag: IO error during reading of "ColorMap"; tag ignored"), or empty.
    const std::string& Damage() const { return damage_; }

    // Takes one message of libtiff; an error always counts as damage, a warning when it tells
    // of data that could not be read.
    void Note(const std::string& text, bool error);

private:
    TiffDamageWatch* previous_;
    std::string damage_;
};

}  // namespace scintara::rt
