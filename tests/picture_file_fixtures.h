// Picture files built in code for the loading and dialog tests: a private temporary folder,
// Qt-encoded pictures with a known pattern, and hand-made GIF and metafile bytes.
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>

#include "temp_folder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace scintara::testing {

// Limits the size of files this process writes, for its lifetime: a write past the limit
// fails part-way, as on a full disk, instead of raising the file-size signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test pattern's colour 0x00RRGGBB at (x, y) from the top-left.
inline std::uint32_t PatternColour(int x, int y) {
    return static_cast<std::uint32_t>((x * 40) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 50) & 0xFF) << 8 | static_cast<std::uint32_t>((x + y) * 20 & 0xFF);
}

inline QImage PatternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | PatternColour(x, y));
    return image;
}

// The pattern encoded by Qt in `format` ("bmp", "jpg", "png", "ico", "cur").
inline std::string EncodePattern(int width, int height, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(PatternImage(width, height));
    return bytes.toStdString();
}

inline void PutU16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
}
inline void PutU32(std::string& s, std::uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}
// Overwrites four bytes at `at` with v, low byte first.
inline void PutU32Into(std::string& s, std::size_t at, std::uint32_t v) {
    std::string bytes;
    PutU32(bytes, v);
    s.replace(at, 4, bytes);
}

// A minimal BMP: 8-bit run-length data of `height` rows of `width` pixels of index 1 (white),
// each row one run and an end of line, then the end of the bitmap.
// With `rowsWritten` below the height, the data ends after that many rows (the bottom ones), so
// the rest of the picture is skipped pixels that no code writes.
inline std::string RunLengthBmp(int width, int height, int rowsWritten = -1) {
    if (rowsWritten < 0) rowsWritten = height;
    std::string data;
    for (int y = 0; y < rowsWritten; ++y) data += std::string{static_cast<char>(width), '\1', '\0', '\0'};
    data += std::string{'\0', '\1'};
    std::string s = "BM";
    PutU32(s, static_cast<std::uint32_t>(54 + 8 + data.size()));
    PutU32(s, 0);
    PutU32(s, 54 + 8);
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) PutU32(s, v);
    PutU16(s, 1);
    PutU16(s, 8);
    for (std::uint32_t v : {1u, static_cast<std::uint32_t>(data.size()), 2835u, 2835u, 2u, 0u}) PutU32(s, v);
    PutU32(s, 0x00000000);  // palette: black, white
    PutU32(s, 0x00FFFFFF);
    return s + data;
}

// EXIF data (a TIFF structure of one directory) holding an orientation, as a SHORT or a LONG.
inline std::string ExifOrientationData(int orientation, bool asLong = false) {
    std::string tiff = std::string("II*\0", 4);
    PutU32(tiff, 8);
    PutU16(tiff, 1);          // one entry
    PutU16(tiff, 0x0112);     // orientation
    PutU16(tiff, asLong ? 4 : 3);
    PutU32(tiff, 1);
    PutU32(tiff, static_cast<std::uint32_t>(orientation));  // a SHORT in the low half
    PutU32(tiff, 0);          // no next directory
    return tiff;
}

// A JPEG of the pattern with an APP1 "Exif" segment holding `orientation`.
inline std::string JpegWithOrientation(int width, int height, int orientation, bool asLong = false) {
    const std::string jpeg = EncodePattern(width, height, "jpg");
    const std::string payload = std::string("Exif\0\0", 6) + ExifOrientationData(orientation, asLong);
    const std::size_t length = payload.size() + 2;
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

// A GIF of a grey ramp: a 256-entry grey palette, pixel i of index (i * 7) & 255, coded as
// 9-bit literal codes with a clear code every 200 so the code size never grows. With
// `codedPixels` below width x height, the data end (properly closed) after that many pixels.
inline std::string GreyGif(int width, int height, int codedPixels = -1) {
    if (codedPixels < 0) codedPixels = width * height;
    std::string s = "GIF89a";
    PutU16(s, width);
    PutU16(s, height);
    s += '\xF7';
    s += std::string(2, '\0');
    for (int i = 0; i < 256; ++i) s += std::string(3, static_cast<char>(i));
    s += ',';
    PutU16(s, 0);
    PutU16(s, 0);
    PutU16(s, width);
    PutU16(s, height);
    s += '\0';
    s += '\x08';
    std::string data;
    std::uint32_t bits = 0;
    int count = 0;
    auto put = [&](std::uint32_t code) {
        bits |= code << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8) data += static_cast<char>(bits & 0xFF);
    };
    put(256);
    for (int i = 0; i < codedPixels; ++i) {
        if (i % 200 == 0 && i > 0) put(256);
        put(static_cast<std::uint32_t>(i * 7) & 0xFF);
    }
    put(257);
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::string block = data.substr(i, 255);
        s += static_cast<char>(block.size());
        s += block;
    }
    s += '\0';
    s += ';';
    return s;
}

