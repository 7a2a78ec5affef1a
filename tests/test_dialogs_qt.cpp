// The engine's dialogs through the real Qt dialogs, offscreen: a timer finds the modal dialog,
// fills it in as a user would and accepts it.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>

#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/qt_dialogs_p.h"
#include "tests/fixtures.h"
#include "tests/picture_file_fixtures.h"

// The widget fonts come from fontconfig, which keeps a process-wide cache it never frees;
// the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace scintara::testing {
namespace {

// The process's widget application, created on first use.
void EnsureApplication() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) return;
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "a non-widget Qt application is running";
    static int argc = 1;
    static char name[] = "scintara_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Runs `act` on the modal dialog of type D once it is shown.
template <class D>
void WhenShown(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            act(*dialog);
        } else {
            WhenShown<D>(act);
        }
    });
}

struct QtDialogEngine : BoundEngine {
    QtDialogEngine() : BoundEngine(4, 3, [](int x, int) { return x * 0x203040u; }), scope(dialogs) {
        host.loadPicture = rt::LoadPictureFile;
        host.savePicture = rt::SavePictureFile;
    }
    rt::QtDialogs dialogs;
    rt::ScopedDialogs scope;
    TempFolder folder;
};

TEST(QtDialogs, OpenLoadsTheChosenFile) {
    EnsureApplication();
    QtDialogEngine e;
    const std::string path = e.folder.Write("seven.png", EncodePattern(7, 5, "png"));
    QString title;
    QStringList filters;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; types != nullptr && i < types->count(); ++i) filters << types->itemText(i);
        dialog.selectFile(QString::fromStdString(path));
        static_cast<QDialog&>(dialog).accept();  // the file dialog's own accept()
    });
    e.engine.dialogShowOpen();
    EXPECT_TRUE(e.host.messages.empty());
    EXPECT_EQ(title, "Load a Picture file");
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters.mid(0, 2), (QStringList{"Pictures (*.bmp *.gif *.jpg *.wmf *.ico *.cur)", "All Files (*.*)"}));
    // The last one comes from the format table: every format the loader reads, and no other.
    for (const char* pattern : {"*.png", "*.jpeg", "*.tif", "*.webp", "*.wmf", "*.ppm"})
        EXPECT_TRUE(filters[2].contains(pattern)) << pattern;
    EXPECT_FALSE(filters[2].contains("*.psd"));
    EXPECT_EQ(e.engine.Width(), 7);
    EXPECT_EQ(e.engine.Height(), 5);
    EXPECT_EQ(e.Shown(6, 4), PatternColour(6, 4));
}

TEST(QtDialogs, SaveWritesOverAnExistingFileWithoutAsking) {
    EnsureApplication();
    QtDialogEngine e;
    const std::string path = e.folder.Write("old.bmp", "the previous file");
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(path));
        static_cast<QDialog&>(dialog).accept();  // the file dialog's own accept()
    });
    e.engine.dialogShowSave("Keep it");
    EXPECT_TRUE(e.host.messages.empty());
    const rt::Picture saved = rt::LoadPictureFile(path);
    ASSERT_EQ(saved.width, 4);
    EXPECT_EQ(saved.pixels[3] & 0xFFFFFF, 3 * 0x203040u);
}

TEST(QtDialogs, ColourDialogReturnsColourAndKeepsCustomColours) {
    EnsureApplication();
    QtDialogEngine e;
    QColor offered;
    WhenShown<QColorDialog>([&](QColorDialog& dialog) {
        offered = QColorDialog::customColor(5);
        QColorDialog::setCustomColor(5, QColor(0x11, 0x22, 0x33));
        dialog.setCurrentColor(QColor(0x40, 0x80, 0xC0));
        static_cast<QDialog&>(dialog).accept();  // the file dialog's own accept()
    });
    EXPECT_EQ(e.engine.dialogChoseColor(), 0x00C08040);
    EXPECT_EQ(offered, QColor(0, 0, 0));  // a new engine offers black, whatever Qt kept
    EXPECT_EQ(e.engine.CustomColours()[5], 0x00332211u);

    WhenShown<QColorDialog>([&](QColorDialog& dialog) {
        QColorDialog::setCustomColor(5, QColor(0xFF, 0xFF, 0xFF));
        dialog.reject();
    });
    EXPECT_EQ(e.engine.dialogChoseColor(), -1);
    EXPECT_EQ(e.engine.CustomColours()[5], 0x00332211u);
}

}  // namespace
}  // namespace scintara::testing
