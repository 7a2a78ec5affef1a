#include "runtime/qt/png_encoder.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <zlib.h>

namespace scintara::rt {

namespace {

constexpr int kBandRows = 32;
constexpr std::size_t kWindow = 32 * 1024;  // deflate's window: what a band is primed with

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

// Rows as the PNG filter "Up" stores them: a filter byte, then red, green, blue of each pixel
// minus the same byte of the row above (nothing above the top row). Up is the cheapest filter
// that still lets deflate find the picture's vertical sameness.
void FilterRows(const std::uint32_t* pixels, int width, std::size_t stride, int first, int last,
                std::uint8_t* out) {
    for (int y = first; y < last; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
        const std::uint32_t* above = y > 0 ? row - stride : nullptr;
        *out++ = 2;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x], q = above != nullptr ? above[x] : 0;
            *out++ = static_cast<std::uint8_t>((p >> 16) - (q >> 16));
            *out++ = static_cast<std::uint8_t>((p >> 8) - (q >> 8));
            *out++ = static_cast<std::uint8_t>(p - q);
        }
    }
}

// Raw deflate of one band, primed with the window before it; ends on a byte boundary (a sync
// flush) so that bands join into one stream, the last band with the final block.
std::string DeflateBand(const std::uint8_t* data, std::size_t size, const std::uint8_t* window,
                        std::size_t windowSize, int level, bool last) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    if (windowSize > 0) deflateSetDictionary(&z, window, static_cast<uInt>(windowSize));
    std::string out(deflateBound(&z, static_cast<uLong>(size)) + 16, '\0');
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != (last ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate failed");
    return out;
}

}  // namespace

std::string EncodePng(const std::uint32_t* pixels, int width, int height, std::size_t stride, int level,
                      int threads) {
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    std::vector<std::uint8_t> filtered(rowBytes * static_cast<std::size_t>(height));
    const int bands = std::max(1, (height + kBandRows - 1) / kBandRows);
    std::vector<std::string> deflated(static_cast<std::size_t>(bands));
    std::vector<uLong> adlers(static_cast<std::size_t>(bands));

    // Each band filters its own rows (they read only the source), then waits for nothing:
    // its dictionary is the filtered bytes before it, which it filters again itself.
    std::atomic<int> next{0};
    auto work = [&] {
        for (int band; (band = next.fetch_add(1)) < bands;) {
            const int first = band * kBandRows, last = std::min(height, first + kBandRows);
            std::uint8_t* start = filtered.data() + rowBytes * static_cast<std::size_t>(first);
            FilterRows(pixels, width, stride, first, last, start);
            const std::size_t size = rowBytes * static_cast<std::size_t>(last - first);
            const std::size_t before = rowBytes * static_cast<std::size_t>(first);
            const std::size_t windowSize = std::min(before, kWindow);
            std::vector<std::uint8_t> window(windowSize);
            if (windowSize > 0) {
                const int windowFirst = static_cast<int>((before - windowSize) / rowBytes);
                std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(first - windowFirst));
                FilterRows(pixels, width, stride, windowFirst, first, rows.data());
                std::copy(rows.end() - static_cast<std::ptrdiff_t>(windowSize), rows.end(), window.begin());
            }
            const auto b = static_cast<std::size_t>(band);
            deflated[b] = DeflateBand(start, size, window.data(), windowSize, level, band == bands - 1);
            adlers[b] = adler32(adler32(0, nullptr, 0), start, static_cast<uInt>(size));
        }
    };
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, bands); ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads: the ones there (and this one) take every band
        }
    }
    work();
    for (std::thread& thread : pool) thread.join();

    std::string idat;
    idat += '\x78';
    idat += '\x01';  // zlib header: deflate, 32 KiB window, no dictionary (check bits fit 0x7801)
    uLong adler = adler32(0, nullptr, 0);
    for (int band = 0; band < bands; ++band) {
        const auto b = static_cast<std::size_t>(band);
        idat += deflated[b];
        const int last = std::min(height, (band + 1) * kBandRows);
        adler = adler32_combine(adler, adlers[b], static_cast<z_off_t>(rowBytes * static_cast<std::size_t>(last - band * kBandRows)));
    }
    PutBigEndian(idat, static_cast<std::uint32_t>(adler));

    std::string png("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string{'\x08', '\x02', '\0', '\0', '\0'};  // 8-bit RGB, deflate, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", idat);
    PutChunk(png, "IEND", "");
    return png;
}

}  // namespace scintara::rt
