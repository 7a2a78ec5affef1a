// What the statements of scintara-fx act on: a picture in a headless picture control, with
// the engine bound to it as the viewer binds its picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/options.h"
#include "cli/progress.h"
#include "cli/statement.h"
#include "engine/alpha_plane_p.h"
#include "engine/clsASMpic.h"
#include "runtime/headless.h"
#include "runtime/picture.h"

namespace scintara::fx {

class Workbench {
public:
    // The host (screen, message boxes on stderr) and the control, from the options;
    // `progress`, when given, counts the statements run.
    explicit Workbench(const Options& o, Progress* progress = nullptr);

    // Shows the picture in the control and binds the engine to it. With `keepAlpha`, a picture
    // whose file has an alpha channel shows its colours opaque and its alpha is carried beside
    // the engine (AlphaPlane); without, its transparent parts show the background colour.
    void Bind(rt::Picture picture, bool keepAlpha);

    // Runs the statements in order until one raises an error (reported on stderr, with its
    // number and text); the exit status.
    int Run(const std::vector<Statement>& statements);

    const std::vector<std::uint8_t>& Store() const { return engine_->Store(); }
    // Ends the engine, as its destruction does (the control takes over the store's memory
    // for the copy it shows), and returns what the control shows: its own image, whose fourth
    // bytes are then the alpha when one is carried. Nothing may run after it.
    const rt::Bitmap& Finish();
    bool CarriesAlpha() const { return alpha_.has_value(); }

private:
    rt::HeadlessHost host_{rt::HeadlessHost::Messages::PrintToStderr};
    rt::ScopedHost scope_{host_};
    rt::HeadlessWindow window_;
    rt::HeadlessPictureBox control_;
    std::optional<clsASMpic> engine_{std::in_place};
    std::optional<AlphaPlane> alpha_;
    Progress* progress_;
};

}  // namespace scintara::fx
