#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/statement.h"
#include "cli/statements.h"
#include "image/effects.h"
#include "image/regions.h"
#include "runtime/errors.h"
#include "runtime/qt/picture_files_p.h"

namespace scintara::fuzz {

// Tiny files can legally describe pictures of a gigabyte, and the metafile renderer takes
// about a second and a half per million pixels; below this size each input stays quick, and
// the size checks are the same code.
constexpr std::uint64_t kFuzzMaxPixels = 1 << 20;

namespace {

// The load's picture, or its error number.
struct Outcome {
    rt::Picture picture;
    int error = 0;
};

Outcome Load(std::string_view bytes, const rt::LoadOptions& options) {
    Outcome out;
    try {
        out.picture = rt::LoadPictureBytes(bytes, options);
    } catch (const rt::RuntimeError& e) {
        out.error = static_cast<int>(e.Number());
    }
    return out;
}

bool SamePicture(const rt::Picture& a, const rt::Picture& b) {
    return a.width == b.width && a.height == b.height && a.hasAlpha == b.hasAlpha && a.Count() == b.Count() &&
           std::equal(a.Words(), a.Words() + a.Count(), b.Words());
}

}  // namespace

void LoadAnyPicture(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const bool upright : {true, false}) {
        rt::LoadOptions options;
        options.autoOrient = upright;
        options.maxPixels = kFuzzMaxPixels;
        const Outcome plain = Load(bytes, options);
        // Loaded for the store, the same picture or the same refusal.
        options.forStore = true;
        const Outcome forStore = Load(bytes, options);
        if (forStore.error != plain.error || !SamePicture(forStore.picture, plain.picture)) std::abort();
        if (plain.error != 0) return;  // refused: the same bytes fail the same way either way
    }
}

void ParseAnyScript(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string error;
        if (std::optional<fx::Statement> statement = fx::ParseStatement(line, error)) {
            error = fx::CheckStatement(*statement);
        }
        fx::Literal literal;
        fx::ParseLiteral(line, literal);
        (void)fx::Excerpt(line);
    }
}

