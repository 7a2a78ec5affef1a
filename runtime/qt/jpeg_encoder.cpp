#include "runtime/qt/jpeg_encoder_p.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include <QImage>

#include <jpeglib.h>

#include "runtime/errors.h"
#include "runtime/qt/jpeg_errors_p.h"

namespace scintara::rt {

#ifdef JCS_EXTENSIONS

namespace {

// The compressed bytes go straight into a string that grows as libjpeg fills it.
struct StringDestination {
    jpeg_destination_mgr base;
    std::string* out;
};

constexpr std::size_t kFirstOutput = 64 * 1024;

void Point(StringDestination& d, std::size_t used) {
    d.base.next_output_byte = reinterpret_cast<JOCTET*>(d.out->data()) + used;
    d.base.free_in_buffer = d.out->size() - used;
}

void InitDestination(j_compress_ptr info) {
    auto& d = *reinterpret_cast<StringDestination*>(info->dest);
    Point(d, 0);
}

boolean EmptyOutputBuffer(j_compress_ptr info) {
    auto& d = *reinterpret_cast<StringDestination*>(info->dest);
    const std::size_t used = d.out->size();  // libjpeg hands back a full buffer
    d.out->resize(used * 2);
    Point(d, used);
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    auto& d = *reinterpret_cast<StringDestination*>(info->dest);
    d.out->resize(d.out->size() - d.base.free_in_buffer);
}

// The density Qt's writer puts in the JFIF header of a picture at QImage's default resolution:
// whole dots per inch, or per centimetre, whichever the resolution is nearer to.
struct Density {
    UINT8 unit;
    UINT16 x, y;
};

Density DefaultDensity() {
    const QImage probe(1, 1, QImage::Format_RGB32);
    const double xm = probe.dotsPerMeterX(), ym = probe.dotsPerMeterY();
    const double xi = xm * 2.54 / 100., yi = ym * 2.54 / 100.;
    const double inchError = std::fabs(xi - std::round(xi)) + std::fabs(yi - std::round(yi));
    const double cmError = (std::fabs(xm / 100. - std::round(xm / 100.)) + std::fabs(ym / 100. - std::round(ym / 100.))) * 2.54;
    if (inchError < cmError)
        return {1, static_cast<UINT16>(std::lround(xi)), static_cast<UINT16>(std::lround(yi))};
    return {2, static_cast<UINT16>((probe.dotsPerMeterX() + 50) / 100), static_cast<UINT16>((probe.dotsPerMeterY() + 50) / 100)};
}

// The encode proper, between the jump point and the end. Only objects without destructors
// live here beside those made before the jump point, so the jump skips none.
bool CompressInto(jpeg_compress_struct& info, JpegErrors& handler, const std::uint32_t* pixels, int width,
                  int height, std::size_t stride, int quality, const Density& density) {
    if (setjmp(handler.jump) != 0) return false;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;  // the words' bytes in memory: blue, green, red, ignored
    jpeg_set_defaults(&info);
    info.density_unit = density.unit;
    info.X_density = density.x;
    info.Y_density = density.y;
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Rows go in a few at a time (libjpeg reads them only; it declares them writable).
    constexpr JDIMENSION kRowsPerCall = 16;
    JSAMPROW rows[kRowsPerCall];
    while (info.next_scanline < info.image_height) {
        const JDIMENSION count = std::min(kRowsPerCall, info.image_height - info.next_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(pixels + (info.next_scanline + i) * stride));
        jpeg_write_scanlines(&info, rows, count);
    }
    jpeg_finish_compress(&info);
    return true;
}

}  // namespace

std::optional<std::string> EncodeJpegDirectly(const std::uint32_t* pixels, int width, int height,
                                              std::size_t stride, int quality) {
    static const Density density = DefaultDensity();
    std::string out(kFirstOutput, '\0');
    jpeg_compress_struct info{};
    JpegErrors handler{};
    handler.Attach(info);
    jpeg_create_compress(&info);
    StringDestination destination{{}, &out};
    destination.base.init_destination = InitDestination;
    destination.base.empty_output_buffer = EmptyOutputBuffer;
    destination.base.term_destination = TermDestination;
    info.dest = &destination.base;
    const bool done = CompressInto(info, handler, pixels, width, height, stride, quality < 0 ? 75 : std::min(quality, 100), density);
    jpeg_destroy_compress(&info);
    if (!done) Raise(ErrorNumber::PathFileAccessError, handler.error);
    return out;
}

#else

std::optional<std::string> EncodeJpegDirectly(const std::uint32_t*, int, int, std::size_t, int) { return std::nullopt; }

#endif

}  // namespace scintara::rt
