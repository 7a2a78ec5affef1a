/*
 * Recognises Windows metafiles by their first bytes and, in a build with libwmf, turns them into a
 * QImage. RenderMetafile opens the bytes in a MetafilePlayer, scans them for their bounds, checks
 * the resulting size, and only then plays them. The picture comes back through AppendToBuffer as
 * PNG bytes, which Qt decodes. Failures on the way are raised as runtime errors, and the player's
 * destructor cleans up.
 */
#include "runtime/qt/metafile_p.h"

#include <climits>

#include "runtime/errors.h"
#include "runtime/qt/picture_decoders_p.h"

#ifdef SCINTARA_HAVE_LIBWMF
#include <QByteArray>
#include <libwmf/api.h>
#include <libwmf/gd.h>
#endif

namespace scintara::rt {

bool LooksLikeMetafile(const std::uint8_t* data, std::size_t size) {
    if (size >= 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A)
        return true;
    if (size < 18) return false;
    // Header fields are little-endian 16-bit words, nine of them in 18 bytes. The bytes 01 00 09
    // 00 00 03 give type 1, 9 header words and version 0x0300.
    const unsigned type = data[0] | data[1] << 8;
    const unsigned headerWords = data[2] | data[3] << 8;
    const unsigned version = data[4] | data[5] << 8;
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0300 || version == 0x0100);
}

#ifdef SCINTARA_HAVE_LIBWMF

namespace {

constexpr double kPixelsPerInch = 96.0;

// Owns a libwmf player and frees it, with everything it rendered, on every path.
class MetafilePlayer {
public:
    MetafilePlayer() {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None) Raise(ErrorNumber::InvalidPicture);
    }
    ~MetafilePlayer() {
        // The input is closed before the player that reads it is destroyed, and only if opening
        // succeeded.
        if (opened_) wmf_mem_close(api_);
        if (api_ != nullptr) wmf_api_destroy(api_);
    }
    MetafilePlayer(const MetafilePlayer&) = delete;
    MetafilePlayer& operator=(const MetafilePlayer&) = delete;

    void Check(wmf_error_t error) const {
        if (error != wmf_E_None) Raise(ErrorNumber::InvalidPicture);
    }
    void Open(const std::uint8_t* data, std::size_t size) {
        // libwmf takes the size as a long, which has 32 bits on some platforms; a larger size
        // would not survive the cast.
        if (size > static_cast<std::size_t>(LONG_MAX)) Raise(ErrorNumber::OutOfMemory);
        Check(wmf_mem_open(api_, const_cast<unsigned char*>(data), static_cast<long>(size)));
        opened_ = true;
    }
    wmfAPI* Api() const { return api_; }

private:
    wmfAPI* api_ = nullptr;
    bool opened_ = false;
};

// Collects the PNG bytes the renderer writes.
int AppendToBuffer(void* context, char* buffer, int length) {
    if (length > 0) static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

}  // namespace

QImage RenderMetafile(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels) {
    // Declared outside the block so that the bytes outlive the player, whose own image is freed
    // before Qt decodes them into another.
    QByteArray png;
    {
        MetafilePlayer player;
        player.Open(data, size);
        wmfD_Rect bounds{};
        // The scan comes first because it finds the bounds that the size calculation and the
        // playback below rely on.
        player.Check(wmf_scan(player.Api(), 0, &bounds));
        unsigned int width = 0, height = 0;
        player.Check(wmf_display_size(player.Api(), &width, &height, kPixelsPerInch, kPixelsPerInch));
        if (width == 0 || height == 0) Raise(ErrorNumber::InvalidPicture);
        CheckPictureSize(width, height, maxPixels);

        // The renderer hands its picture over as PNG bytes; its own image it then frees
        // (an image handed over as pixels it would leave for us, without a way to free it).
        wmf_gd_t* device = WMF_GD_GetData(player.Api());
        if ((device->flags & WMF_GD_SUPPORTS_PNG) == 0) Raise(ErrorNumber::InvalidPicture);
        // The output settings must be in place before wmf_play, which draws and writes the PNG in
        // one call. Mapping the scanned bounds to width x height is what scales the drawing to
        // fill the picture.
        device->type = wmf_gd_png;
        device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
        device->sink.context = &png;
        device->sink.function = AppendToBuffer;
        device->bbox = bounds;
        device->width = width;
        device->height = height;
        player.Check(wmf_play(player.Api(), 0, &bounds));
    }
    const QImage image = QImage::fromData(png, "png");
    if (image.isNull()) Raise(ErrorNumber::InvalidPicture);
    return image;
}

#else

// LooksLikeMetafile is built either way, so a metafile can still be recognised here even though it
// cannot be rendered.
QImage RenderMetafile(const std::uint8_t*, std::size_t, std::uint64_t) {
    Raise(ErrorNumber::InvalidPicture);
}

#endif

}  // namespace scintara::rt
