// Binds the installed engine to a headless control and checks one history step.
#include <cstdio>

#include "engine/clsASMpic.h"
#include "runtime/headless.h"

int main() {
    scintara::rt::HeadlessHost host;
    scintara::rt::ScopedHost scope(host);
    scintara::rt::HeadlessWindow window;
    scintara::rt::HeadlessPictureBox box(window);
    box.SetPicture(scintara::rt::Picture{2, 1, {0xFF010203u, 0xFF040506u}});
    scintara::clsASMpic engine;
    engine.PictureBox(box);
    engine.UndoLast();
    const bool ok = engine.Store().size() == 24 && engine.Store()[0] == 3 && host.messages.empty();
    std::puts(ok ? "consumer ok" : "consumer FAILED");
    return ok ? 0 : 1;
}
