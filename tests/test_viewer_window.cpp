// The viewer window under the offscreen platform: its frame, geometry and colours, the lens
// that real mouse moves paint (compared with the same engine calls on a headless control), the
// grey strip, binding that fails at load, and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/Form2.h"
#include "fixtures.h"
#include "runtime/qt/picture_files_p.h"
#include "runtime/qt/qt_host_p.h"

namespace scintara::viewer {
namespace {

using scintara::testing::BoundEngine;

constexpr int kPhotoWidth = 476;
constexpr int kPhotoHeight = 650;

rt::Picture Photo() { return rt::LoadPictureFile(":/photo.jpg"); }

// The persistent image as 0x00RRGGBB words, top-down.
std::vector<std::uint32_t> Pixels(const rt::Bitmap& image) {
    std::vector<std::uint32_t> out(image.Data(), image.Data() + image.Width() * image.Height());
    for (auto& p : out) p &= 0x00FFFFFFu;
    return out;
}

// What a widget paints, as 0x00RRGGBB words, top-down.
std::vector<std::uint32_t> Painted(QWidget& widget) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y) & 0x00FFFFFFu);
    return out;
}

// The picture that one mouse move at (x, y) with the given lens strength should leave: the
// handler's calls made on an engine bound to a headless control showing the photograph.
std::vector<std::uint32_t> Predicted(std::int16_t amount, float x, float y) {
    const rt::Picture photo = Photo();
    BoundEngine control(photo.width, photo.height, [&](int px, int py) {
        return photo.pixels[static_cast<std::size_t>(py) * photo.width + px] & 0x00FFFFFFu;
    });
    control.engine.UndoLastDontDraw();
    control.engine.AutoDraw(rt::kFalse);
    control.engine.ASM_ColorXEffects(9, 0, amount, rt::Value(x), rt::Value(y));
    control.engine.AutoDraw(rt::kTrue);
    return Pixels(control.box.Image());
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastArea = static_cast<QPaintEvent*>(event)->region().boundingRect();
        }
        return false;
    }
    int paints = 0;
    QRect lastArea;  // the bounds of the last paint's region
};

// The window on the Qt host of the offscreen screen (15 twips per pixel), shown.
class ViewerWindowTest : public ::testing::Test {
protected:
    ViewerWindowTest() : scope(host) {
        form.ShowCentred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QWidget& Picture1() { return form.Picture1(); }
    std::vector<std::uint32_t> Shown() { return Pixels(form.Picture1().Image()); }

    rt::QtHost host;
    rt::ScopedHost scope;
    Form2 form;
};

TEST_F(ViewerWindowTest, CaptionFrameAndPlacement) {
    EXPECT_EQ(form.windowTitle(), "Scintara effect");
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.minimumSize(), QSize(481, 649));
    EXPECT_EQ(form.maximumSize(), QSize(481, 649));
    EXPECT_EQ(form.size(), QSize(481, 649));
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    EXPECT_TRUE(iconSizes.contains(QSize(32, 32)));
    EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
    const QPoint middle = form.screen()->availableGeometry().center();
    EXPECT_LE((form.frameGeometry().center() - middle).manhattanLength(), 1);
}

TEST_F(ViewerWindowTest, FrameFillsTheClientAreaAndPictureTakesThePhotoSize) {
    EXPECT_EQ(form.Frame1().geometry(), QRect(0, 0, 481, 649));
    EXPECT_EQ(Picture1().geometry(), QRect(0, 0, kPhotoWidth, kPhotoHeight));
    EXPECT_EQ(form.Picture1().Width(), 7140.0f);
    EXPECT_EQ(form.Picture1().Height(), 9750.0f);
    EXPECT_EQ(form.Picture1().BackColor(), 0x00C0C0C0u);
    EXPECT_TRUE(form.Picture1().hasMouseTracking());

    // Bound at load: the engine's store holds the photograph and the control shows it.
    ASSERT_NE(form.Engine(), nullptr);
    EXPECT_EQ(form.Engine()->Store().size(), 12u * kPhotoWidth * kPhotoHeight);
    const rt::Picture photo = Photo();
    std::vector<std::uint32_t> expected(photo.pixels);
    for (auto& p : expected) p &= 0x00FFFFFFu;
    EXPECT_EQ(Shown(), expected);

    // On screen: a 5-pixel grey strip at the right, and the frame clips the bottom row.
    const QImage window = form.grab().toImage();
    ASSERT_EQ(window.size(), QSize(481, 649));
    for (int x = 476; x < 481; ++x) EXPECT_EQ(window.pixel(x, 300) & 0xFFFFFFu, 0x808080u) << x;
    for (int x : {0, 200, 475}) EXPECT_EQ(window.pixel(x, 648) & 0xFFFFFFu, expected[648 * kPhotoWidth + x]);
}