// A placeable metafile of width x height units at 96 units per inch, drawn without outlines:
// white over the whole frame, then red over its left half.
inline std::string RedHalfMetafile(int width, int height) {
    std::string records;
    auto record = [&](unsigned function, std::initializer_list<unsigned> words) {
        PutU32(records, 3 + static_cast<std::uint32_t>(words.size()));
        PutU16(records, function);
        for (unsigned w : words) PutU16(records, w);
    };
    const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    record(0x020B, {0, 0});                  // window origin (y, x)
    record(0x020C, {h, w});                  // window extent (y, x)
    record(0x02FA, {5, 0, 0, 0, 0});         // null pen, object 0
    record(0x012D, {0});
    record(0x02FC, {0, 0xFFFF, 0x00FF, 0});  // solid white brush, object 1
    record(0x012D, {1});
    record(0x041B, {h, w, 0, 0});            // rectangle (bottom, right, top, left)
    record(0x02FC, {0, 0x00FF, 0x0000, 0});  // solid red brush, object 2
    record(0x012D, {2});
    record(0x041B, {h, w / 2, 0, 0});
    record(0x0000, {});

    std::string s;
    PutU32(s, 0x9AC6CDD7);
    PutU16(s, 0);
    for (unsigned v : {0u, 0u, static_cast<unsigned>(width), static_cast<unsigned>(height)}) PutU16(s, v);
    PutU16(s, 96);
    PutU32(s, 0);
    unsigned checksum = 0;
    for (std::size_t i = 0; i < s.size(); i += 2)
        checksum ^= static_cast<unsigned char>(s[i]) | static_cast<unsigned char>(s[i + 1]) << 8;
    PutU16(s, checksum);
    PutU16(s, 1);
    PutU16(s, 9);
    PutU16(s, 0x0300);
    PutU32(s, static_cast<std::uint32_t>(9 + records.size() / 2));
    PutU16(s, 3);   // objects
    PutU32(s, 8);   // longest record, in words
    PutU16(s, 0);
    return s + records;
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    std::string s;
    for (std::uint32_t v : {static_cast<std::uint32_t>(data.size()), crc ^ 0xFFFFFFFFu}) {
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(v >> shift & 0xFF);
        if (s.size() == 4) s += body;
    }
    return s;
}

// A PNG of the pattern with an eXIf chunk holding `orientation`, after its header.
inline std::string PngWithOrientation(int width, int height, int orientation) {
    const std::string png = EncodePattern(width, height, "png");
    const std::size_t afterHeader = 8 + 25;
    return png.substr(0, afterHeader) + PngChunk("eXIf", ExifOrientationData(orientation)) + png.substr(afterHeader);
}

// A WebP of the pattern with an EXIF chunk holding `orientation` ("Exif\0\0" first, as some
// writers put it) after its picture.
inline std::string WebpWithOrientation(int width, int height, int orientation) {
    std::string webp = EncodePattern(width, height, "webp");
    const std::string exif = std::string("Exif\0\0", 6) + ExifOrientationData(orientation);
    webp += "EXIF";
    PutU32(webp, static_cast<std::uint32_t>(exif.size()));
    webp += exif;
    if (exif.size() % 2 != 0) webp += '\0';
    PutU32Into(webp, 4, static_cast<std::uint32_t>(webp.size() - 8));
    return webp;
}

// A TIFF of the pattern that Qt writes with the orientation tag 6 (turned a quarter
// clockwise) or 8 (anticlockwise).
inline std::string TiffWithOrientation(int width, int height, int orientation) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setTransformation(orientation == 6 ? QImageIOHandler::TransformationRotate90
                                              : QImageIOHandler::TransformationRotate270);
    writer.write(PatternImage(width, height));
    return bytes.toStdString();
}

