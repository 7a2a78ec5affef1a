#include "runtime/qt/picture_completeness_p.h"

#include <cstring>

namespace scintara::rt {

namespace {

std::uint32_t U16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Run-length pixel data (4 or 8 bits per pixel) from `pos`: complete when an end-of-bitmap
// code or the last row's end of line is reached inside the file.
bool RunLengthComplete(const std::uint8_t* data, std::size_t size, std::size_t pos,
                       std::uint64_t rows, bool fourBit) {
    std::uint64_t row = 0;
    while (pos + 2 <= size) {
        const std::uint8_t count = data[pos];
        const std::uint8_t code = data[pos + 1];
        pos += 2;
        if (count != 0) continue;  // a run of `count` pixels
        if (code == 1) return true;
        if (code == 0) {
            if (++row >= rows) return true;
        } else if (code == 2) {
            if (pos + 2 > size) return false;
            row += data[pos + 1];
            pos += 2;
            if (row >= rows) return true;
        } else {
            std::size_t bytes = fourBit ? (code + 1u) / 2 : code;
            bytes += bytes & 1;  // absolute runs are padded to whole words
            pos += bytes;
        }
    }
    return false;
}

}  // namespace

bool BmpComplete(const std::uint8_t* data, std::size_t size) {
    if (size < 18) return false;
    const std::uint64_t offset = U32(data + 10);
    const std::uint32_t headerSize = U32(data + 14);
    std::int64_t width, height;
    std::uint32_t bitCount, compression = 0;
    if (headerSize == 12) {
        if (size < 26) return false;
        width = U16(data + 18);
        height = U16(data + 20);
        bitCount = U16(data + 24);
    } else if (headerSize >= 40) {
        if (size < 54) return false;
        width = static_cast<std::int32_t>(U32(data + 18));
        height = static_cast<std::int32_t>(U32(data + 22));
        bitCount = U16(data + 28);
        compression = U32(data + 30);
    } else {
        return true;  // an unknown header: the reader decides
    }
    const std::uint64_t pixelsAt = offset != 0 ? offset : 14u + headerSize;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    const std::uint64_t columns = static_cast<std::uint64_t>(width < 0 ? -width : width);
    switch (compression) {
    case 0:    // plain rows
    case 3:    // rows with bit-field masks
    case 6: {  // rows with bit-field masks and alpha
        const std::uint64_t rowBytes = (columns * bitCount + 31) / 32 * 4;
        if (pixelsAt > size) return false;
        return rows == 0 || rowBytes <= (size - pixelsAt) / rows;
    }
    case 1: return pixelsAt <= size && RunLengthComplete(data, size, pixelsAt, rows, false);
    case 2: return pixelsAt <= size && RunLengthComplete(data, size, pixelsAt, rows, true);
    default: return true;
    }
}

// Complete when the markers lead, scan by scan, to an end-of-image marker inside the file.
bool JpegComplete(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 2;
    for (;;) {
        const void* next = pos < size ? std::memchr(data + pos, 0xFF, size - pos) : nullptr;
        if (next == nullptr) return false;
        pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - data);
        while (pos < size && data[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= size) return false;
        const std::uint8_t marker = data[pos++];
        if (marker == 0xD9) return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (pos + 2 > size) return false;
        const std::size_t length = data[pos] << 8 | data[pos + 1];
        if (length < 2 || pos + length > size) return false;
        pos += length;
        if (marker != 0xDA) continue;
        // Entropy-coded data: stuffed zeros and restart markers belong to it.
        for (;;) {
            next = pos < size ? std::memchr(data + pos, 0xFF, size - pos) : nullptr;
            if (next == nullptr || static_cast<const std::uint8_t*>(next) + 1 >= data + size)
                return false;
            pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - data);
            const std::uint8_t after = data[pos + 1];
            if (after == 0x00 || (after >= 0xD0 && after <= 0xD7)) {
                pos += 2;
            } else if (after == 0xFF) {
                pos += 1;
            } else {
                break;  // the marker after the scan
            }
        }
    }
}

namespace {

// Skips a chain of sub-blocks ended by an empty one; false when the file ends inside it.
bool SkipSubBlocks(const std::uint8_t* data, std::size_t size, std::size_t& pos) {
    for (;;) {
        if (pos >= size) return false;
        const std::size_t length = data[pos++];
        if (length == 0) return true;
        pos += length;
    }
}

std::size_t ColourTableBytes(std::uint8_t flags) {
    return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0;
}

// Reads the LZW codes of one image's sub-blocks from `pos` (left after the blocks' end) and
// counts the pixels they decode to, keeping only each table entry's length: true once
// `pixels` are reached, false when the data end (or turn invalid) before.
class LzwPixelCounter {
public:
    LzwPixelCounter(const std::uint8_t* data, std::size_t size, std::size_t& pos)
        : data_(data), size_(size), pos_(pos) {}

