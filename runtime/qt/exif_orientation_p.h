// The EXIF orientation of a picture file, for every format that carries one, and turning a
// decoded picture upright by it.
#pragma once

#include <QImage>

#include "runtime/qt/picture_formats_p.h"

namespace scintara::rt {

// The orientation 1..8 that a file's bytes carry, as a SHORT or a LONG: in a JPEG's APP1
// "Exif" segment, a PNG's eXIf chunk, a WebP's EXIF chunk or a TIFF's first directory. 1 (as
// stored) for any other file, and when it has none or none that can be read.
int ExifOrientation(ByteView bytes);

// A picture stored in `orientation` as it is meant to be seen: mirrored, then turned by
// quarters, as EXIF numbers them (6: a quarter clockwise, 8: a quarter anticlockwise).
QImage TurnedUpright(const QImage& image, int orientation);

}  // namespace scintara::rt
