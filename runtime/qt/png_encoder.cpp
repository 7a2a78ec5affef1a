#include "runtime/qt/png_encoder_p.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include <zlib.h>

#include "kernels/bands_p.h"

namespace scintara::rt {

namespace {

// The filtered bytes a band holds at least (whole rows): enough that a band is worth a pool
// thread, few enough that a photograph still spreads over the cores.
constexpr std::size_t kBandBytes = 64 * 1024;
constexpr std::size_t kWindow = 32 * 1024;  // deflate's window: what a band is primed with

// Level 1 follows one link of each hash chain (zlib's own level 1 follows four) and starts each
// band afresh, without the window before it: on the filtered rows of a photograph that costs
// well under 1% in size and saves about a sixth of the time. Levels 2 and up are zlib's own,
// each band primed with the window before it; level 0 stores.
constexpr int kLevel1Chain = 1;
bool NeedsWindow(int level) { return level >= 2; }

void PutBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    const auto* body = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    PutBigEndian(out, static_cast<std::uint32_t>(crc32(0, body, static_cast<uInt>(data.size() + 4))));
}

// The rows' layout: red, green, blue and, with alpha, the top byte of each pixel word.
struct RowShape {
    int width;
    std::size_t stride;
    bool alpha;

    std::size_t PixelBytes() const { return alpha ? 4 : 3; }
    std::size_t RowBytes() const { return 1 + PixelBytes() * static_cast<std::size_t>(width); }
};

// Rows as the PNG filter "Up" stores them: a filter byte, then red, green, blue (and alpha) of
// each pixel minus the same byte of the row above (nothing above the top row). Up is the
// cheapest filter that still lets deflate find the picture's vertical sameness.
template <bool Alpha>
void FilterRowsOf(const std::uint32_t* pixels, const RowShape& shape, int first, int last, std::uint8_t* out) {
    for (int y = first; y < last; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * shape.stride;
        const std::uint32_t* above = y > 0 ? row - shape.stride : nullptr;
        *out++ = 2;
        for (int x = 0; x < shape.width; ++x) {
            const std::uint32_t p = row[x], q = above != nullptr ? above[x] : 0;
            *out++ = static_cast<std::uint8_t>((p >> 16) - (q >> 16));
            *out++ = static_cast<std::uint8_t>((p >> 8) - (q >> 8));
            *out++ = static_cast<std::uint8_t>(p - q);
            if constexpr (Alpha) *out++ = static_cast<std::uint8_t>((p >> 24) - (q >> 24));
        }
    }
}

void FilterRows(const std::uint32_t* pixels, const RowShape& shape, int first, int last, std::uint8_t* out) {
    if (shape.alpha) return FilterRowsOf<true>(pixels, shape, first, last, out);
    FilterRowsOf<false>(pixels, shape, first, last, out);
}

// The bands a picture is cut into: fixed by its size alone, so that the bytes are the same for
// every thread count.
struct BandPlan {
    int rows;   // rows of every band but perhaps the last
    int count;  // bands
};

BandPlan PlanBands(std::size_t rowBytes, int height) {
    const std::size_t bySize = rowBytes * static_cast<std::size_t>(height) / kBandBytes;
    const int wanted = static_cast<int>(std::clamp<std::size_t>(bySize, 1, static_cast<std::size_t>(height)));
    const int rows = (height + wanted - 1) / wanted;
    return {rows, (height + rows - 1) / rows};
}

// One band's share of the deflate stream, with the checksums the joined stream needs.
struct DeflatedBand {
    std::string bytes;
    uLong adler = 0;  // of the band's filtered rows
    uLong crc = 0;    // of `bytes`
};

// Raw deflate of one band's filtered rows, primed with the window before it; ends on a byte
// boundary (a sync flush) so that bands join into one stream, the last band with the final
// block.
DeflatedBand DeflateBand(const std::uint8_t* data, std::size_t size, const std::uint8_t* window,
                         std::size_t windowSize, int level, bool last) {
    z_stream z{};
    // memLevel 9: a hash of 64 Ki entries, fewer false leads than the default's 32 Ki.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    if (level == 1) deflateTune(&z, 4, 4, 8, kLevel1Chain);  // zlib's level 1 but for the chain
    if (windowSize > 0) deflateSetDictionary(&z, window, static_cast<uInt>(windowSize));
    // Deflated into a buffer that each thread keeps for its bands, then copied at its own size:
    // a band kept at deflate's bound would hold a picture's worth of memory over all bands.
    thread_local std::string scratch;
    scratch.resize(deflateBound(&z, static_cast<uLong>(size)) + 16);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(scratch.data());
    z.avail_out = static_cast<uInt>(scratch.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    DeflatedBand band;
    band.bytes.assign(scratch.data(), z.total_out);
    deflateEnd(&z);
    if (result != (last ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate failed");
    band.adler = adler32(adler32(0, nullptr, 0), data, static_cast<uInt>(size));
    band.crc = crc32(0, reinterpret_cast<const Bytef*>(band.bytes.data()), static_cast<uInt>(band.bytes.size()));
    return band;
}

// Filters and deflates rows [first, last); each band filters the rows of its window again
// itself, so that it reads nothing another band writes.
DeflatedBand EncodeBand(const std::uint32_t* pixels, const RowShape& shape, int first, int last, int level,
                        bool lastBand) {
    const std::size_t rowBytes = shape.RowBytes();
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(last - first));
    FilterRows(pixels, shape, first, last, rows.data());
    const std::size_t before = rowBytes * static_cast<std::size_t>(first);
    const std::size_t windowSize = NeedsWindow(level) ? std::min(before, kWindow) : 0;
    std::vector<std::uint8_t> window;
    if (windowSize > 0) {
        const int windowFirst = static_cast<int>((before - windowSize) / rowBytes);
        window.resize(rowBytes * static_cast<std::size_t>(first - windowFirst));
        FilterRows(pixels, shape, windowFirst, first, window.data());
    }
    return DeflateBand(rows.data(), rows.size(), window.data() + (window.size() - windowSize), windowSize, level,
                       lastBand);
}

}  // namespace

std::string EncodePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, int level, bool alpha) {
    const RowShape shape{width, stride, alpha};
    const std::size_t rowBytes = shape.RowBytes();
    const BandPlan plan = PlanBands(rowBytes, height);
    const auto bandRows = [&](int band) { return std::min(height, (band + 1) * plan.rows) - band * plan.rows; };

    // The capacity covers the largest stream the bands can make, and only the pages written
    // become memory.
    std::string png("\x89PNG\r\n\x1A\n", 8);
    png.reserve(8 + 25 + 12 + 6 + rowBytes * static_cast<std::size_t>(height) + 64 * static_cast<std::size_t>(plan.count) +
                compressBound(static_cast<uLong>(rowBytes)) + 12);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGB (2) or RGBA (6), deflate, no interlace.
    header += std::string{'\x08', alpha ? '\x06' : '\x02', '\0', '\0', '\0'};
    PutChunk(png, "IHDR", header);

    // One IDAT chunk: the zlib header, the bands' deflate stream and the Adler-32 of the rows,
    // its CRC joined from the bands' own so that the bands are copied once and read no more. The
    // length is written once the bands are in.
    const std::size_t lengthAt = png.size();
    PutBigEndian(png, 0);
    png.append("IDAT\x78\x01", 6);  // zlib header: deflate, 32 KiB window, no dictionary (check bits fit 0x7801)
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + lengthAt + 4), 6);
    uLong adler = adler32(0, nullptr, 0);

    // Bands are taken in order from one counter and joined in order as they are done, so a
    // band waits only for the few still being made before it, never for the whole picture.
    std::atomic<int> nextToMake{0};
    std::mutex joining;
    int nextToJoin = 0;
    std::map<int, DeflatedBand> done;
    const auto join = [&](int band, DeflatedBand deflated) {
        std::lock_guard lock(joining);
        done.emplace(band, std::move(deflated));
        for (auto it = done.begin(); it != done.end() && it->first == nextToJoin; it = done.erase(it), ++nextToJoin) {
            png += it->second.bytes;
            crc = crc32_combine(crc, it->second.crc, static_cast<z_off_t>(it->second.bytes.size()));
            adler = adler32_combine(adler, it->second.adler,
                                    static_cast<z_off_t>(rowBytes * static_cast<std::size_t>(bandRows(it->first))));
        }
    };
    const std::size_t bandPixels = static_cast<std::size_t>(plan.rows) * static_cast<std::size_t>(width);
    ForEachBand(plan.count, bandPixels, bandPixels, [&](int firstBand, int lastBand) {
        for (int taken = firstBand; taken < lastBand; ++taken) {
            const int band = nextToMake.fetch_add(1);
            const int first = band * plan.rows;
            join(band, EncodeBand(pixels, shape, first, first + bandRows(band), level, band == plan.count - 1));
        }
    });

    PutBigEndian(png, static_cast<std::uint32_t>(adler));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(png.data() + png.size() - 4), 4);
    PutBigEndian(png, static_cast<std::uint32_t>(crc));
    std::string length;
    PutBigEndian(length, static_cast<std::uint32_t>(png.size() - lengthAt - 12));
    png.replace(lengthAt, 4, length);
    PutChunk(png, "IEND", "");
    return png;
}

}  // namespace scintara::rt
