#include "runtime/qt/jpeg_direct_p.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <QTransform>

#include <jpeglib.h>

#include "runtime/errors.h"
#include "runtime/qt/jpeg_errors_p.h"
#include "runtime/qt/picture_decoders_p.h"

namespace scintara::rt {

namespace {

// libjpeg's warnings for damaged data: the corrupt-data family and a file that ends early.
bool TellsOfDamage(const char* warning) {
    const std::string text(warning);
    return text.rfind("Corrupt JPEG data", 0) == 0 || text.rfind("Premature end of JPEG file", 0) == 0;
}

[[noreturn]] void RaiseInvalid(const char* reason) {
    throw RuntimeError(ErrorNumber::InvalidPicture, std::string(ErrorMessage(ErrorNumber::InvalidPicture)) + " (" + reason + ")");
}

unsigned ReadU16(const unsigned char* at, bool bigEndian) {
    return bigEndian ? (at[0] << 8 | at[1]) : (at[1] << 8 | at[0]);
}
std::uint32_t ReadU32(const unsigned char* at, bool bigEndian) {
    return bigEndian ? (ReadU16(at, true) << 16 | ReadU16(at + 2, true))
                     : (ReadU16(at + 2, false) << 16 | ReadU16(at, false));
}

enum class Outcome { Decoded, LeftToQt, Failed };

// The decode proper, between the jump point and the end. Only objects without destructors
// live here beside those made before the jump point, so the jump skips none.
Outcome DecodeInto(jpeg_decompress_struct& info, JpegErrors& handler, ByteView bytes, const LoadOptions& options,
                   StoreBlock* block, QImage& image, int& orientation) {
    if (setjmp(handler.jump) != 0) return Outcome::Failed;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return Outcome::LeftToQt;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && orientation == 1) orientation = ExifOrientation(marker->data, marker->data_length);
    CheckPictureSize(info.image_width, info.image_height, options.maxPixels);
    info.out_color_space = JCS_EXT_BGRA;  // in memory blue, green, red, 0xFF: RGB32 words
    jpeg_start_decompress(&info);
    const QSize size(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (block != nullptr) image = ImageInStoreBlock(*block, size, QImage::Format_RGB32);
    if (image.isNull()) image = QImage(size, QImage::Format_RGB32);
    if (image.isNull()) Raise(ErrorNumber::OutOfMemory);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return Outcome::Decoded;
}

// Qt's reader's turn for each EXIF orientation: mirror left to right and top to bottom, then
// turn a quarter clockwise, or (8) a quarter anticlockwise alone.
QImage Upright(const QImage& image, int orientation) {
    struct Turn {
        bool mirror, flip, quarter;
    };
    constexpr Turn kTurns[9] = {{}, {}, {true, false, false}, {true, true, false}, {false, true, false},
                                {false, true, true}, {false, false, true}, {true, false, true}, {}};
    if (orientation == 8) return image.transformed(QTransform().rotate(270));
    if (orientation < 2 || orientation > 7) return image;
    const Turn& turn = kTurns[orientation];
    QImage out = turn.mirror || turn.flip ? image.mirrored(turn.mirror, turn.flip) : image;
    return turn.quarter ? out.transformed(QTransform().rotate(90)) : out;
}

}  // namespace

int ExifOrientation(const unsigned char* app1, std::size_t size) {
    // "Exif\0\0", then a TIFF header: byte order, 42, the offset of the first directory.
    if (size < 14 || std::string_view(reinterpret_cast<const char*>(app1), 6) != std::string_view("Exif\0\0", 6)) return 1;
    const unsigned char* tiff = app1 + 6;
    const std::size_t tiffSize = size - 6;
    const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    if (ReadU16(tiff + 2, bigEndian) != 42) return 1;
    const std::uint32_t directory = ReadU32(tiff + 4, bigEndian);
    if (directory > tiffSize || tiffSize - directory < 2) return 1;
    const unsigned entries = ReadU16(tiff + directory, bigEndian);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + 12 * static_cast<std::size_t>(i);
        if (at + 12 > tiffSize) return 1;
        if (ReadU16(tiff + at, bigEndian) != 0x0112) continue;
        const unsigned value = ReadU16(tiff + at + 8, bigEndian);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

std::optional<QImage> DecodeJpegDirectly(ByteView bytes, const LoadOptions& options, StoreBlock* block) {
    jpeg_decompress_struct info{};
    JpegErrors handler{};
    handler.Attach(info);
    jpeg_create_decompress(&info);
    QImage image;
    int orientation = 1;
    Outcome outcome = Outcome::Failed;
    try {
        outcome = DecodeInto(info, handler, bytes, options, block, image, orientation);
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    jpeg_destroy_decompress(&info);
    if (outcome == Outcome::LeftToQt) return std::nullopt;
    if (outcome == Outcome::Failed) RaiseInvalid(handler.error);
    if (handler.firstWarning[0] != '\0' && TellsOfDamage(handler.firstWarning)) RaiseInvalid(handler.firstWarning);
    // An image in a store block is turned by the loader as it moves into the block's last third.
    if (block != nullptr && !block->bytes.empty()) {
        block->orientation = options.autoOrient ? orientation : 1;
        return image;
    }
    return options.autoOrient ? Upright(image, orientation) : image;
}

}  // namespace scintara::rt
