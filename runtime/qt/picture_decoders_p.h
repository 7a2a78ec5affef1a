// The decoders that rows of the format table name: Qt's codecs (with the loader's size limit
// and orientation), JPEG and TIFF through Qt with damaged data refused, and metafiles through
// libwmf.
#pragma once

#include <cstdint>

#include <QIODevice>

#include "runtime/qt/picture_formats_p.h"

namespace scintara::rt {

// Raises Out of memory, "picture too large (W x H = P pixels, at most N)", when a picture of
// width x height has more than maxPixels.
void CheckPictureSize(std::int64_t width, std::int64_t height, std::uint64_t maxPixels);

// An image of `size` in `format` over the start of `block`, made the store's size for that
// size, for a decoder to decode into; a null image (and no block) when the format is unknown
// or the memory is not there.
QImage ImageInStoreBlock(StoreBlock& block, QSize size, QImage::Format format);

// Decodes with the Qt codec format.qtName; Qt's allocation limit is raised to what the store
// can hold. Raises Invalid picture when the codec fails.
QImage DecodeWithQt(ByteView bytes, const PictureFormat& format, const LoadOptions& options,
                    StoreBlock* block = nullptr);
// JPEG straight through libjpeg-turbo (DecodeJpegDirectly); CMYK and YCCK through Qt's reader
// as DecodeWithQt, where a corrupt-data warning of the JPEG reader fails the load.
QImage DecodeJpeg(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block);
// A still WebP straight through libwebp (DecodeWebpDirectly) where the build has it;
// animations, files it does not decode whole, and builds without it through Qt's reader as
// DecodeWithQt.
QImage DecodeWebp(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block);
// As DecodeWithQt, and libtiff's warnings about unreadable data (a cut colour map) fail the
// load; none of libtiff's messages reach stderr.
QImage DecodeTiff(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block);
// For a file that a Qt codec reads (the formats of DecodeWithQt and DecodeTiff): decodes it as
// those do from `file`, read from its start, turned by `orientation` (what its bytes carry, or
// 1), so that its bytes need not be kept in memory while it decodes. Null for other formats.
using PictureFileDecoder = QImage (*)(QIODevice& file, int orientation, const PictureFormat& format,
                                      const LoadOptions& options, StoreBlock* block);
PictureFileDecoder FileDecoderOf(const PictureFormat& format);
// Renders a metafile (see RenderMetafile) within options.maxPixels.
QImage DecodeMetafile(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block);

}  // namespace scintara::rt
