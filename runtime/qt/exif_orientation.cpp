/*
 * Reads an orientation from the bytes of a picture file and, separately, applies one to a decoded
 * image. ExifOrientation picks a walker by the file's signature; the walker steps through segments
 * or chunks until it meets EXIF data and narrows the view to it, and OrientationInTiff alone reads
 * the tag. Offsets are 64-bit and reads come after a bounds check, so a truncated or damaged file
 * ends as 1.
 */
#include "runtime/qt/exif_orientation_p.h"

#include <cstring>

#include <QTransform>

namespace scintara::rt {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::string_view kExifPrefix{"Exif\0\0", 6};

// The position is compared with the size first, so the subtraction cannot wrap; text that would
// run past the end is no match.
bool At(ByteView bytes, std::uint64_t at, std::string_view text) {
    return at <= bytes.size() && bytes.size() - at >= text.size() &&
           std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

// A number of `size` bytes at `at`, in either byte order; the caller checks the bounds.
std::uint32_t Number(ByteView bytes, std::uint64_t at, int size, bool little) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        // The most significant byte comes first: the last one in little-endian data, the first in
        // big-endian. The bytes 12 01 give 0x0112 little-endian and 0x1201 big-endian.
        const std::uint32_t byte = bytes[at + static_cast<std::uint64_t>(little ? size - 1 - i : i)];
        value = value << 8 | byte;
    }
    return value;
}

// The orientation tag of the first directory of a TIFF structure (a TIFF file, or what EXIF
// holds), or 1.
int OrientationInTiff(ByteView tiff) {
    if (tiff.size() < 8) return 1;
    const bool little = At(tiff, 0, "II");
    if ((!little && !At(tiff, 0, "MM")) || Number(tiff, 2, 2, little) != 42) return 1;
    // Offsets count from the start of the TIFF structure, so an "Exif" prefix must be cut off
    // before this point.
    const std::uint64_t directory = Number(tiff, 4, 4, little);
    if (directory + 2 > tiff.size()) return 1;
    const std::uint32_t entries = Number(tiff, directory, 2, little);
    for (std::uint64_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow a two-byte count. With the directory at 8, entry 1 starts at
        // 8 + 2 + 12 = 22.
        const std::uint64_t entry = directory + 2 + 12 * i;
        if (entry + 12 > tiff.size()) return 1;
        if (Number(tiff, entry, 2, little) != kOrientationTag) continue;
        const std::uint32_t type = Number(tiff, entry + 2, 2, little);
        // A SHORT (3) fills only the first two of the four value bytes; read as four in big-endian
        // data, 6 would become 0x00060000. Other types give 0, which ends as 1.
        const std::uint32_t value = type == 3   ? Number(tiff, entry + 8, 2, little)
                                    : type == 4 ? Number(tiff, entry + 8, 4, little)
                                                : 0;
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

// EXIF data that may start with "Exif\0\0" before its TIFF structure.
int OrientationInExif(ByteView exif) {
    return OrientationInTiff(At(exif, 0, kExifPrefix) ? exif.subspan(kExifPrefix.size()) : exif);
}

int OrientationInJpeg(ByteView jpeg) {
    std::uint64_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the scan, or the end: no more segments
        const std::uint64_t length = Number(jpeg, at + 2, 2, false);
        if (length < 2 || at + 2 + length > jpeg.size()) return 1;
        if (marker == 0xE1 && At(jpeg, at + 4, kExifPrefix)) return OrientationInExif(jpeg.subspan(at + 4, length - 2));
        // The length counts its own two bytes but not the marker: a length of 16 at position 2
        // leads to 20.
        at += 2 + length;
    }
    return 1;
}

int OrientationInPng(ByteView png) {
    for (std::uint64_t at = 8; at + 12 <= png.size();) {
        const std::uint64_t length = Number(png, at, 4, false);
        // The 12 bytes are the chunk's length, type and checksum; the loop condition keeps this
        // subtraction from wrapping.
        if (length > png.size() - at - 12) return 1;
        if (At(png, at + 4, "eXIf")) return OrientationInExif(png.subspan(at + 8, length));
        if (At(png, at + 4, "IEND")) return 1;
        at += 12 + length;
    }
    return 1;
}

int OrientationInWebp(ByteView webp) {
    for (std::uint64_t at = 12; at + 8 <= webp.size();) {
        const std::uint64_t size = Number(webp, at + 4, 4, true);
        if (size > webp.size() - at - 8) return 1;
        if (At(webp, at, "EXIF")) return OrientationInExif(webp.subspan(at + 8, size));
        // Chunks are padded to an even size: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return 1;
}

}  // namespace

int ExifOrientation(ByteView bytes) {
    if (At(bytes, 0, "\xFF\xD8")) return OrientationInJpeg(bytes);
    if (At(bytes, 0, "\x89PNG\r\n\x1A\n")) return OrientationInPng(bytes);
    if (At(bytes, 0, "RIFF") && At(bytes, 8, "WEBP")) return OrientationInWebp(bytes);
    // The lengths are spelled out because of the zero bytes: "MM\0*" would otherwise be cut to
    // "MM".
    if (At(bytes, 0, std::string_view("II*\0", 4)) || At(bytes, 0, std::string_view("MM\0*", 4)))
        return OrientationInTiff(bytes);
    return 1;
}

QImage TurnedUpright(const QImage& image, int orientation) {
    // 2 and 7 mirror left to right, 4 and 5 top to bottom; 5, 6 and 7 then turn a quarter
    // clockwise, 3 a half and 8 three quarters.
    const bool mirror = orientation == 2 || orientation == 7, flip = orientation == 4 || orientation == 5;
    const int quarters = orientation >= 5 && orientation <= 7 ? 1 : orientation == 3 ? 2 : orientation == 8 ? 3 : 0;
    QImage upright = mirror || flip ? image.mirrored(mirror, flip) : image;
    return quarters == 0 ? upright : upright.transformed(QTransform().rotate(90.0 * quarters));
}

}  // namespace scintara::rt
