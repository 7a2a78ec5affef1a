/*
 * Shows a control's image at a zoom and keeps three coordinate conversions in step: widget size,
 * repainted rectangles and mouse positions. The setters store what to show and queue a repaint;
 * paintEvent then picks the source, which is a reduced copy when zoomed out far, the image itself,
 * or an earlier picture and the image on either side of a split. Each source goes through
 * PaintZoomed, which works back from the widget rectangle to the picture pixels it needs.
 */
#include "app/picture_view.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "app/reduced_picture.h"

namespace scintara::studio {

namespace {

// Wraps the bitmap's memory without copying it, so the result must not be used after the bitmap is
// freed or resized.
QImage ViewOf(const rt::Bitmap& image) {
    return QImage(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                  image.Width() * 4, QImage::Format_RGB32);
}

// A picture that has pixels keeps at least one on screen: 20 pixels at zoom 1/64 round to 0 and
// become 1, while 0 stays 0.
int Scaled(int pixels, double zoom) { return std::max(pixels > 0 ? 1 : 0, static_cast<int>(std::lround(pixels * zoom))); }

}  // namespace

namespace {

// The light and dark squares that show through transparent pixels, 8 pixels each.
const QBrush& Checkerboard() {
    static const QBrush brush = [] {
        QImage tile(16, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) tile.setPixel(x, y, (x < 8) == (y < 8) ? 0xFFCCCCCCu : 0xFF999999u);
        return QBrush(tile);
    }();
    return brush;
}

// `image`'s pixels in `source` with the alpha of `alpha` (a grey picture of the same size),
// not premultiplied.
QImage WithAlpha(const QImage& image, const rt::Bitmap& alpha, const QRect& source) {
    QImage composite(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* colours = reinterpret_cast<const std::uint32_t*>(image.constScanLine(source.top() + y)) + source.left();
        const std::uint32_t* alphas = alpha.Row(source.top() + y) + source.left();
        auto* out = reinterpret_cast<std::uint32_t*>(composite.scanLine(y));
        // The grey's low byte becomes the top byte: colour 0xFF112233 with alpha 0x80 gives
        // 0x80112233.
        for (int x = 0; x < source.width(); ++x) out[x] = (colours[x] & 0x00FFFFFFu) | (alphas[x] & 0xFFu) << 24;
    }
    return composite;
}

}  // namespace

void PaintZoomed(QPainter& painter, const QImage& image, double zoom, const QRect& target, const rt::Bitmap* alpha) {
    if (zoom == 1 && alpha == nullptr) {
        painter.drawImage(target.topLeft(), image, target);
        return;
    }
    // The whole picture pixels that the target touches, drawn at their scaled place; the
    // painter's clip keeps the draw inside the target.
    const int x0 = std::max(0, static_cast<int>(std::floor(target.left() / zoom)));
    const int y0 = std::max(0, static_cast<int>(std::floor(target.top() / zoom)));
    // right() is the last pixel inside the target, hence the + 1. At zoom 4 a target over columns
    // 5 to 10 gives x0 = 1 and x1 = 3, so pixels 1 and 2 are placed over 4 to 11 and clipped.
    const int x1 = std::min(image.width(), static_cast<int>(std::ceil((target.right() + 1) / zoom)));
    const int y1 = std::min(image.height(), static_cast<int>(std::ceil((target.bottom() + 1) / zoom)));
    if (x0 >= x1 || y0 >= y1) return;
    const QRect source(x0, y0, x1 - x0, y1 - y0);
    const QRectF placed(x0 * zoom, y0 * zoom, (x1 - x0) * zoom, (y1 - y0) * zoom);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom < 1);
    // WithAlpha reads both pictures at the same coordinates, so an alpha of another size is
    // ignored and the picture is drawn opaque.
    if (alpha != nullptr && alpha->Width() == image.width() && alpha->Height() == image.height()) {
        painter.fillRect(target, Checkerboard());
        painter.drawImage(placed, WithAlpha(image, *alpha, source));
    } else {
        painter.drawImage(placed, image, source);
    }
    painter.restore();
}