namespace {

// The input read as numbers, in order; zeros once it runs out.
class Numbers {
public:
    Numbers(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    template <class T>
    T Next() {
        T value{};
        const std::size_t n = std::min(sizeof value, size_ - at_);
        std::memcpy(&value, data_ + at_, n);
        at_ += n;
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Buffers of the views: the pixels, and a byte that the call must leave alone after each row.
constexpr std::size_t kMaxFuzzBytes = 1 << 20;
constexpr std::uint8_t kBetweenRows = 0xA5;

// A stride chosen by the input: a row and a little more, or any 64-bit number.
std::size_t StrideOf(Numbers& in, std::int32_t width, image::PixelFormat format) {
    const std::uint8_t choice = in.Next<std::uint8_t>();
    const std::size_t row = static_cast<std::size_t>(width) * image::BytesPerPixel(format);
    if (choice % 4 != 3) return row + choice / 4 % 16;
    return in.Next<std::uint64_t>();
}

// The bytes a view spans, when it is one that memory can hold (its numbers in range).
std::optional<std::size_t> SpanOf(const image::ConstImageView& view) {
    if (view.format > image::kLastPixelFormat || view.rows > image::RowOrder::BottomUp) return std::nullopt;
    if (view.stride < static_cast<std::size_t>(std::max(view.width, 0)) * image::BytesPerPixel(view.format))
        return std::nullopt;
    return image::SpannedBytes(view);
}

// The buffer a view gets: the bytes it spans (each byte between rows set to kBetweenRows), or
// a small one for a view that memory cannot hold, which the call must refuse to touch.
std::vector<std::uint8_t> BufferFor(const image::ConstImageView& view, const std::optional<std::size_t>& span) {
    std::vector<std::uint8_t> bytes(span ? *span : 64, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    if (span) {
        const std::size_t row = static_cast<std::size_t>(view.width) * image::BytesPerPixel(view.format);
        for (std::size_t r = 0; r + 1 < static_cast<std::size_t>(view.height); ++r)
            std::memset(bytes.data() + r * view.stride + row, kBetweenRows, view.stride - row);
    }
    return bytes;
}

bool RowGapsKept(const std::vector<std::uint8_t>& bytes, const image::ConstImageView& view) {
    const std::size_t row = static_cast<std::size_t>(view.width) * image::BytesPerPixel(view.format);
    for (std::size_t r = 0; r + 1 < static_cast<std::size_t>(view.height); ++r)
        for (std::size_t i = r * view.stride + row; i < (r + 1) * view.stride; ++i)
            if (bytes[i] != kBetweenRows) return false;
    return true;
}

}  // namespace

void ApplyAnyEffect(const std::uint8_t* data, std::size_t size) {
    Numbers in(data, size);
    const std::uint8_t sizes = in.Next<std::uint8_t>();
    // Mostly small pictures, sometimes any 32-bit size (refused, or one that the buffer holds).
    std::int32_t width = 1 + sizes % 16, height = 1 + sizes / 16;
    if (in.Next<std::uint8_t>() == 0xFF) width = in.Next<std::int32_t>(), height = in.Next<std::int32_t>();
    const std::uint8_t layout = in.Next<std::uint8_t>();
    // Every format, and one past the last.
    constexpr int kFormats = static_cast<int>(image::kLastPixelFormat) + 2;
    const auto format = static_cast<image::PixelFormat>(layout % kFormats);
    const auto rows = static_cast<image::RowOrder>(layout / kFormats % 3);
    const std::size_t stride = StrideOf(in, std::max<std::int32_t>(width, 0) & 0xFFFF, format);
    const image::ConstImageView shape(nullptr, width, height, stride, format, rows);
    const std::optional<std::size_t> span = SpanOf(shape);
    if (span && *span > kMaxFuzzBytes) return;  // a sound view, too large to give memory here
    std::vector<std::uint8_t> target = BufferFor(shape, span);
    std::vector<std::uint8_t> source = target;
    const bool inPlace = in.Next<std::uint8_t>() % 2 == 0;
    const image::ImageView view(target.data(), width, height, stride, format, rows);
    const image::ConstImageView from = inPlace ? image::ConstImageView(view)
                                               : image::ConstImageView(source.data(), width, height, stride, format, rows);
    const std::uint8_t family = in.Next<std::uint8_t>();
    const std::int32_t mode = in.Next<std::int32_t>() % 64;
    const int amount = in.Next<std::int32_t>() % 70000;
    const image::Rgb colour{in.Next<std::uint8_t>(), in.Next<std::uint8_t>(), in.Next<std::uint8_t>()};
    const float x = in.Next<float>(), y = in.Next<float>();
    const std::optional<image::Point> centre = in.Next<std::uint8_t>() % 2 ? std::optional(image::Point{x, y}) : std::nullopt;
    const bool antiAlias = in.Next<std::uint8_t>() % 2;
    // Sometimes one rectangle of a larger canvas instead, from the separate source: small
    // offsets and margins mostly, any 32-bit numbers sometimes.
    const std::uint8_t placing = in.Next<std::uint8_t>();
    if (placing % 4 == 1) {
        const auto small = [&](std::int32_t base) {
            const std::uint8_t pick = in.Next<std::uint8_t>();
            if (pick == 0xFF) return in.Next<std::int32_t>();
            return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{base} + pick % 8, INT32_MAX));
        };
        const image::Placement place{{small(width), small(height)}, small(0), small(0), small(0), small(0)};
        const image::ConstImageView apart(source.data(), width, height, stride, format, rows);
        try {
            switch (family % 6) {
                case 0: image::Apply(apart, view, place, static_cast<image::ColourEffect>(mode), colour, amount % 200, centre, mode); break;
                case 1: image::Apply(apart, view, place, static_cast<image::PaletteEffect>(mode), amount); break;
                case 2: image::ApplyIncremental(apart, view, place, static_cast<image::PaletteEffect>(mode), amount); break;
                case 3: image::Apply(apart, view, place, static_cast<image::PixelEffect>(mode), amount, colour); break;
                case 4: image::Rotate(apart, view, place, in.Next<std::int32_t>(), antiAlias, colour, centre); break;
                default: image::Magnify(apart, view, place, in.Next<float>(), antiAlias, colour, centre); break;
            }
        } catch (const image::ImageError&) {
            return;  // refused
        }
        if (!span || !RowGapsKept(target, shape)) std::abort();
        return;
    }
    try {
        switch (family % 6) {
            case 0: image::Apply(view, static_cast<image::ColourEffect>(mode), colour, amount % 200, centre, mode); break;
            case 1: image::Apply(view, static_cast<image::PaletteEffect>(mode), amount); break;
            case 2: image::ApplyIncremental(view, static_cast<image::PaletteEffect>(mode), amount); break;
            case 3: image::Apply(from, view, static_cast<image::PixelEffect>(mode), amount, colour); break;
            case 4: image::Rotate(from, view, in.Next<std::int32_t>(), antiAlias, colour, centre); break;
            default: image::Magnify(from, view, in.Next<float>(), antiAlias, colour, centre); break;
        }
    } catch (const image::ImageError&) {
        return;  // refused
    }
    // The call went on: the view must be one memory can hold, and the bytes between its rows stay.
    if (!span || !RowGapsKept(target, shape)) std::abort();
}

}  // namespace scintara::fuzz
