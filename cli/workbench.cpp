/*
 * Runs a list of parsed statements on one picture held in a headless control. Binding splits a
 * picture that has alpha into opaque colours, which the engine captures, and an alpha plane beside
 * it. Each statement then runs on the engine first and is repeated on the plane, so the two stay
 * in step. Finishing ends both engines and joins colours and alpha again. The order is bind, run,
 * finish, since running needs the engine that finishing destroys.
 */
#include "cli/workbench.h"

#include <cstdio>
#include <strings.h>

#include "cli/runner.h"
#include "cli/statements.h"
#include "runtime/errors.h"
#include "runtime/qt/picture_files_p.h"

namespace scintara::fx {

Workbench::Workbench(const Options& o, Progress* progress)
    : window_("Scintara effect"), control_(window_), progress_(progress) {
    host_.screen = {o.twipsPerPixel, o.twipsPerPixel, o.screenDepth};
    host_.loadPicture = rt::LoadPictureFile;
    host_.savePicture = rt::SavePictureFile;
    control_.SetBackColor(o.backColour);
    // The engine measures the control, not the picture, so the control has to take the picture's
    // size.
    control_.SetAutoSize(true);
    // The control shows the copy drawn last without a picture's worth of pixels of its own.
    control_.SetDefersDraws(true);
}

void Workbench::Bind(rt::Picture picture, bool keepAlpha) {
    if (!keepAlpha || !picture.hasAlpha) {
        control_.SetPicture(std::move(picture));
        engine_->PictureBox(control_);
        return;
    }
    std::vector<std::uint8_t> alpha(picture.Count());
    std::uint32_t* words = picture.Words();
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        // For example, 0x80112233 gives alpha 0x80 and leaves the word 0xFF112233.
        alpha[i] = static_cast<std::uint8_t>(words[i] >> 24);
        words[i] |= 0xFF000000u;
    }
    // Read before the move below hands the picture over.
    const int width = picture.width, height = picture.height;
    control_.SetPicture(std::move(picture));
    engine_->PictureBox(control_);
    // Built last because it copies the control's sizing, which must already reflect the picture.
    alpha_.emplace(control_, width, height, alpha, true);
}

const rt::Bitmap& Workbench::Finish() {
    // Ending the engine lets the control take over the store's memory if it shows a copy there, so
    // the image is fetched only afterwards.
    engine_.reset();
    if (!alpha_) return control_.Image();
    alpha_->EndEngine();
    // Nothing reads the control after this, so its image carries the alpha itself.
    rt::Bitmap& shown = control_.Image();
    for (int y = 0; y < shown.Height(); ++y) {
        std::uint32_t* row = shown.Row(y);
        for (int x = 0; x < shown.Width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha_->Shown(x, y)) << 24;
    }
    return shown;
}

namespace {

bool Is(const Statement& st, const char* name) { return strcasecmp(st.name.c_str(), name) == 0; }

// The statement repeated on the alpha carried beside the engine, with the same arguments.
void Follow(AlphaPlane& alpha, const StatementSpec& entry, const Statement& st, const Arguments& a) {
    // Statements that match no branch leave the alpha untouched.
    if (entry.operation) alpha.Follow(*entry.operation, a.Values());
    else if (Is(st, "UndoLast")) alpha.UndoLast();
    else if (Is(st, "UndoLastDontDraw")) alpha.UndoLastDontDraw();
    else if (Is(st, "ResetPic")) alpha.ResetPic();
    else if (Is(st, "DrawNow")) alpha.DrawNow();
    else if (Is(st, "AutoDraw")) alpha.AutoDraw(a.Int16(0, 0));
    else if (Is(st, "PictureBox")) alpha.Rebind();
}

}  // namespace

int Workbench::Run(const std::vector<Statement>& statements) {
    Session session{*engine_, control_};
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (progress_ != nullptr) progress_->Update(i);
        try {
            const Arguments arguments(statements[i].args);
            const StatementSpec& entry = *FindStatement(statements[i]);
            entry.run(session, arguments);
            // Comes after the engine's run: a statement that raised an error is not repeated, and
            // the operation code is known to convert.
            if (alpha_) Follow(*alpha_, entry, statements[i], arguments);
        } catch (const rt::RuntimeError& e) {
            if (progress_ != nullptr) progress_->Clear();
            std::fprintf(stderr, "scintara-fx: statement %zu (%s): error %d: %s\n", i + 1,
                         Excerpt(statements[i].text).c_str(), static_cast<int>(e.Number()), e.what());
            return kEngineError;
        }
    }
    if (progress_ != nullptr) progress_->Update(statements.size());
    return kSuccess;
}

}  // namespace scintara::fx
