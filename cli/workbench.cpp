/*
 * Runs checked statements against one engine and one control without a visible window. The
 * constructor sets up the host, Bind supplies the picture, and Run then applies the statements
 * until one fails.
 */
#include "cli/workbench.h"

#include <cstdio>

#include "cli/runner.h"
#include "cli/statements.h"
#include "runtime/errors.h"
#include "runtime/qt/picture_files.h"

namespace scintara::fx {

Workbench::Workbench(const Options& o, Progress* progress)
    : window_("Scintara effect"), control_(window_), progress_(progress) {
    // Needed before Bind, where the engine divides the control's size by these twips.
    host_.screen = {o.twipsPerPixel, o.twipsPerPixel, o.screenDepth};
    host_.loadPicture = rt::LoadPictureFile;
    host_.savePicture = rt::SavePictureFile;
    control_.SetBackColor(o.backColour);
    control_.SetAutoSize(true);
}

void Workbench::Bind(rt::Picture picture) {
    // The picture goes in first because binding measures and captures what the control holds.
    control_.SetPicture(std::move(picture));
    engine_.PictureBox(control_);
}

int Workbench::Run(const std::vector<Statement>& statements) {
    Session session{engine_, control_};
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (progress_ != nullptr) progress_->Update(i);
        try {
            // The lookup result is used without a null test, so unknown names must be rejected
            // beforehand.
            FindStatement(statements[i])->run(session, Arguments(statements[i].args));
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
