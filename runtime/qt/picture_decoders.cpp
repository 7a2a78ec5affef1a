#include "runtime/qt/picture_decoders_p.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <optional>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "runtime/errors.h"
#include "runtime/qt/exif_orientation_p.h"
#include "runtime/qt/jpeg_corruption_watch_p.h"
#include "runtime/qt/jpeg_direct_p.h"
#include "runtime/qt/metafile_p.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/tiff_damage_watch_p.h"
#include "runtime/qt/webp_direct_p.h"

namespace scintara::rt {

namespace {

// Qt refuses to allocate more than its limit for one image (128 MB by default). The widest
// pixels its codecs decode into are 64 bits (16-bit channels), so this lets every picture the
// store can hold through; larger ones are refused by CheckPictureSize from the header first.
void RaiseQtAllocationLimit() {
    static std::once_flag raised;
    std::call_once(raised, [] {
        constexpr std::uint64_t kMegabyte = 1 << 20;
        QImageReader::setAllocationLimit(static_cast<int>((kMaxPicturePixels * 8 + kMegabyte - 1) / kMegabyte));
    });
}

[[noreturn]] void RaiseInvalid(const QString& reason) {
    if (reason.isEmpty()) Raise(ErrorNumber::InvalidPicture);
    Raise(ErrorNumber::InvalidPicture, reason.toStdString());
}

}  // namespace

void CheckPictureSize(std::int64_t width, std::int64_t height, std::uint64_t maxPixels) {
    if (width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= maxPixels)
        return;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    throw RuntimeError(ErrorNumber::OutOfMemory,
                       "picture too large (" + std::to_string(width) + " x " + std::to_string(height) + " = " +
                           std::to_string(pixels) + " pixels, at most " + std::to_string(maxPixels) + ")");
}

QImage ImageInStoreBlock(StoreBlock& block, QSize size, QImage::Format format) {
    block = {};
    std::vector<std::uint8_t>& bytes = block.bytes;
    const int depth = format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel();
    if (depth <= 0 || depth > 64 || size.width() <= 0 || size.height() <= 0) return {};
    const auto pixels = static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height());
    if (pixels > kMaxPicturePixels) return {};
    try {
        bytes.assign(static_cast<std::size_t>(pixels * kStoreBytesPerPixel), 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Rows in whole 32-bit words, at most 8 bytes a pixel: within the block's first two thirds.
    const qsizetype rowBytes = (static_cast<qsizetype>(size.width()) * depth + 31) / 32 * 4;
    return QImage(bytes.data(), size.width(), size.height(), rowBytes, format);
}

namespace {

// |v|, with the most negative int taken as the largest.
int Magnitude(int v) { return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(v); }

// An image of `size` and `format` with every byte 0, or a null one where there is none.
QImage ZeroedImage(QSize size, QImage::Format format) {
    if (format == QImage::Format_Invalid || size.isEmpty()) return {};
    QImage image(size, format);
    if (!image.isNull()) image.fill(0);
    return image;
}

// The Qt codec format.qtName on `device`, from its start, as the codec reads it alone; the image
// turned by `orientation`.
QImage ReadAlone(QIODevice& device, int orientation, const PictureFormat& format) {
    QImageReader reader(&device, format.qtName);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) RaiseInvalid(reader.errorString());
    return orientation == 1 ? image : TurnedUpright(image, orientation);
}

// The Qt codec format.qtName on `device`, from its start; the image turned by `orientation`, or
// left for the loader to turn when it lies in `block`.
QImage ReadWithQt(QIODevice& device, int orientation, const PictureFormat& format, const LoadOptions& options,
                  StoreBlock* block) {
    RaiseQtAllocationLimit();
    QImageReader reader(&device, format.qtName);
    // Qt turns only some formats upright (a JPEG's SHORT orientation): every format is turned
    // here instead, by the orientation wherever it carries one.
    reader.setAutoTransform(false);
    // The size from the header, before any pixels are decoded: Qt gives a top-down BMP's height
    // as the header has it, negative.
    const QSize reported = reader.size();
    const QSize size(Magnitude(reported.width()), Magnitude(reported.height()));
    CheckPictureSize(size.width(), size.height(), options.maxPixels);
    // The codecs decode into an image of the size and format they would make themselves, every
    // byte 0 first (in the store's block, or of its own): a codec may leave pixels of a sound file
    // unwritten (those a run-length BMP skips), which then read as palette entry 0 rather than
    // as whatever the memory held. A read that fails there is read again as the codec reads
    // alone, which keeps what it decoded of a damaged file exactly as it would.
    QImage image = block != nullptr ? ImageInStoreBlock(*block, size, reader.imageFormat())
                                    : ZeroedImage(size, reader.imageFormat());
    if (!image.isNull() && reader.read(&image)) {
        if (block == nullptr) return orientation == 1 ? image : TurnedUpright(image, orientation);
        block->orientation = orientation;
        return image;
    }
    if (block != nullptr) *block = {};
    image = QImage();
    if (!device.seek(0)) RaiseInvalid(device.errorString());
    return ReadAlone(device, orientation, format);
}

QImage ReadTiff(QIODevice& device, int orientation, const PictureFormat& format, const LoadOptions& options,
                StoreBlock* block) {
    TiffDamageWatch watch;
    QImage image = ReadWithQt(device, orientation, format, options, block);
    if (!watch.Damage().empty()) RaiseInvalid(QString::fromStdString("tiff data damaged: " + watch.Damage()));
    return image;
}

// The bytes as a device for a codec, and the orientation they carry.
template <class Read>
QImage ReadBytes(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block,
                 Read read) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, options.autoOrient ? ExifOrientation(bytes) : 1, format, options, block);
}

}  // namespace

QImage DecodeWithQt(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block) {
    return ReadBytes(bytes, format, options, block, ReadWithQt);
}

PictureFileDecoder FileDecoderOf(const PictureFormat& format) {
    if (format.decode == DecodeWithQt) return ReadWithQt;
    if (format.decode == DecodeTiff) return ReadTiff;
    return nullptr;
}

QImage DecodeJpeg(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block) {
    if (std::optional<QImage> image = DecodeJpegDirectly(bytes, options, block)) return *std::move(image);
    JpegCorruptionWatch watch;
    QImage image = DecodeWithQt(bytes, format, options, block);
    if (!watch.Warning().empty()) RaiseInvalid(QString::fromStdString(watch.Warning()));
    return image;
}

QImage DecodeWebp(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block) {
#ifdef SCINTARA_HAVE_LIBWEBP
    if (std::optional<QImage> image = DecodeWebpDirectly(bytes, options, block)) return *std::move(image);
#endif
    return DecodeWithQt(bytes, format, options, block);
}

QImage DecodeTiff(ByteView bytes, const PictureFormat& format, const LoadOptions& options, StoreBlock* block) {
    return ReadBytes(bytes, format, options, block, ReadTiff);
}

QImage DecodeMetafile(ByteView bytes, const PictureFormat&, const LoadOptions& options, StoreBlock*) {
    RaiseQtAllocationLimit();
    return RenderMetafile(bytes.data(), bytes.size(), options.maxPixels);
}

}  // namespace scintara::rt
