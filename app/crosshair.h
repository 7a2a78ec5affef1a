// A cross-hair over the picture that marks the centre an effect will use. It is a transparent
// child widget drawn on top of the picture control, so the persistent image (and so what the
// engine saves) never contains it, and it lets every mouse event through to the picture.
#pragma once

#include <QPoint>
#include <QWidget>

namespace scintara::studio {

class Crosshair : public QWidget {
public:
    // Covers `picture` and follows its size.
    explicit Crosshair(QWidget& picture);

    // Marks `centre`, a pixel of the picture shown at `zoom`, and shows the cross-hair.
    void ShowAt(QPoint centre, double zoom = 1);
    QPoint Centre() const { return centre_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint centre_;
    QPoint shownAt_;  // the middle of the centre pixel in the widget
};

}  // namespace scintara::studio
