// WebP straight through libwebp: decoded into the image the loader gives (a store block) and
// encoded from the picture's own 32-bit rows, where Qt's codec decodes into memory of its own
// and converts the picture to 24- or 32-bit rows of another order before it encodes. The
// pixels and the files are those of Qt's codec: the same library, output order and settings.
#pragma once

#include <optional>
#include <string>

#include <QImage>

#include "runtime/bitmap.h"
#include "runtime/qt/picture_formats_p.h"

namespace scintara::rt {

// Decodes a still WebP as Qt's reader does (ARGB32 with alpha, RGB32 without), turned upright
// by its EXIF orientation when options.autoOrient is set; with a block, into it
// (ImageInStoreBlock), the turn left to the loader. Nothing for what it leaves to Qt's reader:
// animations and files libwebp does not decode whole (which Qt's reader then refuses or reads
// as it always has). Raises the loader's size error above options.maxPixels.
std::optional<QImage> DecodeWebpDirectly(ByteView bytes, const LoadOptions& options, StoreBlock* block = nullptr);

// The WebP file Qt's writer makes of the picture (`options.alpha`: its fourth bytes are
// alpha), the same bytes; quality -1 is Qt's default of 75, 100 is lossless. Nothing when
// libwebp fails (out of memory).
std::optional<std::string> EncodeWebpDirectly(const Bitmap& image, const SaveOptions& options);

}  // namespace scintara::rt
