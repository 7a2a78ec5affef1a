/*
 * Turns picture bytes or files into pixels, and bitmaps back into encoded files. Loading sniffs
 * and checks the bytes, runs the format's decoder, then converts its image to 32-bit ARGB words,
 * either in a plain vector or, for the store, in the last third of a block whose first part the
 * decoder may have used for its own image. In the store case the turn to upright is carried in the
 * block and done during that conversion. Saving settles the format first, encodes wholly in memory
 * and touches the target file last.
 */
#include "runtime/qt/picture_files_p.h"

#include <algorithm>
#include <new>

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include "runtime/atomic_file_p.h"
#include "runtime/errors.h"
#include "runtime/qt/exif_orientation_p.h"
#include "runtime/qt/picture_decoders_p.h"

namespace scintara::rt {

namespace {

// Rows moved at a time from a decoded image into a store block: enough to convert in few calls,
// few enough to stay small beside the block.
constexpr int kRowsPerBand = 64;

// Where a pixel goes in a picture turned upright by an EXIF orientation (1..8): the word at
// first + x * across + y * down for the pixel at (x, y) of the picture as decoded.
struct UprightPlaces {
    // Counted in 32-bit words, not bytes, and signed: a step is negative where the upright picture
    // runs against the decoded one.
    std::ptrdiff_t first, across, down;
    int width, height;  // of the upright picture
};

// Takes the decoded size. For orientation 6 and a 3 x 2 picture, out is 2 and the places are {1,
// 2, -1}: pixel (0, 0) goes to word 1, the right end of the first upright row, and pixel (2, 1) to
// 1 + 4 - 1 = 4, the left end of the last. An orientation outside 2..8 keeps the initial value,
// which moves nothing.
UprightPlaces PlacesFor(int orientation, int width, int height) {
    const bool quarter = orientation >= 5 && orientation <= 8;
    const std::ptrdiff_t w = width, h = height, out = quarter ? h : w;
    UprightPlaces p{0, 1, out, quarter ? height : width, quarter ? width : height};
    switch (orientation) {
        case 2: p = {w - 1, -1, out, p.width, p.height}; break;                        // mirrored
        case 3: p = {w - 1 + (h - 1) * out, -1, -out, p.width, p.height}; break;       // half turn
        case 4: p = {(h - 1) * out, 1, -out, p.width, p.height}; break;                // flipped
        case 5: p = {0, out, 1, p.width, p.height}; break;                             // transposed
        case 6: p = {h - 1, out, -1, p.width, p.height}; break;                        // quarter clockwise
        case 7: p = {h - 1 + (w - 1) * out, -out, -1, p.width, p.height}; break;       // transversed
        case 8: p = {(w - 1) * out, -out, 1, p.width, p.height}; break;                // quarter anticlockwise
        default: break;
    }
    return p;
}

// The image may be a view over the block's own bytes, so the caller must keep the block alive
// until this returns. The size is checked again here because it is now the decoded one, not what a
// header claimed.
Picture PictureFromImage(QImage image, std::uint64_t maxPixels, StoreBlock* block) {
    CheckPictureSize(image.width(), image.height(), maxPixels);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.hasAlpha = image.hasAlphaChannel();
    const std::size_t count = picture.Count();
    // For the store: into the block's last third, a band of rows at a time, from wherever the
    // codec decoded them (the block's first two thirds, or its own image), turned upright.
    if (block != nullptr && block->bytes.size() != count * kStoreBytesPerPixel) {
        // A block of another size was not laid out for this image, so its bytes may be replaced.
        // If the memory is not there the block ends up empty and the plain vector further down is
        // filled instead.
        try {
            block->bytes.assign(count * kStoreBytesPerPixel, 0);
        } catch (const std::bad_alloc&) {
            block->bytes.clear();
        }
    }
    if (block != nullptr && !block->bytes.empty()) {
        const UprightPlaces places = PlacesFor(block->orientation, picture.width, picture.height);
        // ImageInStoreBlock lays out at most 8 bytes a pixel from the start of the block, so words
        // written here never land on decoded rows still to be read.
        auto* words = reinterpret_cast<std::uint32_t*>(block->bytes.data() + Picture::StoreBlockOffset(count));
        // The last band may be shorter: a height of 150 gives bands of 64, 64 and 22 rows.
        for (int y = 0; y < picture.height; y += kRowsPerBand) {
            const int rows = std::min(kRowsPerBand, picture.height - y);
            // The copy keeps the extra memory to one band at a time, whatever format the codec
            // decoded into.
            const QImage band = image.copy(0, y, picture.width, rows).convertToFormat(QImage::Format_ARGB32);
            if (band.isNull()) RaiseBecause(ErrorNumber::OutOfMemory, "out of memory");
            const std::uint32_t* bandRows[kRowsPerBand];
            for (int r = 0; r < rows; ++r) bandRows[r] = reinterpret_cast<const std::uint32_t*>(band.constScanLine(r));
            const auto row = [&](int r) { return bandRows[r]; };
            // Orientations 1 to 4 keep rows as rows. A quarter turn of a picture one row high also
            // has a step of 1 or -1 and comes here, with the same result, since both branches use
            // the same formula.
            if (places.across == 1 || places.across == -1) {
                for (int r = 0; r < rows; ++r) {
                    // y + r is the row in the whole picture, not in the band. For a half turn of 3
                    // x 2, first is 5 and down is -3, so row 1 starts at word 2 and is written
                    // backwards to word 0.
                    const std::ptrdiff_t at = places.first + (y + r) * places.down;
                    if (places.across == 1) std::copy(row(r), row(r) + picture.width, words + at);
                    else for (int x = 0; x < picture.width; ++x) words[at - x] = row(r)[x];
                }
            } else {
                // A quarter turn: a column of the band is a run of an upright row.
                for (int x = 0; x < picture.width; ++x) {
                    // Writes stay within one upright row for each column. With orientation 6 on 3
                    // x 2, column 1 starts at 1 + 2 = 3 and its second pixel goes to word 2.
                    const std::ptrdiff_t at = places.first + y * places.down + x * places.across;
                    for (int r = 0; r < rows; ++r) words[at + r * places.down] = row(r)[x];
                }
            }
        }
        // Set only now, because the loops above need the decoded width and height.
        picture.width = places.width;
        picture.height = places.height;
        picture.storeBlock = std::move(block->bytes);
        return picture;
    }
    // Nothing is turned on this path: without a block the Qt readers return the image already
    // upright.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) RaiseBecause(ErrorNumber::OutOfMemory, "out of memory");
    picture.pixels.resize(count);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        // The cast comes before the multiplication so that the row offset is not computed in int.
        std::copy(row, row + picture.width,
                  picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
    }
    return picture;
}

// The readable format of the bytes, which are whole; raises as LoadPictureBytes does.
const PictureFormat& CheckedFormat(ByteView bytes) {
    if (bytes.empty()) Raise(ErrorNumber::InvalidPicture, "empty file");
    // The format comes from the content alone; a file's extension plays no part in loading.
    const PictureFormat* format = SniffPictureFormat(bytes);
    if (format == nullptr) Raise(ErrorNumber::InvalidPicture, "not a picture of a known format");
    if (!format->Readable())
        throw RuntimeError(ErrorNumber::InvalidPicture, "unsupported picture format: " + std::string(format->name));
    // Must come before decoding, since some readers accept cut data and fill in the missing
    // pixels. A format without such a check passes.
    if (format->complete != nullptr && !format->complete(bytes))
        Raise(ErrorNumber::InvalidPicture, std::string(format->name) + " data cut short or damaged");
    return *format;
}

// The view borrows the array's memory and must not be used once the array is changed or released.
ByteView ViewOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// Decodes bytes of a checked format.
Picture DecodeBytes(ByteView bytes, const PictureFormat& format, const LoadOptions& options) {
    // Declared here so that it outlives both calls below: the decoded image may lie in its bytes.
    StoreBlock block;
    StoreBlock* into = options.forStore ? &block : nullptr;
    return PictureFromImage(format.decode(bytes, format, options, into), options.maxPixels, into);
}

}  // namespace

Picture LoadPictureBytes(std::string_view text, const LoadOptions& options) {
    const ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return DecodeBytes(bytes, CheckedFormat(bytes), options);
}

Picture LoadPictureFile(const std::string& path) { return LoadPictureFileWith(path, {}); }

Picture LoadPictureFileWith(const std::string& path, const LoadOptions& options) {
    QFile file(QString::fromStdString(path));
    const QFileInfo info(file);
    // Tested before isFile, which is false for a directory too and would give the error without
    // this reason.
    if (info.isDir()) RaiseBecause(ErrorNumber::FileNotFound, "is a directory");
    if (!info.isFile()) Raise(ErrorNumber::FileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        RaiseBecause(ErrorNumber::PathFileAccessError, file.errorString().toStdString());
    // Checked before reading, so that an oversized file is never pulled into memory. The shift by
    // 20 turns bytes into MiB.
    if (static_cast<std::uint64_t>(file.size()) > kMaxPictureFileBytes)
        RaiseBecause(ErrorNumber::OutOfMemory, "larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MiB");
    // Taken before the first read, so that a change during either read shows in the comparison at
    // the end.
    const QDateTime modified = info.lastModified();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        RaiseBecause(ErrorNumber::PathFileAccessError, file.errorString().toStdString());
    const PictureFormat& format = CheckedFormat(ViewOf(bytes));
    const PictureFileDecoder fromFile = FileDecoderOf(format);
    if (!options.forStore || fromFile == nullptr) return DecodeBytes(ViewOf(bytes), format, options);
    // For the store, a Qt codec reads the file again rather than the bytes, which are let go
    // first: they would otherwise sit beside the store as a picture's worth of memory (three
    // bytes a pixel, for an uncompressed file). The file must then still be the one checked.
    const int orientation = options.autoOrient ? ExifOrientation(ViewOf(bytes)) : 1;
    // The length and the orientation must both be taken before the bytes are dropped on the next
    // line.
    const qint64 size = bytes.size();
    bytes = QByteArray();
    StoreBlock block;
    // readAll left the position at the end, while the decoder reads from the start.
    if (!file.seek(0)) RaiseBecause(ErrorNumber::PathFileAccessError, file.errorString().toStdString());
    QImage image = fromFile(file, orientation, format, options, &block);
    const QFileInfo after(QString::fromStdString(path));
    if (file.error() != QFileDevice::NoError)
        RaiseBecause(ErrorNumber::PathFileAccessError, file.errorString().toStdString());
    // Looked up afresh by path, so a file put in place of the open one is noticed too; a rewrite
    // of equal length is told by its time.
    if (after.size() != size || after.lastModified() != modified)
        Raise(ErrorNumber::InvalidPicture, "the file changed while it was read");
    return PictureFromImage(std::move(image), options.maxPixels, &block);
}

// Either returns a format that can be written or raises, telling apart an empty name, a known
// format without a writer and an unknown one.
const PictureFormat& WritablePictureFormat(std::string_view nameOrExtension) {
    const PictureFormat* format = FindPictureFormat(nameOrExtension);
    if (format != nullptr && format->Writable()) return *format;
    const std::string what = nameOrExtension.empty() ? "no picture format given"
                             : format != nullptr     ? "cannot write " + std::string(format->name) + " pictures"
                                                     : "unknown picture format '" + std::string(nameOrExtension) + "'";
    throw RuntimeError(ErrorNumber::InvalidProcedureCall,
                       what + "; formats that can be written: " + WritablePictureFormatNames());
}

std::string EncodePicture(const Bitmap& image, const PictureFormat& format, const SaveOptions& options) {
    // -1 means no quality was chosen, and the Qt writer then keeps its own default.
    if (options.quality < -1 || options.quality > 100)
        throw RuntimeError(ErrorNumber::InvalidProcedureCall, "quality must be 0..100");
    if (options.pngCompression < 0 || options.pngCompression > 9)
        throw RuntimeError(ErrorNumber::InvalidProcedureCall, "PNG compression must be 0..9");
    if (image.Width() <= 0 || image.Height() <= 0) Raise(ErrorNumber::PathFileAccessError, "empty picture");
    if (format.encode != nullptr) {
        // The options are copied so that a format's own encoder sees alpha only where the format
        // can keep it.
        SaveOptions own = options;
        own.alpha = options.alpha && format.KeepsAlpha();
        return format.encode(image, own);
    }
    return EncodeWithQtWriter(image, format, options);
}

std::string EncodeWithQtWriter(const Bitmap& image, const PictureFormat& format, const SaveOptions& options) {
    const bool alpha = options.alpha && format.KeepsAlpha();
    // Wraps the bitmap's memory without copying, as rows packed at 4 bytes a pixel. With RGB32 Qt
    // ignores the top byte, so the picture is written opaque with its pixels untouched.
    const QImage view(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                      image.Width() * 4, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (view.isNull()) Raise(ErrorNumber::PathFileAccessError);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.qtName);
    if (options.quality >= 0) writer.setQuality(options.quality);
    if (!writer.write(view)) Raise(ErrorNumber::PathFileAccessError, writer.errorString().toStdString());
    return bytes.toStdString();
}

void SavePictureFile(const Bitmap& image, const std::string& path) { SavePictureFileWith(image, path, {}); }

void SavePictureFileWith(const Bitmap& image, const std::string& path, const SaveOptions& options) {
    // An explicit format wins over the path. When the path matches no format, its bare suffix is
    // passed on so that the error can name it.
    const PictureFormat* byPath = PictureFormatOfPath(path);
    const PictureFormat& format = !options.format.empty() ? WritablePictureFormat(options.format)
                                  : byPath != nullptr     ? WritablePictureFormat(byPath->name)
                                                          : WritablePictureFormat(QFileInfo(QString::fromStdString(path)).suffix().toStdString());
    // Encoding finishes before the file is written, so a failure here leaves an existing file at
    // the path as it was.
    const std::string bytes = EncodePicture(image, format, options);
    WriteFileAtomically(path, bytes);
}

}  // namespace scintara::rt
