// What the viewer does with X11 directly, where Qt offers no call for it.
#pragma once

#include <string>

class QWidget;

namespace scintara::viewer {

// Asks the window manager to leave the window out of the task bar (_NET_WM_STATE_SKIP_TASKBAR).
// Call it before the window is first shown; it does nothing on platforms other than xcb.
void KeepOutOfTaskbar(QWidget& window);

// Whether the X display that DISPLAY names accepts a connection (without xcb support in the
// build: whether DISPLAY is set); false with the reason in `why` when it does not.
bool CanOpenX11Display(std::string& why);

}  // namespace scintara::viewer
