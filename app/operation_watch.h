// What one engine call did that the engine does not report: the file names its dialogs
// returned and the messages it showed. While it lives the watch is the current host and the
// current dialogs, and forwards everything to the ones it replaced; it can also answer the
// next open dialog itself, so that a file given by name goes through the engine's own open.
// When loading a picture fails it keeps the reason and holds back the engine's message that
// follows, so that the caller can say what happened instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/dialogs_p.h"
#include "runtime/headless.h"
#include "runtime/host.h"

namespace scintara::studio {

class OperationWatch : public rt::Host, public rt::Dialogs {
public:
    // Installs the watch; `openAnswer`, when given, answers the first open dialog instead of
    // the dialogs it replaced.
    explicit OperationWatch(std::optional<std::string> openAnswer = std::nullopt);
    OperationWatch(const OperationWatch&) = delete;
    OperationWatch& operator=(const OperationWatch&) = delete;

    // The name the open or save dialog returned; nothing when it was cancelled or not shown.
    const std::optional<std::string>& OpenedName() const { return openedName_; }
    const std::optional<std::string>& SavedName() const { return savedName_; }
    int MessagesShown() const { return messages_; }
    // Why loading the picture failed ("File not found"); nothing when it did not fail.
    const std::optional<std::string>& LoadError() const { return loadError_; }
    // The alpha of a loaded picture whose file has an alpha channel, one byte per pixel in
    // top-down rows; the picture reaches the engine with its colours opaque. Nothing for a
    // picture without one.
    const std::optional<std::vector<std::uint8_t>>& LoadedAlpha() const { return alpha_; }
    // A dialog returned a name and no message followed it.
    bool OpenSucceeded() const { return openedName_ && messages_ == 0; }
    bool SaveSucceeded() const { return savedName_ && messages_ == 0; }

    const rt::Screen& GetScreen() const override { return host_.GetScreen(); }
    void ShowMessage(const std::string& text, rt::MessageIcon icon, const std::string& caption) override;
    void DoEvents() override { host_.DoEvents(); }
    rt::Picture LoadPicture(const std::string& path) override;
    void SavePicture(const rt::Bitmap& image, const std::string& path) override {
        host_.SavePicture(image, path);
    }

    std::optional<std::string> ShowOpen(const rt::FileDialogRequest& request) override;
    std::optional<std::string> ShowSave(const rt::FileDialogRequest& request) override;
    std::optional<std::uint32_t> ChooseColour(std::uintptr_t owner,
                                              rt::CustomColourSet& customColours) override {
        return dialogs_.ChooseColour(owner, customColours);
    }

private:
    rt::Host& host_;
    rt::Dialogs& dialogs_;
    rt::ScopedHost hostScope_{*this};
    rt::ScopedDialogs dialogsScope_{*this};
    std::optional<std::string> openAnswer_;
    std::optional<std::string> openedName_, savedName_, loadError_;
    std::optional<std::vector<std::uint8_t>> alpha_;
    int messages_ = 0;
};

}  // namespace scintara::studio
