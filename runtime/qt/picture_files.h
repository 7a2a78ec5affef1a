// Picture files through Qt's image codecs (QtGui; no display or application object needed).
#pragma once

#include <string>

#include "runtime/bitmap.h"
#include "runtime/picture.h"

namespace scintara::rt {

// Loads a picture file; raises Invalid picture (or File not found) when it is not one.
Picture LoadPictureFile(const std::string& path);
// Writes an image in the format of the path's extension (BMP when it has none we know).
void SavePictureFile(const Bitmap& image, const std::string& path);

}  // namespace scintara::rt
