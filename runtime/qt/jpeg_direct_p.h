// JPEG through libjpeg-turbo straight into 32-bit pixels: the decoder writes blue, green, red
// and an opaque byte into the image's rows itself, where Qt's reader decodes to 24-bit rows and
// converts them. The pixels are those of Qt's reader (the same library and settings); the EXIF
// orientation is applied as Qt's reader applies it.
#pragma once

#include <optional>

#include <QImage>

#include "runtime/qt/picture_formats_p.h"

namespace scintara::rt {

// Decodes a JPEG as an RGB32 image, turned upright by its EXIF orientation when
// options.autoOrient is set. Nothing for the colour spaces it leaves to Qt's reader (CMYK and
// YCCK). Raises Invalid picture with libjpeg's reason when the data is damaged, a corrupt-data
// warning included, and the loader's size error for a picture above options.maxPixels.
// With a block, the rows are decoded into it (ImageInStoreBlock) when it can be made.
std::optional<QImage> DecodeJpegDirectly(ByteView bytes, const LoadOptions& options, StoreBlock* block = nullptr);

// The EXIF orientation (1..8) in a JPEG's APP1 segment data, or 1 when it has none.
int ExifOrientation(const unsigned char* app1, std::size_t size);

}  // namespace scintara::rt