PictureView::PictureView(QWidget* parent) : QtPictureBox(parent) {}

void PictureView::SetZoom(double zoom) {
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    OnResized();
    // A small picture can keep its widget size across a zoom change, so the repaint is asked for
    // separately.
    update();
}

void PictureView::SetBefore(std::optional<QImage> before, int splitColumn) {
    before_ = std::move(before);
    splitColumn_ = splitColumn;
    update();
}

// Keeps the bare pointer and reads its image at each paint: the control must outlive its use here,
// or be replaced by null first.
void PictureView::SetAlpha(const rt::PictureControl* alpha) {
    alpha_ = alpha;
    update();
}

void PictureView::OnResized() {
    const rt::Bitmap& image = Drawn();
    setFixedSize(Scaled(image.Width(), zoom_), Scaled(image.Height(), zoom_));
}

void PictureView::RefreshArea(int x, int y, int width, int height) {
    if (zoom_ == 1) {
        QtPictureBox::RefreshArea(x, y, width, height);
        return;
    }
    // Rounds outwards so that partly covered widget pixels are repainted too: column 3, one wide,
    // at zoom 1.5 spans 4.5 to 6 and refreshes from 4 to 6.
    const int left = static_cast<int>(std::floor(x * zoom_));
    const int top = static_cast<int>(std::floor(y * zoom_));
    const int right = static_cast<int>(std::ceil((x + width) * zoom_));
    const int bottom = static_cast<int>(std::ceil((y + height) * zoom_));
    repaint(left, top, right - left, bottom - top);
}

void PictureView::paintEvent(QPaintEvent* event) {
    const rt::Bitmap& image = Drawn();
    if (image.Width() <= 0 || image.Height() <= 0) return;
    QPainter painter(this);
    const QRect target = event->rect();
    const rt::Bitmap* alpha = alpha_ != nullptr ? &alpha_->Image() : nullptr;
    // An earlier picture of another size stays stored but is not drawn, as its columns would not
    // line up with the image's.
    const bool compared = before_ && before_->size() == QSize(image.Width(), image.Height());
    if (!compared && alpha == nullptr && ReductionFor(zoom_) > 1) {
        // Zoomed out far: from the picture reduced by a power of two, made again after a draw.
        const int factor = ReductionFor(zoom_);
        // The reduced copy is reused across paints until the image's version or the factor
        // changes.
        if (reducedVersion_ != ImageVersion() || reducedFactor_ != factor || reduced_.isNull()) {
            reduced_ = Reduced(image, factor);
            reducedVersion_ = ImageVersion();
            reducedFactor_ = factor;
        }
        // One reduced pixel stands for `factor` picture pixels. At zoom 0.1 the factor is 8, so a
        // 1000-pixel row becomes 125 pixels drawn at 0.8, the same 100 on screen.
        PaintZoomed(painter, reduced_, zoom_ * factor, target);
        return;
    }
    if (!compared) {
        PaintZoomed(painter, ViewOf(image), zoom_, target, alpha);
        return;
    }
    const int split = static_cast<int>(std::lround(splitColumn_ * zoom_));
    // A split at or beyond an edge leaves one side empty, and that side is skipped.
    const QRect left = target.intersected(QRect(0, 0, split, height()));
    const QRect right = target.intersected(QRect(split, 0, width() - split, height()));
    if (!left.isEmpty()) PaintZoomed(painter, *before_, zoom_, left);
    if (!right.isEmpty()) PaintZoomed(painter, ViewOf(image), zoom_, right, alpha);
    // Black dashes over a solid white line stay visible on both light and dark pictures.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(split, target.top(), split, target.bottom());
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawLine(split, target.top(), split, target.bottom());
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    // The base class expects picture pixels, so it gets a copy of the event with the local
    // position converted; scene and global positions stay as they were.
    QMouseEvent inPicture(event->type(), ToPicture(event->position()), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    QtPictureBox::mouseMoveEvent(&inPicture);
}

}  // namespace scintara::studio