    bool Reaches(unsigned minimumCodeSize, std::uint64_t pixels) {
        if (minimumCodeSize < 1 || minimumCodeSize > 11) return pixels == 0 && Finish();
        const unsigned clear = 1u << minimumCodeSize, end = clear + 1;
        unsigned codeSize = minimumCodeSize + 1, next = end + 1;
        int previous = -1;
        std::uint64_t count = 0;
        for (unsigned root = 0; root < clear; ++root) lengths_[root] = 1;
        while (count < pixels) {
            unsigned code = 0;
            if (!ReadCode(codeSize, code)) return false;
            if (code == clear) {
                codeSize = minimumCodeSize + 1;
                next = end + 1;
                previous = -1;
                continue;
            }
            if (code == end) break;
            if (previous < 0) {
                if (code >= clear) break;
                count += 1;
                previous = static_cast<int>(code);
                continue;
            }
            if (code > next) break;  // a code the table does not hold yet
            const std::uint32_t length = code == next ? lengths_[previous] + 1 : lengths_[code];
            if (next < kTableSize) {
                lengths_[next] = lengths_[previous] + 1;
                if (++next == 1u << codeSize && codeSize < 12) ++codeSize;
            }
            count += length;
            previous = static_cast<int>(code);
        }
        return Finish() && count >= pixels;
    }

private:
    static constexpr unsigned kTableSize = 4096;

    bool ReadCode(unsigned codeSize, unsigned& code) {
        while (bitCount_ < codeSize) {
            if (blockLeft_ == 0) {
                if (ended_ || pos_ >= size_) return false;
                blockLeft_ = data_[pos_++];
                if (blockLeft_ == 0) {
                    ended_ = true;
                    return false;
                }
            }
            if (pos_ >= size_) return false;
            bits_ |= static_cast<std::uint32_t>(data_[pos_++]) << bitCount_;
            bitCount_ += 8;
            --blockLeft_;
        }
        code = bits_ & ((1u << codeSize) - 1);
        bits_ >>= codeSize;
        bitCount_ -= codeSize;
        return true;
    }

    // Skips what is left of the sub-blocks: false when the file ends inside them.
    bool Finish() {
        if (ended_) return true;
        pos_ += blockLeft_;
        blockLeft_ = 0;
        ended_ = true;
        return SkipSubBlocks(data_, size_, pos_);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t& pos_;
    std::size_t blockLeft_ = 0;
    std::uint32_t bits_ = 0;
    unsigned bitCount_ = 0;
    bool ended_ = false;
    std::uint32_t lengths_[kTableSize] = {};
};

}  // namespace

bool GifComplete(const std::uint8_t* data, std::size_t size) {
    if (size < 13) return false;
    std::size_t pos = 13 + ColourTableBytes(data[10]);
    bool sawImage = false;
    for (;;) {
        if (pos >= size) return sawImage;  // a file that ends after whole images lacks only its trailer
        const std::uint8_t block = data[pos++];
        if (block == 0x21) {  // extension: label, then sub-blocks
            ++pos;
            if (!SkipSubBlocks(data, size, pos)) return false;
        } else if (block == 0x2C) {  // image: descriptor, colour table, code size, data
            if (pos + 9 > size) return false;
            const std::uint64_t pixels = static_cast<std::uint64_t>(U16(data + pos + 4)) * U16(data + pos + 6);
            pos += 9 + ColourTableBytes(data[pos + 8]);
            if (pos >= size) return false;
            const unsigned codeSize = data[pos++];
            if (!LzwPixelCounter(data, size, pos).Reaches(codeSize, pixels)) return false;
            sawImage = true;
        } else {
            return sawImage;  // the trailer, or a stray byte the reader stops at
        }
    }
}

bool PngComplete(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 8;
    for (;;) {
        if (pos > size || size - pos < 12) return false;
        const std::uint32_t length = static_cast<std::uint32_t>(data[pos]) << 24 | data[pos + 1] << 16 |
                                     data[pos + 2] << 8 | data[pos + 3];
        if (length > size - pos - 12) return false;
        const bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
        pos += 12 + static_cast<std::size_t>(length);
        if (end) return true;
    }
}

bool MetafileComplete(const std::uint8_t* data, std::size_t size) {
    std::size_t start = 0;
    if (size >= 4 && U32(data) == 0x9AC6CDD7u) start = 22;  // the placeable header
    if (size < start + 18) return false;
    const std::uint64_t available = size - start;
    const std::uint64_t fileBytes = static_cast<std::uint64_t>(U32(data + start + 6)) * 2;
    const std::uint64_t longestRecordBytes = static_cast<std::uint64_t>(U32(data + start + 12)) * 2;
    if (fileBytes > available || longestRecordBytes > available) return false;
    std::size_t pos = start + 18;
    while (size - pos >= 6) {
        const std::uint64_t recordBytes = static_cast<std::uint64_t>(U32(data + pos)) * 2;
        if (recordBytes < 6 || recordBytes > size - pos) return false;
        if (U16(data + pos + 4) == 0) return true;  // the end record
        pos += static_cast<std::size_t>(recordBytes);
    }
    return false;
}

}  // namespace scintara::rt
