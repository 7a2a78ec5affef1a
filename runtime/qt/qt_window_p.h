// The window that holds a Qt widget, seen through the runtime's Window interface.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/window.h"

class QWidget;

namespace scintara::rt {

// Follows the top-level window of `inside` at every call, so it stays right when the widget
// is moved into another window.
class QtWindow : public Window {
public:
    explicit QtWindow(QWidget& inside) : inside_(inside) {}

    // The top-level window's native id (QWidget::winId), from which the dialogs find the widget
    // to parent themselves to.
    std::uintptr_t Handle() const override;
    std::string Caption() const override;
    int MousePointer() const override { return pointer_; }
    // kHourglassPointer shows the busy cursor; any other value restores the default one.
    void SetMousePointer(int pointer) override;
    // Repaints the whole window synchronously.
    void Refresh() override;

private:
    QWidget& inside_;
    int pointer_ = 0;
};

}  // namespace scintara::rt
