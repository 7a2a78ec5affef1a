// The headless realisation of the runtime, for tests and the command line: an in-memory
// picture control and window, and a host whose screen can be set and whose message boxes are
// recorded or printed to stderr as "[caption] text".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "runtime/picture_control.h"

namespace scintara::rt {

class HeadlessWindow : public Window {
public:
    explicit HeadlessWindow(std::string caption = "Scintara") : caption_(std::move(caption)) {}
    std::uintptr_t Handle() const override { return reinterpret_cast<std::uintptr_t>(this); }
    std::string Caption() const override { return caption_; }
    int MousePointer() const override { return pointer_; }
    void SetMousePointer(int pointer) override;
    void Refresh() override { ++refreshes; }

    std::vector<int> pointerHistory;  // every pointer set, in order
    int refreshes = 0;

private:
    std::string caption_;
    int pointer_ = kDefaultPointer;
};

class HeadlessPictureBox : public PictureControl {
public:
    explicit HeadlessPictureBox(Window& parent) : parent_(parent) {}
    void Refresh() override { ++refreshes; }
    Window& Parent() override { return parent_; }

    int refreshes = 0;

private:
    Window& parent_;
};

struct RecordedMessage {
    std::string text;
    MessageIcon icon;
    std::string caption;
    bool operator==(const RecordedMessage&) const = default;
};

class HeadlessHost : public Host {
public:
    enum class Messages { Record, PrintToStderr };

    explicit HeadlessHost(Messages mode = Messages::Record) : mode_(mode) {}

    const Screen& GetScreen() const override { return screen; }
    void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override;
    void DoEvents() override { ++doEventsCalls; }
    Picture LoadPicture(const std::string& path) override;
    void SavePicture(const Bitmap& image, const std::string& path) override;

    Screen screen;
    std::vector<RecordedMessage> messages;
    int doEventsCalls = 0;
    // Picture files; unset, loading raises File not found and saving Path/File access error.
    std::function<Picture(const std::string&)> loadPicture;
    std::function<void(const Bitmap&, const std::string&)> savePicture;

private:
    Messages mode_;
};

// Installs a host for the lifetime of this object, then restores the previous one.
class ScopedHost {
public:
    explicit ScopedHost(Host& host);
    ~ScopedHost();
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

private:
    Host* previous_;
};

}  // namespace scintara::rt
