// Structure checks for picture files whose readers accept a file that ends too early or claims
// more than it holds: a BMP whose pixel rows stop short (the missing pixels would be
// uninitialised memory), a JPEG without its end of image (filled with grey), a GIF whose image
// data decode to fewer pixels than the image has (filled with black), a PNG chunk longer than
// the file (its reader would allocate the claimed size first), a metafile whose header or
// records claim more than the file holds. Standard library only; works on the file's bytes.
// Each returns true for a complete file; trailing bytes after the picture are allowed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scintara::rt {

bool BmpComplete(const std::uint8_t* data, std::size_t size);
bool JpegComplete(const std::uint8_t* data, std::size_t size);
// Every image's LZW data decode to at least its width x height pixels.
bool GifComplete(const std::uint8_t* data, std::size_t size);
// Every chunk up to the end chunk lies inside the file.
bool PngComplete(const std::uint8_t* data, std::size_t size);
// The header's file size and longest record fit the file, and the records lead to the end
// record inside it.
bool MetafileComplete(const std::uint8_t* data, std::size_t size);

}  // namespace scintara::rt
