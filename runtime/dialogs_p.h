// The platform's three modal dialogs (open a file, save a file, choose a colour), kept apart
// from the host so that each realisation can be installed on its own. One set of dialogs is
// current per process; the viewer installs the Qt dialogs, tests and the command line a
// scripted set.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace scintara::rt {

// One entry of a file dialog's type list: the text shown and the patterns it selects,
// separated by ';' ("*.bmp;*.gif").
struct FileFilter {
    std::string description;
    std::string patterns;
    bool operator==(const FileFilter&) const = default;
};

struct FileDialogRequest {
    std::uintptr_t owner = 0;  // handle of the window that owns the dialog
    std::string title;
    std::vector<FileFilter> filters;
    bool operator==(const FileDialogRequest&) const = default;
};

// 16 colour values 0x00BBGGRR offered as the dialog's custom colours.
using CustomColourSet = std::array<std::uint32_t, 16>;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal open dialog: the chosen file's name, or nothing when the user cancels.
    virtual std::optional<std::string> ShowOpen(const FileDialogRequest& request) = 0;
    // Modal save dialog without an overwrite question: the chosen name, or nothing on cancel.
    virtual std::optional<std::string> ShowSave(const FileDialogRequest& request) = 0;
    // Modal colour dialog: the chosen colour 0x00BBGGRR, or nothing on cancel. The dialog
    // edits `customColours` in place, whether or not the user confirms.
    virtual std::optional<std::uint32_t> ChooseColour(std::uintptr_t owner,
                                                      CustomColourSet& customColours) = 0;
};

// Dialogs that answer from queues filled beforehand and record what they were asked. An
// empty queue answers as a user who cancels.
class ScriptedDialogs : public Dialogs {
public:
    struct ColourAnswer {
        std::optional<std::uint32_t> colour;         // nothing: the user cancels
        std::optional<CustomColourSet> customColours;  // what the user left in the custom set
    };

    std::optional<std::string> ShowOpen(const FileDialogRequest& request) override;
    std::optional<std::string> ShowSave(const FileDialogRequest& request) override;
    std::optional<std::uint32_t> ChooseColour(std::uintptr_t owner,
                                              CustomColourSet& customColours) override;

    std::deque<std::optional<std::string>> openAnswers;  // nothing: the user cancels
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<ColourAnswer> colourAnswers;

    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<CustomColourSet> offeredColours;  // the custom set each colour dialog opened with
};

// The current dialogs. Before any are installed every dialog is cancelled.
Dialogs& CurrentDialogs();
// Installs dialogs (not owned); null restores the default.
void InstallDialogs(Dialogs* dialogs);

// Installs dialogs for the lifetime of this object, then restores the previous ones.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& dialogs);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous_;
};

}  // namespace scintara::rt
