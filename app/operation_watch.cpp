/*
 * Stands between the engine and the host and dialogs that were current before it: calls pass
 * through, and names, messages, alpha and load failures are noted on the way. The message count
 * and the load error are never cleared, so each operation needs a watch of its own.
 */
#include "app/operation_watch.h"

#include <exception>
#include <utility>

namespace scintara::studio {

// host_ and dialogs_ are declared before the two scopes, so they bind to the earlier host and
// dialogs before the scopes make this object current. In the other order it would forward to
// itself.
OperationWatch::OperationWatch(std::optional<std::string> openAnswer)
    : host_(rt::CurrentHost()), dialogs_(rt::CurrentDialogs()), openAnswer_(std::move(openAnswer)) {}

void OperationWatch::ShowMessage(const std::string& text, rt::MessageIcon icon,
                                 const std::string& caption) {
    // Counted even when held back, so OpenSucceeded is false after a failed load.
    ++messages_;
    if (!loadError_) host_.ShowMessage(text, icon, caption);
}

rt::Picture OperationWatch::LoadPicture(const std::string& path) {
    try {
        rt::Picture picture = host_.LoadPicture(path);
        if (picture.hasAlpha) {
            std::vector<std::uint8_t> alpha(picture.pixels.size());
            for (std::size_t i = 0; i < alpha.size(); ++i) {
                alpha[i] = static_cast<std::uint8_t>(picture.pixels[i] >> 24);
                // A pixel 0x80112233 leaves 0x80 in `alpha` and becomes 0xFF112233.
                picture.pixels[i] |= 0xFF000000u;
            }
            alpha_ = std::move(alpha);
        }
        return picture;
    } catch (const std::exception& error) {
        loadError_ = error.what();
        throw;
    }
}

std::optional<std::string> OperationWatch::ShowOpen(const rt::FileDialogRequest& request) {
    if (openAnswer_) {
        // The exchange empties openAnswer_, which a plain move would leave engaged, so a second
        // open dialog goes to dialogs_.
        openedName_ = std::exchange(openAnswer_, std::nullopt);
    } else {
        openedName_ = dialogs_.ShowOpen(request);
    }
    return openedName_;
}

std::optional<std::string> OperationWatch::ShowSave(const rt::FileDialogRequest& request) {
    savedName_ = dialogs_.ShowSave(request);
    return savedName_;
}

}  // namespace scintara::studio
