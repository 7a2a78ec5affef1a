// Truncation checks for picture files whose readers accept a file that ends too early: a BMP
// whose pixel rows stop short (the missing pixels would be uninitialised memory), a JPEG
// without its end of image (filled with grey), a GIF whose first image's data stops short
// (filled with black). Standard library only; works on the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scintara::rt {

// False when the bytes hold the start of a BMP, JPEG or GIF file whose image data end before
// the format says they do; true for complete files and for every other kind of file (whose
// readers fail on truncation themselves). Trailing bytes after the image are allowed.
bool PictureDataComplete(const std::uint8_t* data, std::size_t size);

}  // namespace scintara::rt
