// The Qt realisation of the runtime: screen measures, message boxes, yielding, the picture-box
// widget (painting, synchronous refresh, size, mouse moves) and its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "runtime/errors.h"
#include "runtime/headless.h"
#include "runtime/qt/qt_host_p.h"
#include "runtime/qt/qt_picture_box_p.h"

namespace scintara::rt {
namespace {

// Depth counts the bits that carry colour, while the expected value is the storage one pixel
// takes: 24 and 30 both fill a 32-bit pixel, and 15 fills a 16-bit one.
TEST(QtRuntimeScreen, BitsPerPixelFollowTheStorageOfEachDepth) {
    const struct { int depth, bitsPerPixel; } rows[] = {
        {32, 32}, {30, 32}, {24, 32}, {16, 16}, {15, 16}, {8, 8}, {1, 1}};
    for (const auto& row : rows) EXPECT_EQ(BitsPerPixelForDepth(row.depth), row.bitsPerPixel) << row.depth;
}

// A twip is 1/1440 inch, so dividing 1440 by the dots per inch gives twips per pixel: 1440 / 96 =
// 15.
TEST(QtRuntimeScreen, TwipsPerPixelComeFromTheLogicalDpi) {
    const QScreen& screen = *QGuiApplication::primaryScreen();
    const Screen measured = ScreenOf(screen);
    EXPECT_FLOAT_EQ(measured.twipsPerPixelX, static_cast<float>(1440.0 / screen.logicalDotsPerInchX()));
    EXPECT_FLOAT_EQ(measured.twipsPerPixelY, static_cast<float>(1440.0 / screen.logicalDotsPerInchY()));
    // The offscreen screen runs at 96 DPI, the scale the viewer was laid out for.
    EXPECT_EQ(measured.twipsPerPixelX, 15.0f);
    EXPECT_EQ(QtHost().GetScreen().bitsPerPixel, BitsPerPixelForDepth(screen.depth()));
}

// Answers the next modal box, recording what it showed.
struct SeenBox {
    // NoIcon matches neither row of the message box test, so a box that was never seen fails the
    // icon check.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    QMessageBox::StandardButtons buttons;
};
// Must be called before the modal call it answers: that call blocks, and the zero timer fires
// inside the box's own event loop. The timer holds seen by reference, so seen has to outlive the
// box.
void AnswerNextBox(SeenBox& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The fatal check leaves only this lambda, before the null pointer would be used.
        ASSERT_NE(box, nullptr);
        // Read before the click, because the click ends the modal loop and the box may not outlive
        // it.
        seen = {box->icon(), box->windowTitle(), box->text(), box->standardButtons()};
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(QtRuntimeHost, MessageBoxIsModalWithIconCaptionAndOneOkButton) {
    const struct { MessageIcon icon; QMessageBox::Icon shown; } rows[] = {
        {MessageIcon::Error, QMessageBox::Critical}, {MessageIcon::Information, QMessageBox::Information}};
    QtHost host;
    for (const auto& row : rows) {
        SeenBox seen;
        AnswerNextBox(seen);
        host.ShowMessage("Blit Error", row.icon, "clsASM");
        EXPECT_EQ(seen.icon, row.shown);
        EXPECT_EQ(seen.caption, "clsASM");
        EXPECT_EQ(seen.text, "Blit Error");
        EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    }
}

// Two kinds of pending work are queued, a zero timer and a queued call. A single DoEvents must run
// both, which gives the count of 2.
TEST(QtRuntimeHost, DoEventsProcessesWhatIsPendingThenReturns) {
    QtHost host;
    int ran = 0;
    QTimer::singleShot(0, [&ran] { ++ran; });
    QMetaObject::invokeMethod(qApp, [&ran] { ++ran; }, Qt::QueuedConnection);
    host.DoEvents();
    EXPECT_EQ(ran, 2);
}

TEST(QtRuntimeHost, PictureFilesRoundTripThroughQtCodecs) {
    QtHost host;
    Bitmap image;
    // The fill colour has red in its low byte, so 0x00332211 is expected back as the pixel
    // 0x112233. Pixels written through Row have blue in the low byte instead.
    image.Reset(3, 2, 0x00332211);
    image.Row(1)[2] = 0xFF0000FFu;  // blue
    const std::string path = QDir::temp().filePath("scintara-qt-host.bmp").toStdString();
    host.SavePicture(image, path);
    const Picture loaded = host.LoadPicture(path);
    ASSERT_EQ(loaded.width, 3);
    ASSERT_EQ(loaded.height, 2);
    EXPECT_EQ(loaded.pixels[0] & 0xFFFFFFu, 0x112233u);
    // Rows are packed without padding, so column 2 of row 1 is at index 1 * 3 + 2 = 5.
    EXPECT_EQ(loaded.pixels[5] & 0xFFFFFFu, 0x0000FFu);
    // The studio's size cap: a picture above it is refused, naming its size.
    host.SetLoadOptions({.maxPixels = 5});
    try {
        host.LoadPicture(path);
        ADD_FAILURE() << "a picture above the cap loaded";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "picture too large (3 x 2 = 6 pixels, at most 5)");
    }
    QFile::remove(QString::fromStdString(path));
    EXPECT_THROW(host.LoadPicture(path), RuntimeError);
}

// A picture box in its own window, on a host at 15 twips per pixel.
class QtPictureBoxTest : public ::testing::Test {
protected:
    // Checks here are EXPECT rather than ASSERT, since a fatal assertion cannot return from a
    // constructor.
    QtPictureBoxTest() : scope(host), box(&window) {
        window.setWindowTitle("Holder");
        Picture picture{4, 3, std::vector<std::uint32_t>(12, 0xFF102030u)};
        picture.pixels[5] = 0xFFFF0000u;  // (1, 1) red
        box.SetPicture(std::move(picture));
        window.resize(40, 30);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // What the widget paints, as 0x00RRGGBB.
    QRgb Painted(int x, int y) { return box.grab().toImage().pixel(x, y) & 0xFFFFFFu; }

    // The order of these members matters: scope is built from host and box from window.
    // Destruction runs in reverse, so box leaves its parent before window is destroyed; otherwise
    // window would try to delete a child that is not on the heap.
    HeadlessHost host;
    ScopedHost scope;
    QWidget window;
    QtPictureBox box;
};

TEST_F(QtPictureBoxTest, SizesItselfToItsPictureAndPaintsItsPersistentImage) {
    EXPECT_EQ(box.size(), QSize(4, 3));
    // Width and Height are in twips, unlike the widget's size in pixels: 4 * 15 = 60 and 3 * 15 =
    // 45.
    EXPECT_EQ(box.Width(), 60.0f);
    EXPECT_EQ(box.Height(), 45.0f);
    EXPECT_EQ(Painted(1, 1), 0xFF0000u);
    EXPECT_EQ(Painted(3, 2), 0x102030u);
    // Written straight into the image with no Refresh; the next grab renders the widget again and
    // so must show it.
    box.Image().Row(2)[3] = 0xFF00FF00u;
    EXPECT_EQ(Painted(3, 2), 0x00FF00u);
}

TEST_F(QtPictureBoxTest, RefreshRepaintsBeforeItReturns) {
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            // Returning false lets the paint event go on to the box, so counting does not change
            // what is painted.
            return false;
        }
    } counter;
    box.installEventFilter(&counter);
    box.Refresh();
    // No event loop runs between Refresh and this check, so a repaint that was merely scheduled
    // would still count 0.
    EXPECT_EQ(counter.paints, 1);
    box.removeEventFilter(&counter);
}

TEST_F(QtPictureBoxTest, ReportsMovesWithAndWithoutAButtonInPixels) {
    struct Move { std::int16_t button, shift; float x, y; };
    std::vector<Move> moves;
    box.SetMouseMoveHandler([&](std::int16_t b, std::int16_t s, float x, float y) { moves.push_back({b, s, x, y}); });
    EXPECT_TRUE(box.hasMouseTracking());
    QTest::mouseMove(&box, QPoint(2, 1));
    QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 1));
    QTest::mouseMove(&box, QPoint(3, 2));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 2));
    // The press and the release report no move of their own, so only the two mouseMove calls
    // count. The check is fatal because the lines below index both entries.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].button, 0);
    EXPECT_EQ(moves[0].x, 2.0f);
    EXPECT_EQ(moves[0].y, 1.0f);
    EXPECT_EQ(moves[1].button, 1);
    EXPECT_EQ(moves[1].x, 3.0f);
    EXPECT_EQ(moves[1].y, 2.0f);

    // An empty handler also switches tracking off. Without tracking Qt delivers moves only while a
    // button is held, and the button has been released, so the count stays at 2.
    box.SetMouseMoveHandler({});
    EXPECT_FALSE(box.hasMouseTracking());
    QTest::mouseMove(&box, QPoint(1, 1));
    EXPECT_EQ(moves.size(), 2u);
}

