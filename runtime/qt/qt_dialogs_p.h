// The dialogs realised with Qt widgets: QFileDialog for open and save, QColorDialog for the
// colour. They need a QApplication.
#pragma once

#include "runtime/dialogs_p.h"

#include <QString>

class QWidget;

namespace scintara::rt {

// The open dialog offers the request's filters and then one of every readable format, unless
// the request has it already.
class QtDialogs : public Dialogs {
public:
    std::optional<std::string> ShowOpen(const FileDialogRequest& request) override;
    std::optional<std::string> ShowSave(const FileDialogRequest& request) override;
    // Qt keeps one process-wide custom colour set (and stores it in its settings); the set
    // passed in is loaded into it before the dialog opens and read back when it closes.
    std::optional<std::uint32_t> ChooseColour(std::uintptr_t owner,
                                              CustomColourSet& customColours) override;
};

// Installs one process-wide QtDialogs as the current dialogs.
void InstallQtDialogs();

// The Qt name filter of a file filter: its description followed by its patterns in
// parentheses ("Pictures (*.bmp) (*.bmp)"); shown without the parenthesised patterns, so
// that the description appears exactly as given. "*.*" selects every file, with or without
// a dot, as it does in Windows dialogs.
QString QtNameFilter(const FileFilter& filter);

// The window of a handle: the widget whose native window it is, else the active window.
QWidget* OwnerWidget(std::uintptr_t owner);

}  // namespace scintara::rt