// A PNG announcing width x height 8-bit RGB pixels, with an empty data chunk.
inline std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::string header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(v >> shift & 0xFF);
    header += std::string{'\x08', '\x02', '\0', '\0', '\0'};
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) + PngChunk("IDAT", "") + PngChunk("IEND", "");
}

// A little-endian TIFF of width x height 8-bit palette pixels (index (x + y) % 4, entry i of
// the colour map red 60 i, green 255 - 60 i, blue 7): the directory first, then the pixels,
// then the colour map of 3 x 256 16-bit values last, and the last `cut` bytes cut off.
inline std::string PaletteTiff(int width, int height, std::size_t cut = 0) {
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    const std::uint32_t pixels = static_cast<std::uint32_t>(width * height);
    const std::uint32_t directory = 8, entries = 10, pixelsAt = directory + 2 + 12 * entries + 4;
    const std::uint32_t mapAt = pixelsAt + pixels;
    const Entry table[entries] = {{256, 4, 1, static_cast<std::uint32_t>(width)}, {257, 4, 1, static_cast<std::uint32_t>(height)},
                                  {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 3}, {273, 4, 1, pixelsAt},
                                  {277, 3, 1, 1}, {278, 4, 1, static_cast<std::uint32_t>(height)}, {279, 4, 1, pixels},
                                  {320, 3, 768, mapAt}};
    std::string s = std::string("II*\0", 4);
    PutU32(s, directory);
    PutU16(s, entries);
    for (const Entry& e : table) {
        PutU16(s, e.tag);
        PutU16(s, e.type);
        PutU32(s, e.count);
        PutU32(s, e.value);  // a SHORT value sits in the low half, as little-endian files keep it
    }
    PutU32(s, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s += static_cast<char>((x + y) % 4);
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 256; ++i)
            PutU16(s, static_cast<unsigned>(channel == 0 ? 60 * i % 256 : channel == 1 ? (255 - 60 * i % 256) : 7) * 257);
    return s.substr(0, s.size() - cut);
}

// The first bytes of a lossless WebP of width x height (no picture data after its header).
inline std::string WebpLosslessHeader(std::uint32_t width, std::uint32_t height) {
    std::string chunk = "VP8L";
    PutU32(chunk, 5);
    chunk += '\x2F';
    PutU32(chunk, (width - 1) | (height - 1) << 14);
    chunk += '\0';  // padding to an even size
    std::string s = "RIFF";
    PutU32(s, static_cast<std::uint32_t>(4 + chunk.size()));
    return s + "WEBP" + chunk;
}

// An animated WebP of a width x height canvas, with one frame: the picture of `still` (a
// WebP file of one picture) at the canvas's top left corner.
inline std::string AnimatedWebp(std::uint32_t width, std::uint32_t height, const std::string& still) {
    const auto put24 = [](std::string& to, std::uint32_t v) {
        for (int shift = 0; shift < 24; shift += 8) to += static_cast<char>(v >> shift & 0xFF);
    };
    std::string chunks = "VP8X";
    PutU32(chunks, 10);
    chunks += std::string{'\x02', '\0', '\0', '\0'};  // animation
    put24(chunks, width - 1);
    put24(chunks, height - 1);
    chunks += "ANIM";
    PutU32(chunks, 6);
    chunks += std::string(6, '\0');
    const std::string picture = still.substr(12);  // its VP8 or VP8L chunk
    const QImage frame = QImage::fromData(QByteArray::fromStdString(still));
    std::string header;
    put24(header, 0);
    put24(header, 0);
    put24(header, static_cast<std::uint32_t>(frame.width() - 1));
    put24(header, static_cast<std::uint32_t>(frame.height() - 1));
    put24(header, 100);  // milliseconds
    header += '\0';
    chunks += "ANMF";
    PutU32(chunks, static_cast<std::uint32_t>(header.size() + picture.size()));
    chunks += header + picture;
    std::string s = "RIFF";
    PutU32(s, static_cast<std::uint32_t>(4 + chunks.size()));
    return s + "WEBP" + chunks;
}

}  // namespace scintara::testing
