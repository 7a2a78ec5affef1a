#include "runtime/qt/webp_direct_p.h"

#ifdef SCINTARA_HAVE_LIBWEBP

#include <algorithm>
#include <cstdint>

#include <webp/decode.h>
#include <webp/encode.h>

#include "runtime/qt/exif_orientation_p.h"
#include "runtime/qt/picture_decoders_p.h"

namespace scintara::rt {

std::optional<QImage> DecodeWebpDirectly(ByteView bytes, const LoadOptions& options, StoreBlock* block) {
    // The size and whether there is alpha come from the file's first bytes, as Qt's reader takes
    // them: a file whose header says no alpha is decoded as opaque even if alpha data follows.
    WebPBitstreamFeatures features;
    const std::size_t header = std::min(bytes.size(), sizeof(WebPBitstreamFeatures));
    if (WebPGetFeatures(bytes.data(), header, &features) != VP8_STATUS_OK || features.has_animation)
        return std::nullopt;
    CheckPictureSize(features.width, features.height, options.maxPixels);
    const QSize size(features.width, features.height);
    const QImage::Format format = features.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage image;
    if (block != nullptr) image = ImageInStoreBlock(*block, size, format);
    if (image.isNull()) image = QImage(size, format);
    const auto forget = [&] {
        if (block != nullptr) *block = {};
        return std::nullopt;
    };
    if (image.isNull()) return forget();
    // Blue, green, red, alpha in memory: a 32-bit pixel 0xAARRGGBB, alpha not premultiplied.
    if (WebPDecodeBGRAInto(bytes.data(), bytes.size(), image.bits(), static_cast<std::size_t>(image.sizeInBytes()),
                           static_cast<int>(image.bytesPerLine())) == nullptr)
        return forget();
    // Alpha data the header does not announce: Qt's reader gives those pixels opaque.
    WebPBitstreamFeatures whole;
    if (!features.has_alpha && WebPGetFeatures(bytes.data(), bytes.size(), &whole) == VP8_STATUS_OK && whole.has_alpha)
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) row[x] |= 0xFF000000u;
        }
    const int orientation = options.autoOrient ? ExifOrientation(bytes) : 1;
    if (block != nullptr && !block->bytes.empty()) {
        block->orientation = orientation;
        return image;
    }
    return orientation == 1 ? image : TurnedUpright(image, orientation);
}

namespace {

int AppendBytes(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
    static_cast<std::string*>(picture->custom_ptr)->append(reinterpret_cast<const char*>(data), size);
    return 1;
}

}  // namespace

std::optional<std::string> EncodeWebpDirectly(const Bitmap& image, const SaveOptions& options) {
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) return std::nullopt;
    // Qt's writer: lossy at the quality (75 unless given), alpha at the same quality; 100 is
    // lossless at libwebp's default effort.
    const int quality = options.quality < 0 ? 75 : std::min(options.quality, 100);
    config.lossless = quality >= 100 ? 1 : 0;
    config.quality = quality >= 100 ? 70.0f : static_cast<float>(quality);
    config.alpha_quality = static_cast<int>(config.quality);
    picture.width = image.Width();
    picture.height = image.Height();
    picture.use_argb = 1;
    // The rows are 0xAARRGGBB pixels, blue first in memory: libwebp takes them as its own
    // ARGB, without alpha as opaque.
    const auto* rows = reinterpret_cast<const std::uint8_t*>(image.Data());
    const int stride = image.Width() * 4;
    const int imported = options.alpha ? WebPPictureImportBGRA(&picture, rows, stride)
                                       : WebPPictureImportBGRX(&picture, rows, stride);
    std::string bytes;
    picture.writer = AppendBytes;
    picture.custom_ptr = &bytes;
    const bool encoded = imported != 0 && WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    if (!encoded) return std::nullopt;
    return bytes;
}

}  // namespace scintara::rt

#endif  // SCINTARA_HAVE_LIBWEBP
