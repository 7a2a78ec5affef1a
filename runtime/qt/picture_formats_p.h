// The picture formats: one table that the loader, the saver, the open dialog's filter and the
// command line's help walk. A new format is one row of kPictureFormats (picture_formats.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "runtime/bitmap.h"
#include "runtime/dialogs_p.h"
#include "runtime/picture.h"  // kMaxPicturePixels

namespace scintara::rt {

using ByteView = std::span<const std::uint8_t>;

// How a picture is loaded.
struct LoadOptions {
    bool autoOrient = true;                     // turn a picture upright by its EXIF orientation
    std::uint64_t maxPixels = kMaxPicturePixels;  // larger pictures are refused before decoding
    // Decode into a block the engine's store can take over (Picture::storeBlock), where the
    // codec allows it, so that loading and binding the picture make no second picture's worth
    // of memory; the pixels are the same either way.
    bool forStore = false;
};

// The PNG compression level written unless one is asked for: fast, about as small as Qt's
// own writer at its fastest level.
constexpr int kDefaultPngCompression = 1;

// How a picture is written.
struct SaveOptions {
    std::string format;                           // a format's name or extension; empty: the path's
    int quality = -1;                             // JPEG and WebP, 0..100; -1: the codec's default
    int pngCompression = kDefaultPngCompression;  // 0 (none, fastest) .. 9 (smallest)
    // The image's fourth bytes are alpha (not premultiplied), written by the formats that keep
    // it (KeepsAlpha); false: they are ignored and the picture is written opaque.
    bool alpha = false;
};

// Memory for a picture loaded for the store: kStoreBytesPerPixel bytes a pixel. A decoder given
// one makes it that size for the picture once it knows the size, and may decode into its first
// two thirds, from where the loader moves the pixels into its last third (Picture::storeBlock),
// turning them upright by `orientation` on the way when the decoder left that to it.
struct StoreBlock {
    std::vector<std::uint8_t> bytes;
    int orientation = 1;  // the EXIF orientation the decoded image is still to be turned by
};

struct PictureFormat;
// Decodes a whole file of its format; raises the runtime's errors (see LoadPictureBytes). With
// a block (LoadOptions::forStore), it may decode into it (see StoreBlock).
using PictureDecoder = QImage (*)(ByteView bytes, const PictureFormat& format, const LoadOptions& options,
                                  StoreBlock* block);
// Encodes a picture in its format, in place of the Qt codec's writer.
using PictureEncoder = std::string (*)(const Bitmap& image, const SaveOptions& options);

struct PictureFormat {
    std::string_view name;         // what --format and messages say: "png", "jpeg"
    std::string_view description;  // "PNG", "JPEG"
    std::string_view mimeType;     // "image/png": how desktops name the format
    std::string_view extensions;   // space-separated, the first one written: "jpg jpeg"
    bool (*sniff)(ByteView bytes);     // true when the bytes start like this format
    bool (*complete)(ByteView bytes);  // false for a file cut short or claiming too much; null: no check
    PictureDecoder decode;             // null: a format recognised but not read
    const char* qtName;                // the Qt codec that reads it (and writes it, if writable)
    bool writable;
    PictureEncoder encode = nullptr;   // null: the Qt codec's writer

    // True when this build can read it: a decoder, and for a Qt codec its plugin installed.
    bool Readable() const;
    // True when this build can write it (its own encoder, or the Qt codec's writer installed).
    bool Writable() const;
    // True for the formats whose writer takes a quality (JPEG, WebP).
    bool TakesQuality() const;
    // True for the formats written with an alpha channel when the picture has one (PNG, WebP,
    // TIFF); the others are written opaque.
    bool KeepsAlpha() const;
    // The extensions as a list: {"jpg", "jpeg"}.
    std::vector<std::string> ExtensionList() const;
};

// Every row, in the order they are sniffed and listed.
std::span<const PictureFormat> PictureFormats();

// The format of a name or an extension, in any case ("PNG", "jpg", "tif"); null when none.
const PictureFormat* FindPictureFormat(std::string_view nameOrExtension);
// The format of a file name's extension; null when it has none that a format claims.
const PictureFormat* PictureFormatOfPath(const std::string& path);
// The first format whose signature the bytes start with; null when none.
const PictureFormat* SniffPictureFormat(ByteView bytes);

// The names of the formats this build writes, ", "-separated: "bmp, jpeg, png, ...".
std::string WritablePictureFormatNames();
// The names of the formats this build reads, ", "-separated.
std::string ReadablePictureFormatNames();

// An open-dialog filter of every readable format's extensions: "All pictures (*.bmp *.gif ...)".
FileFilter ReadablePicturesFilter();

}  // namespace scintara::rt
