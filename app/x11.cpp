/*
 * Adds a window-manager state to a window over Qt's own X connection, and probes the display with
 * a separate, short-lived connection; without SCINTARA_HAVE_XCB the first does nothing and the
 * second only looks at the environment variable.
 */
#include "app/x11.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>

#ifdef SCINTARA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstring>
#endif

namespace scintara::viewer {

#ifdef SCINTARA_HAVE_XCB

namespace {

// Waits for the server's reply; the 0 lets the server create an unknown name, so XCB_ATOM_NONE
// means the request failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

void KeepOutOfTaskbar(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) return;
    // On a window that is not mapped yet the window manager reads this property when the
    // window maps; Qt merges its own states into what it finds there.
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Appends one 32-bit atom, since replacing would drop states already in the property.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    // xcb only buffers requests; this sends the change now.
    xcb_flush(connection);
}

#endif

bool CanOpenX11Display(std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        why = "DISPLAY is not set";
        return false;
    }
#ifdef SCINTARA_HAVE_XCB
    // xcb_connect returns a non-null object even on failure, so the error check decides, and the
    // disconnect must run either way to free it.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!ok) why = std::string("cannot open display ") + name;
    return ok;
#else
    return true;
#endif
}

#ifndef SCINTARA_HAVE_XCB
void KeepOutOfTaskbar(QWidget&) {}
#endif

}  // namespace scintara::viewer
