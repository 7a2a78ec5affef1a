#include "runtime/qt/qt_window_p.h"

#include <QWidget>

#include "runtime/host.h"

namespace scintara::rt {

// The native window id, as the platform dialogs expect of an owner.
std::uintptr_t QtWindow::Handle() const { return static_cast<std::uintptr_t>(inside_.window()->winId()); }

std::string QtWindow::Caption() const { return inside_.window()->windowTitle().toStdString(); }

void QtWindow::SetMousePointer(int pointer) {
    pointer_ = pointer;
    if (pointer == kHourglassPointer)
        inside_.window()->setCursor(Qt::WaitCursor);
    else
        inside_.window()->unsetCursor();
}

void QtWindow::Refresh() { inside_.window()->repaint(); }

}  // namespace scintara::rt
