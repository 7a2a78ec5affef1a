/*
 * Implements bitmap reads and 1:1 draws over the runtime's own Bitmap and DeviceContext. To draw,
 * a caller creates a context, selects a bitmap into it and passes bottom-up rows to StretchDIBits;
 * GetDIBits instead reads the bitmap it is handed and only requires a context to be present.
 * Reading clears the top byte of each pixel and the copying draw sets it to 0xFF.
 */
#include "runtime/gdi.h"

#include <algorithm>
#include <cstring>

#include "runtime/host.h"
#include "runtime/opaque_rows_p.h"

namespace scintara::rt {

int GetObjectA(HBITMAP bitmap, int size, BITMAP* description) {
    if (bitmap == nullptr || description == nullptr || size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    *description = BITMAP{0, bitmap->Width(), bitmap->Height(), bitmap->Width() * 4, 1, 32,
                          bitmap->Data()};
    return sizeof(BITMAP);
}

HDC CreateCompatibleDC(HDC reference) {
    if (reference != nullptr) return nullptr;
    return new DeviceContext();
}

HBITMAP SelectObject(HDC context, HBITMAP bitmap) {
    if (context == nullptr) return nullptr;
    HBITMAP previous = context->selected;
    // The context only borrows the bitmap, which must outlive its use here. Null is accepted and
    // makes later draws return 0.
    context->selected = bitmap;
    return previous;
}

int DeleteDC(HDC context) {
    // The selected bitmap is not deleted with the context.
    delete context;
    return 1;
}

int GetDeviceCaps(HDC context, int index) {
    if (context == nullptr || index != BITSPIXEL) return 0;
    return CurrentHost().GetScreen().bitsPerPixel;
}

namespace {

bool Is32BitBottomUp(const BITMAPINFO* info) {
    return info != nullptr && info->bmiHeader.biBitCount == 32 &&
           info->bmiHeader.biCompression == 0 && info->bmiHeader.biWidth > 0 &&
           info->bmiHeader.biHeight > 0;
}

}  // namespace

int GetDIBits(HDC context, HBITMAP bitmap, std::uint32_t start, std::uint32_t lines, void* bits,
              BITMAPINFO* info, std::uint32_t /*usage*/) {
    if (context == nullptr || bitmap == nullptr || bits == nullptr || !Is32BitBottomUp(info))
        return 0;
    // If biWidth exceeds the bitmap's width, the rest of each output row is left untouched: with
    // 10 against 8, dst[8] and dst[9] keep their old values.
    const int width = std::min(info->bmiHeader.biWidth, bitmap->Width());
    const int height = bitmap->Height();
    const std::size_t rowPixels = static_cast<std::size_t>(info->bmiHeader.biWidth);
    auto* out = static_cast<std::uint32_t*>(bits);
    int read = 0;
    for (std::uint32_t line = start; line < start + lines && line < static_cast<std::uint32_t>(height);
         ++line, ++read) {
        const std::uint32_t* src = bitmap->Row(height - 1 - static_cast<int>(line));
        std::uint32_t* dst = out + static_cast<std::size_t>(line - start) * rowPixels;
        for (int x = 0; x < width; ++x) dst[x] = src[x] & 0x00FFFFFFu;
    }
    return read;
}

int StretchDIBits(HDC context, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                  std::uint32_t /*usage*/, std::uint32_t rop) {
    if (context == nullptr || context->failDrawing || context->selected == nullptr ||
        bits == nullptr || !Is32BitBottomUp(info) || rop != SRCCOPY)
        return 0;
    if (destWidth != srcWidth || destHeight != srcHeight || destWidth <= 0 || destHeight <= 0)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Subtracting the positive srcWidth and srcHeight, checked above, avoids the overflow that
    // xSrc + srcWidth could hit. Negative destinations are refused, so only the right and bottom
    // edges clip.
    if (xSrc < 0 || ySrc < 0 || xDest < 0 || yDest < 0 || xSrc > h.biWidth - srcWidth ||
        ySrc > h.biHeight - srcHeight)
        return 0;
    // The source lies inside the bits; the destination is clipped to the bitmap.
    Bitmap& target = *context->selected;
    // A bitmap that defers draws shows a whole source of its own size rather than copying it.
    if (target.DefersDraws() && xDest == 0 && yDest == 0 && xSrc == 0 && ySrc == 0 &&
        srcWidth == h.biWidth && srcHeight == h.biHeight && srcWidth == target.Width() &&
        srcHeight == target.Height()) {
        target.Show(static_cast<const std::uint8_t*>(bits));
        return srcHeight;
    }
    const int columns = std::min(srcWidth, target.Width() - xDest);
    const int rows = std::min(srcHeight, target.Height() - yDest);
    // A destination wholly past an edge stops here, before a negative count could become a huge
    // size_t.
    if (columns <= 0 || rows <= 0) return 0;
    // Destination row yDest + r from the top takes source row (srcHeight - 1 - r) from the
    // bottom of the source rectangle.
    const auto* source = static_cast<const std::uint32_t*>(bits);
    // The copy starts at the source rectangle's top row and steps down in memory, so clipping
    // drops its bottom rows. With srcHeight 100, yDest 30 and a target 80 high, 50 rows are drawn,
    // from source row ySrc + 99 to ySrc + 50.
    const std::size_t firstRow = static_cast<std::size_t>(ySrc + srcHeight - 1);
    const auto stride = static_cast<std::ptrdiff_t>(h.biWidth);
    CopyOpaqueRows({target.Row(yDest) + xDest, target.Width(), source + firstRow * h.biWidth + xSrc,
                    -stride, static_cast<std::size_t>(columns), static_cast<std::size_t>(rows)});
    return rows;
}

}  // namespace scintara::rt
