/*
 * Answers the runtime's requests to its host through Qt: screen measures, messages, event
 * processing and picture files. The screen is measured at construction and kept, so a later change
 * of resolution does not show in it.
 */
#include "runtime/qt/qt_host_p.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "runtime/qt/picture_files_p.h"

namespace scintara::rt {

QtHost::QtHost() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) screen_ = ScreenOf(*screen);
}

void QtHost::ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) {
    // An icon other than Error is shown as information.
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

// Event handlers run inside this call, so state may have changed when it returns.
void QtHost::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

Picture QtHost::LoadPicture(const std::string& path) { return LoadPictureFileWith(path, loadOptions_); }

void QtHost::SavePicture(const Bitmap& image, const std::string& path) { SavePictureFile(image, path); }

Screen ScreenOf(const QScreen& screen) {
    Screen result;
    // At 96 DPI this gives 1440 / 96 = 15 twips, at 120 DPI 12.
    result.twipsPerPixelX = static_cast<float>(1440.0 / screen.logicalDotsPerInchX());
    result.twipsPerPixelY = static_cast<float>(1440.0 / screen.logicalDotsPerInchY());
    result.bitsPerPixel = BitsPerPixelForDepth(screen.depth());
    return result;
}

int BitsPerPixelForDepth(int depth) {
    switch (depth) {
        case 24:
        case 30:
            return 32;
        case 15:
            return 16;
        default:
            return depth;
    }
}

}  // namespace scintara::rt
