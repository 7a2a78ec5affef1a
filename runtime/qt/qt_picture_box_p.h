// The picture control as a Qt widget: it shows its persistent image, sizes itself to it, and
// reports every mouse move over it, with or without a button held.
#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "runtime/picture_control.h"
#include "runtime/qt/qt_window_p.h"

namespace scintara::rt {

class QtPictureBox : public QWidget, public PictureControl {
public:
    // Buttons: 1 left, 2 right, 4 middle. Shift: 1 Shift, 2 Ctrl, 4 Alt. X and Y in pixels from
    // the control's top-left corner.
    using MouseMoveHandler =
        std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;

    explicit QtPictureBox(QWidget* parent = nullptr);

    // The handler of mouse moves; an empty one ignores them and switches mouse tracking off.
    void SetMouseMoveHandler(MouseMoveHandler handler);

    // Repaints the widget from the persistent image before it returns.
    void Refresh() override { repaint(); }
    void RefreshArea(int x, int y, int width, int height) override { repaint(x, y, width, height); }
    Window& Parent() override { return window_; }
    void SetVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void OnResized() override;

private:
    // The image read for painting, without marking it as written.
    const Bitmap& ShownImage() const { return Image(); }

    QtWindow window_;
    MouseMoveHandler onMouseMove_;
};

// Qt's buttons and keyboard modifiers as the 16-bit button and shift masks of a mouse move.
std::int16_t ButtonMask(Qt::MouseButtons buttons);
std::int16_t ShiftMask(Qt::KeyboardModifiers modifiers);

}  // namespace scintara::rt
