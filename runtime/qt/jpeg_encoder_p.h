// JPEG through libjpeg-turbo straight from 32-bit pixels: the compressor reads blue, green and
// red from the picture's rows itself, where Qt's writer first copies every row into 24-bit
// RGB. The settings are those of Qt's writer (baseline, the quality's standard tables, 4:2:0,
// a JFIF header with its density), so the file is the one Qt's writer makes with the same
// library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace scintara::rt {

// Encodes width x height pixels 0xAARRGGBB (top row first, `stride` words from one row to the
// next; the top byte ignored) as a JPEG at `quality` 0..100, or Qt's default (75) for -1.
// Nothing when this build's libjpeg cannot read such rows (it lacks libjpeg-turbo's pixel
// layouts); Qt's writer then takes the picture. Raises Path/File access error with libjpeg's
// reason when libjpeg refuses the picture (a side above 65500).
std::optional<std::string> EncodeJpegDirectly(const std::uint32_t* pixels, int width, int height,
                                              std::size_t stride, int quality);

}  // namespace scintara::rt
