/*
 * Runs Qt's own dialogs for opening, saving and choosing a colour, and hands the results back as
 * strings and colour values. Open and save share one routine and differ only in the mode passed to
 * it; an empty optional means that nothing was chosen. Each dialog looks up its parent from the
 * owner handle when it is called.
 */
#include "runtime/qt/qt_dialogs_p.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QStringList>
#include <QWidget>

#include "kernels/colour_value_p.h"
#include "runtime/qt/picture_formats_p.h"

namespace scintara::rt {

namespace {

// Only red, green and blue are carried over; the alpha of the QColor is dropped.
std::uint32_t ColourValueOf(const QColor& colour) {
    return ColourValue::FromChannels(static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                                     static_cast<std::uint8_t>(colour.blue()))
        .bits;
}

QColor QtColour(std::uint32_t value) {
    const ColourValue colour{value};
    return QColor(colour.Red(), colour.Green(), colour.Blue());
}

// The Qt file dialog (never the desktop's own), with the request's title and filters, no
// default suffix, and for saving no overwrite question.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request,
                                         QFileDialog::AcceptMode mode) {
    QFileDialog dialog(OwnerWidget(request.owner), QString::fromStdString(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    // ExistingFile accepts only a name that is already there, while AnyFile lets a new one be
    // typed.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    QStringList filters;
    for (const FileFilter& filter : request.filters) filters << QtNameFilter(filter);
    // Opening offers, after the caller's filters, every format the loader reads (once).
    const QString readable = QtNameFilter(ReadablePicturesFilter());
    // The finished filter strings are compared, so the same patterns under another description
    // count as a different filter and the entry is still added.
    if (mode == QFileDialog::AcceptOpen && !filters.contains(readable)) filters << readable;
    dialog.setNameFilters(filters);
    // The list is tested before front() is called, which would be undefined on an empty one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

QString QtNameFilter(const FileFilter& filter) {
    // Qt separates patterns by spaces, not semicolons: "Pictures" with "*.bmp;;*.*" becomes
    // "Pictures (*.bmp *)", the empty part being skipped.
    QStringList patterns = QString::fromStdString(filter.patterns).split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
        if (pattern == "*.*") pattern = "*";
    return QString::fromStdString(filter.description) + " (" + patterns.join(' ') + ")";
}

QWidget* OwnerWidget(std::uintptr_t owner) {
    // The active window can be null too, and the dialog then has no parent.
    if (QWidget* widget = QWidget::find(static_cast<WId>(owner))) return widget->window();
    return QApplication::activeWindow();
}

std::optional<std::string> QtDialogs::ShowOpen(const FileDialogRequest& request) {
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtDialogs::ShowSave(const FileDialogRequest& request) {
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

std::optional<std::uint32_t> QtDialogs::ChooseColour(std::uintptr_t owner,
                                                     CustomColourSet& customColours) {
    // The smaller of the two sizes keeps the index valid in both sets.
    const int count = std::min<int>(QColorDialog::customCount(), customColours.size());
    for (int i = 0; i < count; ++i) QColorDialog::setCustomColor(i, QtColour(customColours[i]));
    QColorDialog dialog(QColor(0, 0, 0), OwnerWidget(owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // Read back before the result is looked at, so custom colours edited in a cancelled dialog are
    // kept as well.
    for (int i = 0; i < count; ++i) customColours[i] = ColourValueOf(QColorDialog::customColor(i));
    if (!confirmed) return {};
    return ColourValueOf(dialog.selectedColor());
}

void InstallQtDialogs() {
    // Static, so the installed pointer stays valid after this returns, and a second call installs
    // the same object.
    static QtDialogs dialogs;
    InstallDialogs(&dialogs);
}

}  // namespace scintara::rt