TEST_F(ViewerWindowTest, MouseMovesShowTheLensTheEnginePredicts) {
    const struct { int x, y; std::int16_t amount; } rows[] = {
        {237, 300, 5}, {238, 300, 4}, {10, 12, 5}, {475, 648, 4}, {0, 5, 5}, {120, 640, 5}};  // QTest takes (0, 0) for the centre
    PaintCounter counter(Picture1());
    for (const auto& row : rows) {
        const int paintsBefore = counter.paints;
        QTest::mouseMove(&Picture1(), QPoint(row.x, row.y));
        EXPECT_GT(counter.paints, paintsBefore) << "the move is drawn";
        const std::vector<std::uint32_t> expected = Predicted(row.amount, row.x, row.y);
        EXPECT_EQ(Shown(), expected) << row.x << "," << row.y;
        EXPECT_EQ(Painted(Picture1()), expected) << row.x << "," << row.y;
    }
}

TEST_F(ViewerWindowTest, AMoveRepaintsOnlyTheOldAndTheNewLens) {
    QTest::mouseMove(&Picture1(), QPoint(100, 100));
    PaintCounter counter(Picture1());
    QTest::mouseMove(&Picture1(), QPoint(110, 100));
    ASSERT_GT(counter.paints, 0);
    // Radius 120 about kernel column x and row 650 - y, clipped to the picture: the first lens
    // covers columns 0-219 and rows 0-220 from the top, the second columns 0-229.
    EXPECT_EQ(counter.lastArea, QRect(0, 0, 230, 221));
    EXPECT_EQ(Painted(Picture1()), Predicted(5, 110, 100));
}

TEST_F(ViewerWindowTest, MoveOverTheGreyStripChangesNothing) {
    QTest::mouseMove(&Picture1(), QPoint(400, 200));
    const std::vector<std::uint32_t> before = Shown();
    PaintCounter counter(Picture1());
    QTest::mouseMove(&form.Frame1(), QPoint(478, 300));
    QTest::mouseMove(&form.Frame1(), QPoint(480, 100));
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(Shown(), Predicted(4, 400, 200));
}

TEST_F(ViewerWindowTest, TwoMovesToOnePlaceShowOnePicture) {
    QTest::mouseMove(&Picture1(), QPoint(150, 420));
    const std::vector<std::uint32_t> first = Shown();
    QTest::mouseMove(&Picture1(), QPoint(300, 100));
    QTest::mouseMove(&Picture1(), QPoint(150, 420));
    EXPECT_EQ(Shown(), first);
}

TEST_F(ViewerWindowTest, ClosingReleasesTheEngineAndEndsTheEventLoopWithZero) {
    QTimer::singleShot(0, &form, [this] { form.close(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Engine(), nullptr);
    // Moves that still arrive find no handler.
    EXPECT_FALSE(form.Picture1().hasMouseTracking());
}

// On a 24-bit-per-pixel screen the binding fails at load; the window still opens.
TEST(ViewerWindowUnbound, ShowsThePhotoAndStopsTheLensAfterTheGuardMessage) {
    rt::HeadlessHost host;
    host.screen.bitsPerPixel = 24;
    rt::ScopedHost scope(host);
    Form2 form;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Not 16 or 24-bit color setting");
    form.ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::vector<std::uint32_t> photo = Photo().pixels;
    for (auto& p : photo) p &= 0x00FFFFFFu;
    EXPECT_EQ(Painted(form.Picture1()), photo);

    QTest::mouseMove(&form.Picture1(), QPoint(100, 100));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, "You must assign a picturebox to the class first!");
    EXPECT_EQ(host.messages[1].icon, rt::MessageIcon::Information);
    EXPECT_FALSE(form.LensTracking());
    QTest::mouseMove(&form.Picture1(), QPoint(200, 300));
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Painted(form.Picture1()), photo);
}

}  // namespace
}  // namespace scintara::viewer
