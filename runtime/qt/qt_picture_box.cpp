/*
 * Shows a picture control's image in a widget of exactly its size and passes mouse moves on as
 * button and shift masks. A resize of the image sets the widget's size, and painting reads the
 * pixels straight from the image.
 */
#include "runtime/qt/qt_picture_box_p.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace scintara::rt {

QtPictureBox::QtPictureBox(QWidget* parent) : QWidget(parent), window_(*this) {
    // Every pixel comes from the persistent image, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Takes no room until OnResized gives it the image's size.
    setFixedSize(0, 0);
}

void QtPictureBox::SetMouseMoveHandler(MouseMoveHandler handler) {
    onMouseMove_ = std::move(handler);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(static_cast<bool>(onMouseMove_));
}

void QtPictureBox::SetVisible(bool visible) {
    // Named in full, since a plain SetVisible would call this override again without end; the
    // lower-case setVisible is QWidget's.
    PictureControl::SetVisible(visible);
    setVisible(visible);
}

void QtPictureBox::OnResized() { setFixedSize(ShownImage().Width(), ShownImage().Height()); }

void QtPictureBox::paintEvent(QPaintEvent* event) {
    const Bitmap& image = ShownImage();
    if (image.Width() <= 0 || image.Height() <= 0) return;
    // The QImage wraps the pixels without copying them, in rows of 4 bytes per pixel with no
    // padding: 5 pixels take 20 bytes.
    const QImage view(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                      image.Width() * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, view);
}

void QtPictureBox::mouseMoveEvent(QMouseEvent* event) {
    if (!onMouseMove_) return;
    const QPointF at = event->position();
    onMouseMove_(ButtonMask(event->buttons()), ShiftMask(event->modifiers()),
                 static_cast<float>(at.x()), static_cast<float>(at.y()));
}

std::int16_t ButtonMask(Qt::MouseButtons buttons) {
    // Held buttons add up: left and middle together give 1 + 4 = 5.
    return static_cast<std::int16_t>((buttons & Qt::LeftButton ? 1 : 0) |
                                     (buttons & Qt::RightButton ? 2 : 0) |
                                     (buttons & Qt::MiddleButton ? 4 : 0));
}

std::int16_t ShiftMask(Qt::KeyboardModifiers modifiers) {
    return static_cast<std::int16_t>((modifiers & Qt::ShiftModifier ? 1 : 0) |
                                     (modifiers & Qt::ControlModifier ? 2 : 0) |
                                     (modifiers & Qt::AltModifier ? 4 : 0));
}

}  // namespace scintara::rt
