// The studio's picture control: the engine's control (it binds, draws and refreshes exactly as
// the viewer's does) shown at a zoom. The zoom scales the persistent image for display only:
// the widget measures the image's size times the zoom, paints the image scaled, maps mouse
// positions back to picture pixels, and refreshes the part of the screen that a drawn area
// covers. The engine's copies are never resampled.
#pragma once

#include <optional>

#include <QImage>

#include "runtime/qt/qt_picture_box_p.h"

namespace scintara::studio {

class PictureView : public rt::QtPictureBox {
public:
    explicit PictureView(QWidget* parent = nullptr);

    double Zoom() const { return zoom_; }
    // Sets the zoom (clamped to kMinZoom..kMaxZoom) and resizes the widget to the image times it.
    void SetZoom(double zoom);

    // A point of the widget in picture pixels (fractional), and the widget point of the
    // middle of picture pixel `pixel`.
    QPointF ToPicture(QPointF widgetPoint) const { return widgetPoint / zoom_; }
    QPointF ToWidget(QPointF picturePoint) const { return picturePoint * zoom_; }

    // Shows `before` (top-down, the image's size) left of picture column `splitColumn` and the
    // persistent image right of it, with a line between; nothing shows the image alone.
    void SetBefore(std::optional<QImage> before, int splitColumn);
    bool ShowsBefore() const { return before_.has_value(); }

    // The control whose image holds the picture's alpha (the engine carrying it draws there),
    // or null for an opaque picture.
    void SetAlpha(const rt::PictureControl* alpha);

    void RefreshArea(int x, int y, int width, int height) override;

    static constexpr double kMinZoom = 1.0 / 64;
    static constexpr double kMaxZoom = 32;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void OnResized() override;

private:
    // The persistent image read for painting, without marking it as written.
    const rt::Bitmap& Drawn() const { return Image(); }

    double zoom_ = 1;
    QImage reduced_;  // the image reduced by reducedFactor_, as it was at reducedVersion_
    std::uint64_t reducedVersion_ = 0;
    int reducedFactor_ = 0;
    std::optional<QImage> before_;
    const rt::PictureControl* alpha_ = nullptr;
    int splitColumn_ = 0;
};

// Paints the part `target` (widget pixels) of `image` shown at `zoom`, scaled smoothly when
// zoomed out and as sharp blocks of pixels when zoomed in. With `alpha` (a grey picture of the
// same size whose blue byte is the alpha), the pixels are that transparent over a light and
// dark checkerboard.
void PaintZoomed(QPainter& painter, const QImage& image, double zoom, const QRect& target,
                 const rt::Bitmap* alpha = nullptr);

}  // namespace scintara::studio