TEST(QtRuntimeMasks, ButtonsAndModifiersMapToTheirBits) {
    EXPECT_EQ(ButtonMask(Qt::NoButton), 0);
    // Each button has its own bit, left 1, right 2 and middle 4, so all three together make 7.
    EXPECT_EQ(ButtonMask(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton), 7);
    EXPECT_EQ(ButtonMask(Qt::RightButton), 2);
    EXPECT_EQ(ShiftMask(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
    // The keypad modifier has no bit in the mask, which leaves Alt's 4 alone.
    EXPECT_EQ(ShiftMask(Qt::AltModifier | Qt::KeypadModifier), 4);
}

TEST_F(QtPictureBoxTest, ParentIsTheHoldingWindow) {
    Window& parent = box.Parent();
    EXPECT_EQ(parent.Caption(), "Holder");
    EXPECT_EQ(parent.Handle(), static_cast<std::uintptr_t>(window.winId()));
    parent.SetMousePointer(kHourglassPointer);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(parent.MousePointer(), kHourglassPointer);
    parent.SetMousePointer(kDefaultPointer);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    // The fixture has already shown the window, so isVisible turns false because of this call and
    // not because of a hidden parent.
    box.SetVisible(false);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.Visible());
}

}  // namespace
}  // namespace scintara::rt
