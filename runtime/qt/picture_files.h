// Picture files through Qt's image codecs (QtGui; no display or application object needed),
// with Windows metafiles through libwmf.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/bitmap.h"
#include "runtime/picture.h"

namespace scintara::rt {

// The most pixels a loaded picture may have: the engine keeps three 32-bit copies of it in
// one block whose size must fit a signed 32-bit count.
constexpr std::uint64_t kMaxPicturePixels = 0x7FFFFFFF / 12;

// Loads a picture file: BMP, GIF, JPEG, PNG, ICO, CUR, WMF and the other formats Qt reads.
// Raises File not found for a missing file, Path/File access error for an unreadable one,
// Out of memory for a picture of more than kMaxPicturePixels (or a file above 1 GiB), and
// Invalid picture for an empty, truncated or damaged file, one that is no picture, or one
// whose pixels Qt refuses to allocate (above its 256 MB limit).
Picture LoadPictureFile(const std::string& path);

// Writes an image in the format of the path's extension (BMP, 24 bits per pixel, when it has
// none we know). The file is written beside the target under a temporary name and renamed
// over it only when complete, so a failure leaves any earlier file untouched. Raises
// Path/File access error when the file cannot be written.
void SavePictureFile(const Bitmap& image, const std::string& path);

}  // namespace scintara::rt
