#include "runtime/qt/picture_formats_p.h"

#include <algorithm>
#include <cstring>

#include <QImageReader>
#include <QImageWriter>

#include "runtime/qt/metafile_p.h"
#include "runtime/qt/picture_completeness_p.h"
#include "runtime/qt/picture_decoders_p.h"
#include "runtime/qt/jpeg_encoder_p.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/png_encoder_p.h"
#include "runtime/qt/webp_direct_p.h"

namespace scintara::rt {

namespace {

bool StartsWith(ByteView bytes, std::string_view prefix, std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() && std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

// The structure checks work on (data, size).
template <bool (*Check)(const std::uint8_t*, std::size_t)>
bool Whole(ByteView bytes) {
    return Check(bytes.data(), bytes.size());
}

bool IsNetpbm(ByteView bytes, char plain, char raw) {
    return bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == plain || bytes[1] == raw) &&
           std::strchr(" \t\r\n#", bytes[2]) != nullptr;
}

// ISO media files (HEIF, AVIF) name their brand after "ftyp".
bool IsIsoBrand(ByteView bytes, std::initializer_list<std::string_view> brands) {
    if (!StartsWith(bytes, "ftyp", 4)) return false;
    return std::any_of(brands.begin(), brands.end(), [&](std::string_view b) { return StartsWith(bytes, b, 8); });
}

// Sniffed in this order: the metafile's standard header is the weakest signature, so it
// comes after every other readable format.
constexpr PictureFormat kPictureFormats[] = {
    {"bmp", "Windows bitmap", "image/bmp", "bmp dib", [](ByteView b) { return StartsWith(b, "BM"); },
     Whole<BmpComplete>, DecodeWithQt, "bmp", true},
    {"gif", "GIF", "image/gif", "gif", [](ByteView b) { return StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a"); },
     Whole<GifComplete>, DecodeWithQt, "gif", false},
    {"jpeg", "JPEG", "image/jpeg", "jpg jpeg jpe jfif", [](ByteView b) { return StartsWith(b, "\xFF\xD8\xFF"); },
     Whole<JpegComplete>, DecodeJpeg, "jpeg", true,
     [](const Bitmap& image, const SaveOptions& options) {
         std::optional<std::string> bytes = EncodeJpegDirectly(image.Data(), image.Width(), image.Height(),
                                                               static_cast<std::size_t>(image.Width()), options.quality);
         return bytes ? *std::move(bytes) : EncodeWithQtWriter(image, *FindPictureFormat("jpeg"), options);
     }},
    {"png", "PNG", "image/png", "png", [](ByteView b) { return StartsWith(b, "\x89PNG\r\n\x1A\n"); },
     Whole<PngComplete>, DecodeWithQt, "png", true,
     [](const Bitmap& image, const SaveOptions& options) {
         return EncodePng(image.Data(), image.Width(), image.Height(), static_cast<std::size_t>(image.Width()),
                          options.pngCompression, options.alpha);
     }},
    {"tiff", "TIFF", "image/tiff", "tif tiff",
     [](ByteView b) { return StartsWith(b, std::string_view("II*\0", 4)) || StartsWith(b, std::string_view("MM\0*", 4)); },
     nullptr, DecodeTiff, "tiff", true},
    {"webp", "WebP", "image/webp", "webp", [](ByteView b) { return StartsWith(b, "RIFF") && StartsWith(b, "WEBP", 8); },
#ifdef SCINTARA_HAVE_LIBWEBP
     nullptr, DecodeWebp, "webp", true,
     [](const Bitmap& image, const SaveOptions& options) {
         std::optional<std::string> bytes = EncodeWebpDirectly(image, options);
         return bytes ? *std::move(bytes) : EncodeWithQtWriter(image, *FindPictureFormat("webp"), options);
     }},
#else
     nullptr, DecodeWithQt, "webp", true},
#endif
    {"ppm", "Portable pixmap", "image/x-portable-pixmap", "ppm", [](ByteView b) { return IsNetpbm(b, '3', '6'); },
     nullptr, DecodeWithQt, "ppm", true},
    {"pgm", "Portable graymap", "image/x-portable-graymap", "pgm", [](ByteView b) { return IsNetpbm(b, '2', '5'); },
     nullptr, DecodeWithQt, "pgm", true},
    {"pbm", "Portable bitmap", "image/x-portable-bitmap", "pbm", [](ByteView b) { return IsNetpbm(b, '1', '4'); },
     nullptr, DecodeWithQt, "pbm", true},
    {"ico", "Windows icon", "image/vnd.microsoft.icon", "ico", [](ByteView b) { return StartsWith(b, std::string_view("\0\0\1\0", 4)); },
     nullptr, DecodeWithQt, "ico", true},
    {"cur", "Windows cursor", "image/x-win-bitmap", "cur", [](ByteView b) { return StartsWith(b, std::string_view("\0\0\2\0", 4)); },
     nullptr, DecodeWithQt, "cur", false},  // Qt's writer makes an icon of it
    {"xpm", "X pixmap", "image/x-xpixmap", "xpm", [](ByteView b) { return StartsWith(b, "/* XPM */"); },
     nullptr, DecodeWithQt, "xpm", true},
    {"xbm", "X bitmap", "image/x-xbitmap", "xbm", [](ByteView b) { return StartsWith(b, "#define "); },
     nullptr, DecodeWithQt, "xbm", true},
    {"wmf", "Windows metafile", "image/wmf", "wmf",
     [](ByteView b) { return LooksLikeMetafile(b.data(), b.size()); },
     Whole<MetafileComplete>, DecodeMetafile, nullptr, false},
    // Recognised so that they are named as unsupported rather than as invalid pictures.
    {"emf", "Enhanced metafile", "image/emf", "emf",
     [](ByteView b) { return StartsWith(b, std::string_view("\1\0\0\0", 4)) && StartsWith(b, " EMF", 40); },
     nullptr, nullptr, nullptr, false},
    {"psd", "Photoshop document", "image/vnd.adobe.photoshop", "psd", [](ByteView b) { return StartsWith(b, "8BPS"); },
     nullptr, nullptr, nullptr, false},
    {"heif", "HEIF", "image/heif", "heic heif", [](ByteView b) { return IsIsoBrand(b, {"heic", "heix", "mif1", "msf1"}); },
     nullptr, nullptr, nullptr, false},
    {"avif", "AVIF", "image/avif", "avif", [](ByteView b) { return IsIsoBrand(b, {"avif", "avis"}); },
     nullptr, nullptr, nullptr, false},
    {"jxl", "JPEG XL", "image/jxl", "jxl",
     [](ByteView b) { return StartsWith(b, "\xFF\x0A") || StartsWith(b, std::string_view("\0\0\0\x0CJXL ", 8)); },
     nullptr, nullptr, nullptr, false},
    {"jp2", "JPEG 2000", "image/jp2", "jp2 j2k",
     [](ByteView b) { return StartsWith(b, std::string_view("\0\0\0\x0CjP  ", 8)) || StartsWith(b, "\xFF\x4F\xFF\x51"); },
     nullptr, nullptr, nullptr, false},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

template <typename Predicate>
std::string Names(Predicate wanted) {
    std::string names;
    for (const PictureFormat& format : kPictureFormats)
        if (wanted(format)) names += (names.empty() ? "" : ", ") + std::string(format.name);
    return names;
}

}  // namespace

bool PictureFormat::Readable() const {
    if (decode == nullptr) return false;
    return qtName == nullptr || QImageReader::supportedImageFormats().contains(qtName);
}

bool PictureFormat::Writable() const {
    if (!writable) return false;
    return encode != nullptr || (qtName != nullptr && QImageWriter::supportedImageFormats().contains(qtName));
}

bool PictureFormat::TakesQuality() const { return name == "jpeg" || name == "webp"; }

bool PictureFormat::KeepsAlpha() const { return name == "png" || name == "webp" || name == "tiff"; }

std::vector<std::string> PictureFormat::ExtensionList() const {
    std::vector<std::string> list;
    for (std::size_t start = 0; start < extensions.size();) {
        const std::size_t end = std::min(extensions.find(' ', start), extensions.size());
        list.emplace_back(extensions.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

std::span<const PictureFormat> PictureFormats() { return kPictureFormats; }

const PictureFormat* FindPictureFormat(std::string_view nameOrExtension) {
    for (const PictureFormat& format : kPictureFormats) {
        if (SameText(format.name, nameOrExtension)) return &format;
        for (const std::string& extension : format.ExtensionList())
            if (SameText(extension, nameOrExtension)) return &format;
    }
    return nullptr;
}

const PictureFormat* PictureFormatOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    return FindPictureFormat(std::string_view(path).substr(dot + 1));
}

const PictureFormat* SniffPictureFormat(ByteView bytes) {
    for (const PictureFormat& format : kPictureFormats)
        if (format.sniff(bytes)) return &format;
    return nullptr;
}

std::string WritablePictureFormatNames() {
    return Names([](const PictureFormat& f) { return f.Writable(); });
}

std::string ReadablePictureFormatNames() {
    return Names([](const PictureFormat& f) { return f.Readable(); });
}

FileFilter ReadablePicturesFilter() {
    std::string shown, patterns;
    for (const PictureFormat& format : kPictureFormats) {
        if (!format.Readable()) continue;
        for (const std::string& extension : format.ExtensionList()) {
            shown += (shown.empty() ? "*." : " *.") + extension;
            patterns += (patterns.empty() ? "*." : ";*.") + extension;
        }
    }
    return {"All pictures (" + shown + ")", patterns};
}

}  // namespace scintara::rt
