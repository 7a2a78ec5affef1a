#include "app/crosshair.h"

#include <cmath>

#include <QEvent>
#include <QPainter>

namespace scintara::studio {

namespace {

constexpr int kArm = 12;  // pixels from the centre to each end of the cross
constexpr int kGap = 3;   // the centre pixel itself stays visible

}  // namespace

Crosshair::Crosshair(QWidget& picture) : QWidget(&picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(picture.rect());
    picture.installEventFilter(this);
    hide();
}

void Crosshair::ShowAt(QPoint centre, double zoom) {
    centre_ = centre;
    shownAt_ = QPoint(static_cast<int>(std::floor((centre.x() + 0.5) * zoom)),
                      static_cast<int>(std::floor((centre.y() + 0.5) * zoom)));
    show();
    raise();
    update();
}

bool Crosshair::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == parent()) setGeometry(parentWidget()->rect());
    return false;
}

// A white cross with a black outline shows on light and dark pictures alike.
void Crosshair::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPoint c = shownAt_;
    for (const auto& [colour, width] : {std::pair{Qt::black, 3}, std::pair{Qt::white, 1}}) {
        painter.setPen(QPen(colour, width));
        painter.drawLine(c.x() - kArm, c.y(), c.x() - kGap, c.y());
        painter.drawLine(c.x() + kGap, c.y(), c.x() + kArm, c.y());
        painter.drawLine(c.x(), c.y() - kArm, c.x(), c.y() - kGap);
        painter.drawLine(c.x(), c.y() + kGap, c.x(), c.y() + kArm);
    }
}

}  // namespace scintara::studio
