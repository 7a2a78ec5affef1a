#include "app/deflated_change.h"

#include <zlib.h>

#include "app/byte_words.h"

namespace scintara::studio {

namespace {

constexpr int kRawDeflate = -15;  // window bits: no zlib header or checksum

std::vector<std::uint8_t> Deflate(const std::vector<std::uint32_t>& words) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, kRawDeflate, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    const uLong size = static_cast<uLong>(words.size() * 4);
    std::vector<std::uint8_t> out(deflateBound(&stream, size));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::uint32_t*>(words.data()));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (!done) return {};
    out.shrink_to_fit();  // kept for as long as the step: only what it holds counts
    return out;
}

// How far a byte-wise difference is from nothing, taken as a signed byte: the smaller the sum,
// the tighter the words deflate.
std::uint64_t Spread(std::uint32_t word) {
    std::uint64_t spread = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int byte = static_cast<std::int8_t>(word >> shift);
        spread += static_cast<std::uint64_t>(byte < 0 ? -byte : byte);
    }
    return spread;
}

}  // namespace

DeflatedChange DeflatedChange::Of(const std::uint32_t* before, const std::uint32_t* after, std::size_t count) {
    std::vector<std::uint32_t> sums(count), fromLeft(count);
    std::uint64_t sumsSpread = 0, fromLeftSpread = 0;
    std::uint32_t left = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sums[i] = SubtractBytes(after[i], before[i]);
        fromLeft[i] = SubtractBytes(sums[i], left);
        left = sums[i];
        sumsSpread += Spread(sums[i]);
        fromLeftSpread += Spread(fromLeft[i]);
    }
    // Deflating is the costly part: only the form that looks the tighter is deflated.
    const bool useFromLeft = fromLeftSpread < sumsSpread;
    return DeflatedChange{Deflate(useFromLeft ? fromLeft : sums), useFromLeft};
}

bool DeflatedChange::Apply(std::uint32_t* picture, std::size_t count, bool forward,
                           std::vector<std::uint32_t>& scratch) const {
    scratch.resize(count);
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflate) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(scratch.data());
    stream.avail_out = static_cast<uInt>(count * 4);
    const bool whole = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out == count * 4;
    inflateEnd(&stream);
    if (!whole) return false;
    if (fromLeft) {
        std::uint32_t left = 0;
        for (std::size_t i = 0; i < count; ++i) scratch[i] = left = AddBytes(scratch[i], left);
    }
    if (forward)
        for (std::size_t i = 0; i < count; ++i) picture[i] = AddBytes(picture[i], scratch[i]);
    else
        for (std::size_t i = 0; i < count; ++i) picture[i] = SubtractBytes(picture[i], scratch[i]);
    return true;
}

}  // namespace scintara::studio
