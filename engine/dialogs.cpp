// The picture and colour dialogs: open a picture file into the bound control and rebind, save
// what the control shows as a BMP file, and pick a colour with the engine's custom colours.
#include <exception>

#include "engine/clsASMpic.h"
#include "runtime/dialogs_p.h"
#include "runtime/errors.h"
#include "runtime/host.h"

namespace scintara {

namespace {

// The file dialogs write the chosen name into a buffer of 254 spaces and a NUL; the name ends
// at the first NUL the dialog leaves there.
constexpr std::size_t kFileBufferChars = 254;

std::vector<rt::FileFilter> OpenFilters() {
    return {{"Pictures (*.bmp *.gif *.jpg *.wmf *.ico *.cur)", "*.bmp;*.gif;*.jpg;*.ico;*.cur"},
            {"All Files (*.*)", "*.*"}};
}

std::vector<rt::FileFilter> SaveFilters() { return {{"Pictures (*.bmp)", "*.bmp"}}; }

rt::FileDialogRequest MakeRequest(rt::Window& owner, const std::string& Caption,
                                  const char* defaultTitle, std::vector<rt::FileFilter> filters) {
    return {owner.Handle(), Caption.empty() ? defaultTitle : Caption, std::move(filters)};
}

// The text the dialog left in its file buffer before the NUL. A name that fills the whole
// buffer leaves no NUL, which is an error.
std::string NameFromBuffer(const std::string& chosen) {
    const std::string name = chosen.substr(0, chosen.find('\0'));
    if (name.size() >= kFileBufferChars) rt::Raise(rt::ErrorNumber::InvalidProcedureCall);
    return name;
}

std::string TrimSpaces(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A save name whose last four characters are not ".bmp" in any case becomes the name without
// its outer spaces followed by ".bmp"; other names stay as chosen.
std::string BmpSaveName(const std::string& name) {
    std::string tail = name.size() > 4 ? name.substr(name.size() - 4) : name;
    for (char& c : tail) c = LowerAscii(c);
    return tail == ".bmp" ? name : TrimSpaces(name) + ".bmp";
}

}  // namespace

void clsASMpic::dialogShowOpen(const std::string& Caption) {
    if (PictureMissing()) return;
    rt::PictureControl& control = *pictureBox_;
    rt::Window& parent = control.Parent();
    try {
        const std::optional<std::string> chosen = rt::CurrentDialogs().ShowOpen(
            MakeRequest(parent, Caption, "Load a Picture file", OpenFilters()));
        if (!chosen) return;
        control.SetVisible(false);
        rt::Picture picture = rt::CurrentHost().LoadPicture(TrimSpaces(NameFromBuffer(*chosen)));
        control.SetPicture(std::move(picture));
        parent.SetMousePointer(rt::kHourglassPointer);
        // A failed rebinding reports itself and leaves the engine without a control; the
        // control and window we started from still get shown, refreshed and their pointer back.
        PictureBox(control);
        control.SetVisible(true);
        parent.Refresh();
        parent.SetMousePointer(rt::kDefaultPointer);
    } catch (const std::exception&) {
        control.SetVisible(true);
        rt::CurrentHost().ShowMessage("Error loading picture file", rt::MessageIcon::Error,
                                      parent.Caption());
    }
}

void clsASMpic::dialogShowSave(const std::string& Caption) {
    if (PictureMissing()) return;
    rt::PictureControl& control = *pictureBox_;
    rt::Window& parent = control.Parent();
    try {
        const std::optional<std::string> chosen = rt::CurrentDialogs().ShowSave(
            MakeRequest(parent, Caption, "Save Picture file", SaveFilters()));
        if (!chosen) return;
        rt::CurrentHost().SavePicture(control.Image(), BmpSaveName(NameFromBuffer(*chosen)));
    } catch (const std::exception&) {
        rt::CurrentHost().ShowMessage("Error saving picture file", rt::MessageIcon::Error,
                                      parent.Caption());
    }
}

std::int32_t clsASMpic::dialogChoseColor() {
    if (PictureMissing()) return 0;
    rt::CustomColourSet offered = CustomColors;
    const std::optional<std::uint32_t> colour =
        rt::CurrentDialogs().ChooseColour(pictureBox_->Parent().Handle(), offered);
    if (!colour) return -1;
    CustomColors = offered;
    return static_cast<std::int32_t>(*colour);
}

}  // namespace scintara
