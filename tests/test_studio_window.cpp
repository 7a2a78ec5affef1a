// Scintara Studio under the offscreen platform, driven through its menus, panel and picture
// with a recording host and scripted dialogs. Expected pictures come from the same engine
// calls made directly on a headless control showing the same picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QUrl>
#include <QSlider>
#include <QWheelEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include "app/crosshair.h"
#include "app/parameter_panel.h"
#include "app/picture_view.h"
#include "app/studio_window.h"
#include "fixtures.h"
#include "picture_file_fixtures.h"
#include "runtime/dialogs_p.h"
#include "runtime/qt/picture_files_p.h"
#include "temp_folder.h"

namespace scintara::studio {
namespace {

using scintara::testing::BoundEngine;
using scintara::testing::TempFolder;

// The ":/" path reads from Qt's resources inside the program, so the tests need no picture file on
// disk. The call decodes the picture afresh, which gives Direct an untouched starting point to
// compare with the window.
rt::Picture Photo() { return rt::LoadPictureFile(":/photo.jpg"); }

// An engine bound to a headless control that shows `picture`.
std::unique_ptr<BoundEngine> Direct(const rt::Picture& picture) {
    // The pixels lie row by row, so (x, y) is at y * width + x. The cast comes before the
    // multiplication so that it is done in std::size_t, and the mask drops the top byte to leave
    // the colour. The lambda holds `picture` by reference, and in Direct(Photo()) that is a
    // temporary gone at the end of the statement, so it must not be called after the engine is
    // built.
    return std::make_unique<BoundEngine>(picture.width, picture.height, [&](int x, int y) {
        return picture.pixels[static_cast<std::size_t>(y) * picture.width + x] & 0x00FFFFFFu;
    });
}

// Drives a real window by the object names of its actions and widgets. Messages go to a recording
// host and file and colour dialogs are answered from queues, so a test runs without a person.
// Expected bytes come from Direct engines or from copies of the store taken earlier in the same
// test.
class StudioWindowTest : public ::testing::Test {
protected:
    // Host and dialogs are put in place before the body builds the window, because the window
    // already uses them while it is being constructed.
    StudioWindowTest() : hostScope(host), dialogScope(dialogs) {
        // The host gets the real reading and writing functions, so files opened or saved in a test
        // go through the true decoders and encoders while the messages are merely recorded.
        host.loadPicture = rt::LoadPictureFile;
        host.savePicture = rt::SavePictureFile;
        QSettings("Scintara", "Studio").clear();  // no recent files or size from other tests
        window = std::make_unique<StudioWindow>();
        window->show();
        // Zoom and scroll ranges depend on the size the window really gets, so the tests wait
        // until it is exposed. A fatal ASSERT cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~StudioWindowTest() override {
        // Most tests end with an unsaved change, and closing would then ask about it. Discard
        // answers without a modal box. It also replaces any question a test has set, whose lambda
        // may refer to locals of the test body that no longer exist here.
        window->SetSaveQuestion([] { return QMessageBox::Discard; });
        window->close();
    }

    // ASSERT_NE leaves just this helper when the action is missing: the failure is recorded and
    // the test body goes on with its next line.
    void Trigger(const char* action) {
        QAction* found = window->findChild<QAction*>(action);
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }
    // Finds a control of the open panel by object name. There is no reference to return for a
    // missing control, so it throws, which ends the test as failed. The reference lives as long as
    // the panel: after Apply or Cancel it must be fetched again.
    template <class Widget>
    Widget& InPanel(const char* name) {
        EXPECT_NE(window->Panel(), nullptr);
        auto* widget = window->Panel()->findChild<Widget*>(name);
        if (widget == nullptr) throw std::runtime_error(std::string("no ") + name);
        return *widget;
    }
    // Sends a mouse press and release to the middle of the button, as a user would, so a disabled
    // button does not respond as it would to a direct call of its slot.
    void Click(const char* button) { QTest::mouseClick(&InPanel<QAbstractButton>(button), Qt::LeftButton); }
    // This is the engine's live store, not a snapshot. A test that compares across later steps has
    // to copy it into a vector first.
    const std::vector<std::uint8_t>& Store() { return window->Engine().Store(); }
    // The store holds three copies of equal size one after the other, and the working copy is the
    // second. A 30 x 20 picture at four bytes a pixel takes 2400 bytes a copy, so this returns
    // bytes 2400 to 4799. The result is a snapshot that later effects leave alone.
    std::vector<std::uint8_t> WorkingCopy() {
        const std::size_t size = Store().size() / 3;
        return {Store().begin() + static_cast<std::ptrdiff_t>(size),
                Store().begin() + static_cast<std::ptrdiff_t>(2 * size)};
    }
    QString Status(const char* label) { return window->findChild<QLabel*>(label)->text(); }
    // Writes a picture of colour(x, y) in `format` as `name` and opens it; its path.
    QString OpenDrawn(const char* name, QSize size, QImage::Format format, QRgb (*colour)(int x, int y)) {
        // `colour` is a plain function pointer, so a lambda passed for it cannot capture anything.
        // QImage picks the file format from the extension, so `name` must carry one, and it must
        // be a format that keeps the pixels exactly where a test compares them.
        QImage image(size, format);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, colour(x, y));
        const QString path = QString::fromStdString(files.File(name));
        EXPECT_TRUE(image.save(path));
        EXPECT_TRUE(window->OpenFile(path));
        return path;
    }

    // Members are destroyed in reverse order: the window goes first, while the dialogs and host it
    // talks to are still in place, and the folder with the files it opened goes last. Moving
    // `window` up would let it outlive the scopes it depends on.
    TempFolder files;
    rt::HeadlessHost host;
    rt::ScopedHost hostScope;
    rt::ScriptedDialogs dialogs;
    rt::ScopedDialogs dialogScope;
    std::unique_ptr<StudioWindow> window;
};

TEST_F(StudioWindowTest, OpensThePhotographAndOneMenuPerFamilyWithEveryModeName) {
    EXPECT_EQ(window->windowTitle(), "Built-in photograph[*] - Scintara Studio");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->Engine().Width(), 476);
    EXPECT_EQ(window->Engine().Height(), 650);
    EXPECT_EQ(Status("pictureSize"), "476 x 650");
    // "palette" and "incremental" take their modes from the same family, so each palette mode must
    // have an action under both prefixes.
    const struct { const char* prefix; ModeFamily family; } families[] = {
        {"colour", ModeFamily::Colour}, {"palette", ModeFamily::Palette},
        {"incremental", ModeFamily::Palette}, {"pixel", ModeFamily::Pixel}};
    for (const auto& f : families)
        for (const ModeInfo& mode : ModesOf(f.family)) {
            // The name is built from a pointer and a length because it is not assumed to end in a
            // zero byte. Prefix and mode name joined by a dot give object names such as
            // "palette.invert", which the other tests pass to Trigger.
            const QString name = QString("%1.%2").arg(f.prefix).arg(QString::fromUtf8(mode.name.data(), mode.name.size()));
            EXPECT_NE(window->findChild<QAction*>(name), nullptr) << name.toStdString();
        }
    EXPECT_NE(window->findChild<QAction*>("rotation.rotate"), nullptr);
    EXPECT_NE(window->findChild<QAction*>("magnifier.magnify"), nullptr);
    const struct { const char* action; QKeySequence keys; } shortcuts[] = {
        {"open", QKeySequence("Ctrl+O")}, {"save", QKeySequence("Ctrl+S")},
        {"quit", QKeySequence("Ctrl+Q")}, {"undo", QKeySequence("Ctrl+Z")}};
    for (const auto& s : shortcuts) EXPECT_EQ(window->findChild<QAction*>(s.action)->shortcut(), s.keys) << s.action;
}

TEST_F(StudioWindowTest, OpenThroughTheFileMenuBindsTheFileAndAFailureKeepsThePicture) {
    TempFolder folder;
    const std::string path = folder.Write("pattern.bmp", scintara::testing::EncodePattern(30, 20, "bmp"));
    // The blanks around the path belong to the test: the file must still open, and the recent list
    // checked below must hold the path without them.
    dialogs.openAnswers.push_back("  " + path + "  ");
    Trigger("open");
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].title, "Open a picture");
    EXPECT_EQ(dialogs.openRequests[0].filters.at(0), rt::ReadablePicturesFilter());
    EXPECT_EQ(window->windowTitle(), "pattern.bmp[*] - Scintara Studio");
    EXPECT_EQ(window->Engine().Width(), 30);
    EXPECT_EQ(window->Engine().Height(), 20);
    EXPECT_EQ(window->Picture().size(), QSize(30, 20));
    EXPECT_EQ(Status("pictureSize"), "30 x 20");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(window->RecentFiles().value(0).toStdString(), path);
    // A copy, since the two failed opens that follow must leave all three copies of the store
    // exactly as they are now.
    std::vector<std::uint8_t> opened = Store();
    {
        const auto direct = Direct(rt::LoadPictureFile(path));
        EXPECT_EQ(opened, direct->engine.Store());
    }

    dialogs.openAnswers.push_back(folder.File("missing.bmp"));
    Trigger("open");
    ASSERT_EQ(host.messages.size(), 1u);  // only the studio's, with the reason
    EXPECT_EQ(host.messages[0].text, "cannot read missing.bmp: File not found");
    EXPECT_EQ(host.messages[0].caption, "Scintara Studio");
    EXPECT_EQ(Store(), opened);
    EXPECT_TRUE(window->Picture().isVisible());
    EXPECT_EQ(window->RecentFiles().size(), 1);

    // A damaged file: its name and the reason.
    const std::string text = folder.Write("notes.jpg", "just some words");
    // The extension promises a JPEG but the content is text, so the refusal has to come from
    // reading the content and not from the name.
    dialogs.openAnswers.push_back(text);
    Trigger("open");
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, "cannot read notes.jpg: Invalid picture (not a picture of a known format)");
    EXPECT_EQ(Store(), opened);

    // A picture larger than the window is fitted into it; at 1:1 it scrolls.
    const std::string large = folder.Write("large.bmp", scintara::testing::EncodePattern(1500, 1200, "bmp"));
    dialogs.openAnswers.push_back(large);
    Trigger("open");
    ASSERT_EQ(window->Engine().Width(), 1500);
    auto* scroll = window->findChild<QScrollArea*>("scroll");
    // A scroll bar whose maximum is 0 has nowhere to go, so the two zero ranges below prove that
    // the whole picture fits into the viewport.
    EXPECT_TRUE(window->Fitted());
    EXPECT_LT(window->Picture().Zoom(), 1.0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(Status("zoom").endsWith("% (fit)"));
    Trigger("zoom1");
    EXPECT_EQ(window->Picture().Zoom(), 1.0);
    EXPECT_EQ(window->Picture().size(), QSize(1500, 1200));
    EXPECT_EQ(Status("zoom"), "100%");
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    Trigger("zoomFit");
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // The large picture has replaced the small one, so the snapshot is taken again before the
    // cancelled dialog is checked against it. No answer is queued for that dialog, which stands
    // for the user backing out.
    opened = Store();

    // A cancelled dialog changes nothing and says nothing.
    Trigger("open");
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(Store(), opened);
}

TEST_F(StudioWindowTest, DroppedAndRecentFilesOpenThroughTheEngine) {
    TempFolder folder;
    const std::string first = folder.Write("first.png", scintara::testing::EncodePattern(12, 8, "png"));
    const std::string second = folder.Write("second.bmp", scintara::testing::EncodePattern(5, 9, "bmp"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first))});
    // The drop is played in the order Qt uses, enter and then drop. A window that did not accept
    // the enter event would never be offered the drop by a real drag.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(window->Engine().Width(), 12);
    dialogs.openAnswers.push_back(second);
    Trigger("open");
    EXPECT_EQ(window->Engine().Width(), 5);
    ASSERT_EQ(window->RecentFiles().size(), 2);
    EXPECT_EQ(window->RecentFiles()[1].toStdString(), first);

    auto* recent = window->findChild<QMenu*>("recent");
    // The signal stands in for opening the menu: its entries are brought up to date without a
    // popup on the screen. The newest file comes first, so entry 1 is the 12 pixel wide first.png.
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 2);
    recent->actions()[1]->trigger();
    EXPECT_EQ(window->Engine().Width(), 12);
    EXPECT_EQ(dialogs.openRequests.size(), 1u);  // only the menu's Open asked the user
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(StudioWindowTest, AnEffectFromItsMenuWithOneParameterChangedEqualsTheDirectCalls) {
    Trigger("palette.add_red");
    ASSERT_NE(window->Panel(), nullptr);
    // Changing the value with the panel open runs a second preview after the one at the starting
    // amount. The comparison covers the whole store, so neither preview may leave a trace in any
    // of the three copies.
    InPanel<QSpinBox>("amount").setValue(90);
    EXPECT_EQ(Status("lastOperation"), "Add red");
    Click("apply");
    EXPECT_EQ(window->Panel(), nullptr);
    EXPECT_TRUE(window->HasUnsavedChange());

    const auto direct = Direct(Photo());
    direct->engine.ASM_PalEffects(0, 90);
    EXPECT_EQ(Store(), direct->engine.Store());
}

// The panel shows the controls the registry gives for the mode chosen, and no others, with
// the registry's ranges, labels and tooltips.
TEST_F(StudioWindowTest, ThePanelShowsWhatTheModeReads) {
    const struct {
        const char* action;
        std::vector<const char*> shown, hidden;
    } rows[] = {
        {"palette.invert", {}, {"amount", "colour", "centre"}},
        {"palette.brighten", {"amount"}, {"colour"}},
        {"incremental.noise", {"amount"}, {"colour"}},
        {"pixel.blur", {"amount"}, {"colour"}},
        {"pixel.edge_detect", {"colour"}, {"amount"}},
        {"colour.halo", {"amount", "colour"}, {"centre"}},
        {"colour.glow_lens", {"amount", "colour", "centre"}, {}},
        {"rotation.rotate", {"angle", "antiAlias", "sourcePic", "colour", "centre"}, {"amount"}},
        {"magnifier.magnify", {"factor", "antiAlias", "colour", "centre"}, {"sourcePic", "angle"}},
    };
    // Each mode is opened and cancelled in turn, so the next row starts with a fresh panel and an
    // unchanged picture. A control that does not apply must be absent from the panel, not just
    // hidden, as findChild would find a hidden one too.
    for (const auto& row : rows) {
        Trigger(row.action);
        for (const char* name : row.shown)
            EXPECT_NE(window->Panel()->findChild<QWidget*>(name), nullptr) << row.action << " hides " << name;
        for (const char* name : row.hidden)
            EXPECT_EQ(window->Panel()->findChild<QWidget*>(name), nullptr) << row.action << " shows " << name;
        Click("cancel");
    }
    Trigger("palette.brighten");
    // Index 1 relies on the order of the registry's parameters: it has to be the one the "amount"
    // control shows. A parameter inserted before it would make these checks compare the wrong
    // ranges.
    const ParameterInfo& amount = OperationOf(Operation::PaletteEffects).parameters[1];
    auto& spin = InPanel<QSpinBox>("amount");
    EXPECT_EQ(spin.maximum(), amount.maximum);
    EXPECT_EQ(spin.minimum(), amount.minimum);
    EXPECT_EQ(InPanel<QSlider>("amountSlider").maximum(), amount.sliderMaximum);
    EXPECT_EQ(spin.toolTip().toStdString(), InUsersWords(OperationOf(Operation::PaletteEffects), amount.description) +
                                                 "\nIn scripts: Amount of ASM_PalEffects");
}

// The magnifier starts at the zoom 2, which doubles the picture: the engine's Factor is the
// zoom itself.
TEST_F(StudioWindowTest, TheMagnifierStartsDoubling) {
    Trigger("magnifier.magnify");
    EXPECT_EQ(InPanel<QDoubleSpinBox>("factor").value(), 2.0);
    // The slider holds whole numbers and counts tenths of the zoom, so 2.0 stands at 20.
    EXPECT_EQ(InPanel<QSlider>("factorSlider").value(), 20);
    Click("apply");
    const auto direct = Direct(Photo());
    direct->engine.ASM_Magnify(2.0f);
    EXPECT_EQ(Store(), direct->engine.Store());
}

TEST_F(StudioWindowTest, TheCentreComesFromAClickAndTheCrossHairShowsIt) {
    Trigger("rotation.rotate");
    // The cross-hair is a child of the picture and not of the panel, so the pointer can still be
    // used after Apply has closed the panel.
    Crosshair* cross = window->Picture().findChild<Crosshair*>();
    ASSERT_NE(cross, nullptr);
    EXPECT_TRUE(cross->isVisible());
    // The photograph is 476 x 650, and half of that is (238, 325).
    EXPECT_EQ(cross->Centre(), QPoint(238, 325));  // the engine's default: the middle
    InPanel<QSpinBox>("angle").setValue(30);
    InPanel<QCheckBox>("antiAlias").setChecked(true);
    // The photograph is shown at 1:1 here, so the position in the widget is also the picture
    // pixel. The click must reach both the cross-hair and the centre label, and from there the
    // call that Apply makes.
    QTest::mouseClick(&window->Picture(), Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(cross->Centre(), QPoint(100, 200));
    EXPECT_EQ(InPanel<QLabel>("centre").text(), "100, 200");
    Click("apply");
    EXPECT_FALSE(cross->isVisible());

    const auto direct = Direct(Photo());
    direct->engine.ASM_Rotate(30, rt::kTrue, rt::kFalse, -1, rt::Value(100.0f), rt::Value(200.0f));
    EXPECT_EQ(Store(), direct->engine.Store());
}

TEST_F(StudioWindowTest, ManyStepsUndoAndRedoAndPreviewsCancelAndResetNeverTouchThem) {
    const std::vector<std::uint8_t> photo = WorkingCopy();
    Trigger("pixel.relief");
    // Opening an effect is enough to preview it. The whole photograph is in view, so the preview
    // runs on the engine's copies and the working copy changes before Apply.
    ASSERT_NE(WorkingCopy(), photo);
    Click("cancel");
    EXPECT_EQ(WorkingCopy(), photo);
    EXPECT_FALSE(window->HasUnsavedChange());
    EXPECT_FALSE(window->findChild<QAction*>("undo")->isEnabled());

    // Three applied steps, each picture kept to compare with.
    std::vector<std::vector<std::uint8_t>> states{photo};
    // An amount of 0 means "keep the value the panel starts with"; it is not set as an amount.
    // states[n] is the working copy after n applied steps, with states[0] the photograph, which is
    // what the undo and redo loops below index.
    auto apply = [&](const char* action, int amount) {
        Trigger(action);
        if (amount != 0) InPanel<QSpinBox>("amount").setValue(amount);
        Click("apply");
        states.push_back(WorkingCopy());
    };
    apply("palette.invert", 0);
    apply("palette.darken", 50);
    // Speckle puts its dots in places taken from the clock, so a second run would not match. That
    // is why the steps are checked against kept copies and not against a direct engine.
    apply("colour.speckle", 0);
    EXPECT_EQ(window->windowTitle(), "Built-in photograph[*] - Scintara Studio");
    EXPECT_TRUE(window->isWindowModified());

    // A preview and its Cancel leave the last step to undo.
    Trigger("pixel.blur");
    Click("cancel");
    EXPECT_EQ(WorkingCopy(), states[3]);
    EXPECT_EQ(window->findChild<QAction*>("undo")->text(), "&Undo Speckle");

    // `done` is the number of steps still applied after the undo: the first undo takes back
    // Speckle and must show states[2], and the last takes back Invert and shows the photograph.
    for (int done = 2; done >= 0; --done) {
        Trigger("undo");
        EXPECT_EQ(WorkingCopy(), states[done]) << done;
    }
    EXPECT_FALSE(window->findChild<QAction*>("undo")->isEnabled());
    EXPECT_EQ(Status("lastOperation"), "Undo Invert");
    for (int done = 1; done <= 3; ++done) {
        Trigger("redo");
        EXPECT_EQ(WorkingCopy(), states[done]) << done;
    }
    EXPECT_FALSE(window->findChild<QAction*>("redo")->isEnabled());
    EXPECT_EQ(window->findChild<QAction*>("redo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    // An effect after two undos starts from the picture shown and ends the steps to redo.
    Trigger("undo");
    // Of the three steps just Invert is left now. Applying Add red makes it step two and discards
    // Darken and Speckle, so the expected picture is the photograph inverted and then reddened.
    Trigger("undo");
    Trigger("palette.add_red");
    Click("apply");
    EXPECT_FALSE(window->findChild<QAction*>("redo")->isEnabled());
    {
        const auto direct = Direct(Photo());
        direct->engine.ASM_PalEffects(11);  // invert
        direct->engine.ASM_PalEffects(0);  // add red
        EXPECT_EQ(WorkingCopy(), std::vector<std::uint8_t>(direct->engine.Store().begin() + Store().size() / 3,
                                                           direct->engine.Store().begin() + 2 * Store().size() / 3));
    }
    const std::vector<std::uint8_t> edited = WorkingCopy();

    // Reset asks first, and is a step of its own.
    std::vector<QString> asked;
    // This answer refuses, so Reset must leave the picture alone after asking once. The lambda
    // writes to the local `asked`; the answer set a few lines below replaces it before the next
    // Reset.
    window->SetConfirmation([&](const QString& text) { asked.push_back(text); return false; });
    Trigger("reset");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(WorkingCopy(), edited);
    window->SetConfirmation([](const QString&) { return true; });
    Trigger("reset");
    EXPECT_EQ(WorkingCopy(), photo);
    EXPECT_EQ(Status("lastOperation"), "Reset to the original");
    EXPECT_TRUE(Status("operationTime").endsWith(" ms"));
    EXPECT_EQ(window->History().Names(),
              (std::vector<std::string>{"Invert", "Add red", "Reset to the original"}));
    Trigger("undo");
    EXPECT_EQ(WorkingCopy(), edited);

    // Undo while a preview is open cancels it.
    Trigger("palette.invert");
    // With a preview open, Undo takes back the preview alone. If it also undid a step, the picture
    // would be the one from before the last applied step and not `edited`.
    Trigger("undo");
    EXPECT_EQ(window->Panel(), nullptr);
    EXPECT_EQ(WorkingCopy(), edited);
}

TEST_F(StudioWindowTest, AutoDrawOffLeavesTheScreenUntilDrawNow) {
    // One pixel of the shown image serves as the witness: Apply must leave it while AutoDraw is
    // off, and Draw now must turn it into its inverse. The inverse is compared in 24 bits, as the
    // top byte carries no colour.
    const std::uint32_t shown = window->Picture().Image().Row(10)[10];
    QAction* autoDraw = window->findChild<QAction*>("autoDraw");
    autoDraw->trigger();
    EXPECT_EQ(window->Engine().AutoDraw(), rt::kFalse);
    EXPECT_FALSE(autoDraw->isChecked());
    Trigger("palette.invert");
    EXPECT_FALSE(autoDraw->isEnabled());  // not while a preview is open
    Click("apply");
    EXPECT_EQ(window->Picture().Image().Row(10)[10], shown);
    Trigger("drawNow");
    EXPECT_EQ(window->Picture().Image().Row(10)[10] & 0xFFFFFFu, ~shown & 0xFFFFFFu);
    autoDraw->trigger();
    EXPECT_EQ(window->Engine().AutoDraw(), rt::kTrue);
}

TEST_F(StudioWindowTest, AnOverflowingAngleShowsTheErrorAndLeavesThePictureAsBefore) {
    Trigger("palette.invert");
    Click("apply");
    const std::vector<std::uint8_t> before = WorkingCopy();
    Trigger("rotation.rotate");
    // A good preview comes first, so the failing one has something to take back. The picture
    // afterwards must be the inverted one from before the effect, not the one turned by 40
    // degrees.
    InPanel<QSpinBox>("angle").setValue(40);
    // The engine adds 360 to the angle in 16 bits: 32408 + 360 = 32768, one more than the largest
    // value, 32767. An angle of 32407 would still pass.
    InPanel<QSpinBox>("angle").setValue(32408);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Rotate: Overflow");
    EXPECT_EQ(host.messages[0].icon, rt::MessageIcon::Error);
    EXPECT_EQ(WorkingCopy(), before);
    EXPECT_EQ(Status("lastOperation"), "Rotate failed");
    EXPECT_NE(window->Panel(), nullptr);  // the value can be corrected
}

TEST_F(StudioWindowTest, ColourComesFromTheEnginesDialogAndItsCustomColoursStay) {
    rt::CustomColourSet custom{};
    custom[3] = 0x00123456;
    // One queued answer holds both the chosen colour and the set of custom colours as the dialog
    // leaves them. The engine must keep the set after Apply, although the effect uses just the
    // colour.
    dialogs.colourAnswers.push_back({0x0000FF00, custom});
    Trigger("colour.horizontal_lines");
    InPanel<QSpinBox>("amount").setValue(3);
    Click("colour");
    EXPECT_FALSE(InPanel<QCheckBox>("background").isChecked());
    Click("apply");
    EXPECT_EQ(window->Engine().CustomColours(), custom);

    const auto direct = Direct(Photo());
    direct->engine.ASM_ColorXEffects(1, 0x0000FF00, 3);
    EXPECT_EQ(Store(), direct->engine.Store());
}

TEST_F(StudioWindowTest, ColourMayBeTypedAsPeopleWriteIt) {
    Trigger("colour.horizontal_lines");
    InPanel<QSpinBox>("amount").setValue(3);
    QLineEdit& text = InPanel<QLineEdit>("colour_text");
    // The three refusals are an unknown name, five hex digits where six are needed, and 0x1000000,
    // which is one above the largest 24-bit colour 0xFFFFFF.
    for (const char* refused : {"redd", "#12345", "0x1000000"}) {
        text.setText(refused);
        // setText does not emit editingFinished, which normally follows Enter or loss of focus, so
        // the test emits it to have the text read.
        emit text.editingFinished();
        EXPECT_TRUE(text.toolTip().startsWith("Not a colour")) << refused;
    }
    text.setText("Red");
    emit text.editingFinished();
    // The text is rewritten with red first, as on the web, while the engine's colour value has red
    // in its lowest byte. The same red is therefore #ff0000 here and 0x000000FF in the direct call
    // below.
    EXPECT_EQ(text.text(), "#ff0000");
    EXPECT_FALSE(InPanel<QCheckBox>("background").isChecked());
    Click("apply");
    const auto direct = Direct(Photo());
    direct->engine.ASM_ColorXEffects(1, 0x000000FF, 3);
    EXPECT_EQ(Store(), direct->engine.Store());
}

// Paint events a widget receives.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so the widget still paints as usual and the counter
        // merely watches.
        return false;
    }
    int paints = 0;
};

TEST_F(StudioWindowTest, TheLensRunsTheViewersHandlerAndGoesAwayWhenSwitchedOff) {
    const std::vector<std::uint8_t> photo = WorkingCopy();
    Trigger("lens");
    // Paints caused by switching the lens on are worked off first; otherwise they would be counted
    // with the first mouse move.
    QCoreApplication::processEvents();
    // The two positions lie on either side of the middle of the 476 pixel wide photograph: at x =
    // 237 the lens is expected with amount 5, at x = 238 with amount 4.
    for (const auto& [x, y, amount] : {std::tuple{237, 300, 5}, std::tuple{238, 300, 4}}) {
        // One repaint per move: the picture's, and none of the status bar.
        PaintCounter picture(window->Picture()), status(*window->statusBar());
        QTest::mouseMove(&window->Picture(), QPoint(x, y));
        QCoreApplication::processEvents();
        EXPECT_EQ(picture.paints, 1) << x;
        EXPECT_EQ(status.paints, 0) << x;
        const auto direct = Direct(Photo());
        // A fresh engine is used for each position, so a match at the second one shows that the
        // lens starts from the clean picture on every move and does not draw over its last one.
        // AutoDraw is off around the effect so that it makes no backup, which would otherwise put
        // the lens into copy 3.
        direct->engine.UndoLastDontDraw();
        direct->engine.AutoDraw(rt::kFalse);
        direct->engine.ASM_ColorXEffects(9, 0, static_cast<std::int16_t>(amount), rt::Value(float(x)), rt::Value(float(y)));
        direct->engine.AutoDraw(rt::kTrue);
        EXPECT_EQ(Store(), direct->engine.Store()) << x;
    }
    Trigger("lens");
    EXPECT_EQ(WorkingCopy(), photo);
    EXPECT_FALSE(window->Picture().hasMouseTracking());
}

TEST_F(StudioWindowTest, ClosingWithAnUnsavedChangeAsks) {
    // No change: no question.
    int asked = 0;
    // If the question were asked, its answer Cancel would keep the window open, so an unwanted
    // question fails both the count and the visibility check.
    window->SetSaveQuestion([&] { ++asked; return QMessageBox::Cancel; });
    window->resize(700, 555);
    window->close();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(window->isVisible());
    // Closing stores the size in the settings, and the temporary window built here reads it back.
    EXPECT_EQ(StudioWindow().size(), QSize(700, 555));  // the next window takes the size

    TempFolder folder;
    // Each row makes a new change and closes the window once. A cancelled question and a cancelled
    // save dialog must both keep it open; a finished save and Discard let it go. The window is
    // shown again at the start of the next row.
    const struct { QMessageBox::StandardButton answer; std::optional<std::string> saveAs; bool closes; } rows[] = {
        {QMessageBox::Cancel, {}, false},
        {QMessageBox::Save, std::nullopt, false},  // the save dialog is cancelled
        {QMessageBox::Save, folder.File("kept"), true},
        {QMessageBox::Discard, {}, true},
    };
    for (const auto& row : rows) {
        window->show();
        Trigger("palette.invert");
        Click("apply");
        asked = 0;
        window->SetSaveQuestion([&] { ++asked; return row.answer; });
        // A queued answer left over from an earlier row would be taken for this one, so the queue
        // is emptied. An answer of nullopt is queued on purpose: it is the save dialog being
        // cancelled.
        dialogs.saveAnswers.clear();
        if (row.answer == QMessageBox::Save) dialogs.saveAnswers.push_back(row.saveAs);
        window->close();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(!window->isVisible(), row.closes) << row.answer;
        if (row.saveAs) {
            // The path was given as "kept" without an extension, so the studio must have added
            // ".png" itself.
            EXPECT_TRUE(std::filesystem::exists(*row.saveAs + ".png"));
        }
    }
}

// Every menu item, panel text and status text a person meets is in the studio's words; the
// engine's names are left to tooltips, for those who script it.
TEST_F(StudioWindowTest, EffectsSpeakInTheUsersWords) {
    const QStringList engineNames{"ASM_", "colorX", "SourcePic", "AntiAlias", "OpCode", "dialogShow",
                                  "ResetPic", "UndoLast", "centerX", "PicBox"};
    auto check = [&](const QString& text, const QString& where) {
        for (const QString& name : engineNames) EXPECT_FALSE(text.contains(name)) << where.toStdString() << ": " << text.toStdString();
    };
    QList<QAction*> effects;
    for (QAction* action : window->findChildren<QAction*>()) {
        check(action->text(), "menu");
        check(action->statusTip(), "status tip");
        // Effects have a dot in their object names, such as "pixel.blur", and commands such as
        // "undo" have none. A new command with a dot in its name would be run below as an effect
        // and be expected to open a panel.
        if (action->objectName().contains('.')) effects << action;
    }
    // Without this an empty list would let the loop below pass without checking anything.
    ASSERT_GT(effects.size(), 40);
    for (QAction* effect : effects) {
        effect->trigger();
        ASSERT_NE(window->Panel(), nullptr) << effect->objectName().toStdString();
        for (const QLabel* label : window->Panel()->findChildren<QLabel*>()) check(label->text(), effect->objectName());
        for (const QAbstractButton* button : window->Panel()->findChildren<QAbstractButton*>())
            check(button->text(), effect->objectName());
        check(Status("lastOperation"), effect->objectName());
        Click("cancel");
        check(Status("lastOperation"), effect->objectName());
    }

    Trigger("palette.invert");
    EXPECT_EQ(InPanel<QLabel>("title").text(), "Invert");
    EXPECT_TRUE(InPanel<QLabel>("title").toolTip().contains("ASM_PalEffects invert"));
    Click("cancel");

    // The rotation turns the edited picture unless asked, and says what asking costs.
    Trigger("rotation.rotate");
    auto& original = InPanel<QCheckBox>("sourcePic");
    EXPECT_EQ(original.text(), "Start from the &original picture");
    EXPECT_FALSE(original.isChecked());
    EXPECT_TRUE(original.toolTip().contains("SourcePic"));
    // isHidden asks whether the label itself was hidden, whatever the state of its parents, so the
    // check does not depend on the panel being on the screen.
    EXPECT_TRUE(InPanel<QLabel>("sourcePicNote").isHidden());
    original.setChecked(true);
    EXPECT_FALSE(InPanel<QLabel>("sourcePicNote").isHidden());
    EXPECT_TRUE(InPanel<QLabel>("sourcePicNote").text().contains("edits made since are lost"));
    auto& angle = InPanel<QSlider>("angleSlider");
    EXPECT_EQ(angle.singleStep(), 1);
    angle.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(InPanel<QSpinBox>("angle").value(), 1);
    Click("cancel");
}

// A picture larger than the window, fitted: the zoom maps clicks, the lens and the cross-hair to
// picture pixels, and Ctrl+wheel zooms about the pointer.
TEST_F(StudioWindowTest, AtAnyZoomClicksAndTheLensLandOnPicturePixels) {
    TempFolder folder;
    const std::string path = folder.Write("large.png", scintara::testing::EncodePattern(2400, 1800, "png"));
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(path)));
    PictureView& view = window->Picture();
    const double zoom = view.Zoom();
    ASSERT_LT(zoom, 0.5);
    EXPECT_EQ(view.size(), QSize(static_cast<int>(std::lround(2400 * zoom)), static_cast<int>(std::lround(1800 * zoom))));

    Trigger("magnifier.magnify");
    const QPoint click(101, 77);
    QTest::mouseClick(&view, Qt::LeftButton, {}, click);
    // A click in the view is divided by the zoom and rounded down to the pixel it falls in: at a
    // zoom of 0.4, 101 / 0.4 = 252.5 gives column 252 and 77 / 0.4 = 192.5 gives row 192.
    const float x = std::floor(static_cast<float>(click.x() / zoom)), y = std::floor(static_cast<float>(click.y() / zoom));
    EXPECT_EQ(window->Picture().findChild<Crosshair*>()->Centre(), QPoint(static_cast<int>(x), static_cast<int>(y)));
    Click("apply");
    // Taken before Undo, so the effect's result can be compared after the window is back at the
    // opened picture, where the lens below has to start.
    const std::vector<std::uint8_t> magnified = WorkingCopy();
    Trigger("undo");
    {
        const auto direct = Direct(rt::LoadPictureFile(path));
        EffectCall call = StartingCall(Operation::Magnify);
        call["centerX"] = x;
        call["centerY"] = y;
        // The qualifier is needed: inside a test body plain Run would find the private member of
        // ::testing::Test first.
        studio::Run(direct->engine, call);
        const std::size_t size = direct->engine.Store().size() / 3;
        EXPECT_EQ(magnified, std::vector<std::uint8_t>(direct->engine.Store().begin() + size,
                                                       direct->engine.Store().begin() + 2 * size));
    }

    Trigger("lens");
    QTest::mouseMove(&view, QPoint(60, 50));
    {
        const auto direct = Direct(rt::LoadPictureFile(path));
        direct->engine.UndoLastDontDraw();
        direct->engine.AutoDraw(rt::kFalse);
        // Unlike the clicked centre, the lens position is not rounded down to a whole pixel: 60 /
        // zoom and 50 / zoom go to the engine with their fractions.
        direct->engine.ASM_ColorXEffects(9, 0, 5, rt::Value(static_cast<float>(60 / zoom)), rt::Value(static_cast<float>(50 / zoom)));
        direct->engine.AutoDraw(rt::kTrue);
        EXPECT_EQ(WorkingCopy(), std::vector<std::uint8_t>(direct->engine.Store().begin() + Store().size() / 3,
                                                           direct->engine.Store().begin() + 2 * Store().size() / 3));
    }
    Trigger("lens");

    // Ctrl+wheel: one step in, the picture point under the pointer stays under it.
    QWidget* viewport = window->findChild<QScrollArea*>("scroll")->viewport();
    const QPointF pointer(150, 120);
    const QPointF before = view.ToPicture(view.mapFrom(viewport, pointer));
    // An angle of 120 is one notch of an ordinary wheel. The event goes to the viewport, so the
    // pointer is mapped into the view separately before and after, as the view has moved and grown
    // in between.
    QWheelEvent wheel(pointer, viewport->mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_GT(view.Zoom(), zoom);
    EXPECT_FALSE(window->Fitted());
    const QPointF after = view.ToPicture(view.mapFrom(viewport, pointer));
    // Scroll bars move in whole view pixels, so the point can be off by up to one of them, which
    // is 1 / zoom picture pixels.
    EXPECT_NEAR(after.x(), before.x(), 1 / view.Zoom());
    EXPECT_NEAR(after.y(), before.y(), 1 / view.Zoom());
}

TEST_F(StudioWindowTest, TheMiddleButtonPansAndTheHistoryMenuGoesToAnyStep) {
    TempFolder folder;
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(folder.Write("large.bmp", scintara::testing::EncodePattern(2400, 1800, "bmp")))));
    Trigger("zoom1");
    auto* scroll = window->findChild<QScrollArea*>("scroll");
    scroll->horizontalScrollBar()->setValue(500);
    scroll->verticalScrollBar()->setValue(400);
    PictureView& view = window->Picture();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), Qt::MiddleButton, buttons, {});
        QApplication::sendEvent(&view, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(800, 700), Qt::MiddleButton);
    // The drag goes 50 pixels left and 40 up, and the picture follows the hand, so the scroll bars
    // grow by as much: 500 to 550 and 400 to 440.
    send(QEvent::MouseMove, QPoint(750, 660), Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, QPoint(750, 660), Qt::NoButton);
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 550);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 440);

    const std::vector<std::uint8_t> opened = WorkingCopy();
    Trigger("palette.invert");
    Click("apply");
    const std::vector<std::uint8_t> inverted = WorkingCopy();
    Trigger("palette.darken");
    Click("apply");
    const std::vector<std::uint8_t> darkened = WorkingCopy();
    auto* menu = window->findChild<QMenu*>("historyMenu");
    // The signal brings the menu up to date as opening it would, and an asterisk marks the checked
    // entry, which is the state now shown. Entry n is the picture after n steps, so choosing entry
    // 2 from entry 0 redoes two steps at once.
    auto steps = [&] {
        emit menu->aboutToShow();
        QStringList texts;
        for (const QAction* action : menu->actions()) texts << action->text() + (action->isChecked() ? " *" : "");
        return texts;
    };
    EXPECT_EQ(steps(), (QStringList{"Opened", "Invert", "Darken *"}));
    menu->actions()[0]->trigger();
    EXPECT_EQ(WorkingCopy(), opened);
    EXPECT_EQ(steps(), (QStringList{"Opened *", "Invert", "Darken"}));
    menu->actions()[2]->trigger();
    EXPECT_EQ(WorkingCopy(), darkened);
    menu->actions()[1]->trigger();
    EXPECT_EQ(WorkingCopy(), inverted);
}

// While the view shows part of the picture, a preview computes only that part: the engine's
// copies stay as they were, and what the view paints, at every zoom and wherever it is scrolled
// to (and after Draw now), is what it paints once Apply has run the effect whole, which leaves
// the direct call's bytes.
TEST_F(StudioWindowTest, APreviewOfWhatTheViewShowsPaintsAsTheWholeOneAtAnyZoomAndScroll) {
    TempFolder folder;
    const std::string path = folder.Write("large.bmp", scintara::testing::EncodePattern(2400, 1800, "bmp"));
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(path)));
    window->resize(640, 420);
    QCoreApplication::processEvents();
    QWidget* viewport = window->findChild<QScrollArea*>("scroll")->viewport();
    QScrollBar* across = window->findChild<QScrollArea*>("scroll")->horizontalScrollBar();
    QScrollBar* down = window->findChild<QScrollArea*>("scroll")->verticalScrollBar();
    PictureView& view = window->Picture();
    const auto direct = Direct(rt::LoadPictureFile(path));
    const std::vector<std::uint8_t> opened = direct->engine.Store();
    window->ZoomTo(1.0 / 3);  // the first effect starts at the first zoom; the later ones zoom in a session
    // What the view paints there, without the cross-hair over it.
    auto paint = [&](QRect r) {
        QImage image(r.size(), QImage::Format_RGB32);
        // The flags leave out DrawChildren, which render would include by default, so the
        // cross-hair, a child of the view, is not painted. The region is in the view's own
        // coordinates and may lie outside what is scrolled into sight.
        view.render(&image, QPoint(), QRegion(r), QWidget::DrawWindowBackground);
        return image;
    };
    // Copies are counted from 1 here: copy(2) is the working copy and copy(3) the backup the
    // engine falls back to.
    auto copy = [&](int n) {
        const std::size_t size = Store().size() / 3;
        return std::vector<std::uint8_t>(Store().begin() + static_cast<std::ptrdiff_t>((n - 1) * size),
                                         Store().begin() + static_cast<std::ptrdiff_t>(n * size));
    };
    for (const char* effect : {"pixel.blur", "pixel.swirl", "palette.invert", "colour.horizontal_lines", "rotation.rotate",
                               "magnifier.magnify"}) {
        for (const double zoom : {1.0 / 3, 0.5, 1.0, 3.0}) {
            SCOPED_TRACE(::testing::Message() << effect << " at " << zoom);
            Trigger(effect);
            window->ZoomTo(zoom);
            std::vector<std::pair<QRect, QImage>> painted;
            for (const double place : {0.0, 0.5, 1.0}) {
                across->setValue(static_cast<int>(across->maximum() * place));
                down->setValue(static_cast<int>(down->maximum() * place));
                QCoreApplication::processEvents();
                const QRect shown =
                    QRect(view.mapFrom(viewport, QPoint(0, 0)), viewport->size()).intersected(view.rect());
                // A condition of the test itself: were half the picture or more in sight, the
                // preview could run whole and prove nothing. At a third the view is 800 x 600, so
                // less than 240,000 pixels may show.
                ASSERT_LT(shown.width() * shown.height() * 2, view.width() * view.height());
                // Both copies held the same picture when the effect was opened, so a difference
                // now would mean that the preview had written to the working copy.
                EXPECT_EQ(WorkingCopy(), copy(3)) << place << ": the preview ran on the copies";
                painted.emplace_back(shown, paint(shown));
            }
            Trigger("drawNow");
            EXPECT_TRUE(paint(painted.back().first) == painted.back().second) << "Draw now keeps the preview";
            // The call is copied out of the panel while it is open, since Apply closes it. It
            // carries the panel's own values into the direct engine.
            const EffectCall call = window->Panel()->Call();
            Click("apply");
            // The three places are painted again after the effect has run on the whole picture,
            // and must match what the partial previews showed there, although the view is now
            // scrolled to the last of them.
            for (const auto& [shown, image] : painted) EXPECT_TRUE(paint(shown) == image) << shown.x();
            // The direct engine is put back to the opened picture, all three copies, to match the
            // window, where Undo at the end of each round takes the effect back.
            direct->engine.EditStore() = opened;
            studio::Run(direct->engine, call);
            EXPECT_EQ(Store(), direct->engine.Store());
            Trigger("undo");
        }
    }
}

// Zoomed out far, every picture pixel counts: columns of black and white one pixel wide show
// as grey, where sampling a few of them would show stripes.
TEST_F(StudioWindowTest, AFarZoomShowsTheAverageOfThePixels) {
    OpenDrawn("stripes.png", QSize(4000, 600), QImage::Format_RGB32,
              [](int x, int) -> QRgb { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; });
    // Below a quarter, more than four columns fall on one view pixel. Their mean is near (0 + 255)
    // / 2 = 127.5, whereas picking a single column would give 0 or 255, far outside the tolerance
    // of 3.
    ASSERT_LT(window->Picture().Zoom(), 0.25);
    const QImage shown = window->Picture().grab().toImage();
    for (int x = 2; x < shown.width() - 2; ++x) EXPECT_NEAR(qRed(shown.pixel(x, shown.height() / 2)), 128, 3) << x;
}

TEST_F(StudioWindowTest, CompareShowsThePictureBeforeTheEffectLeftOfTheMiddle) {
    // At 1:1 a point in the view is the same point in the picture, and the middle is at x = 238:
    // the points at 20 and 200 must show the photograph, those at 300 and 450 its inverse.
    ASSERT_EQ(window->Picture().Zoom(), 1.0);
    const QImage photo = window->Picture().grab().toImage();
    Trigger("palette.invert");
    QAction* compare = window->findChild<QAction*>("compare");
    ASSERT_TRUE(compare->isEnabled());
    compare->trigger();
    const QImage split = window->Picture().grab().toImage();
    for (const QPoint at : {QPoint(20, 300), QPoint(200, 40)}) EXPECT_EQ(split.pixel(at), photo.pixel(at));
    for (const QPoint at : {QPoint(300, 300), QPoint(450, 600)})
        EXPECT_EQ(split.pixel(at) & 0xFFFFFF, ~photo.pixel(at) & 0xFFFFFF);
    Click("apply");
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_FALSE(window->Picture().ShowsBefore());
}

// A picture with transparency: shown over a checkerboard, its alpha moves with its pixels, goes
// back and forth with the history, and is kept by a format that holds it.
TEST_F(StudioWindowTest, TransparencyShowsOnACheckerboardAndStaysWithItsPixels) {
    // Red and opaque in a block left of the middle, blue and transparent elsewhere.
    const QString path = OpenDrawn("clear.png", QSize(60, 40), QImage::Format_ARGB32, [](int x, int y) -> QRgb {
        // The block is 20 x 30, so 600 pixels are opaque. The clear ones are blue underneath,
        // which lets the test notice their hidden colour if it ever shows.
        return x >= 10 && x < 30 && y >= 5 && y < 35 ? 0xFFFF0000u : 0x000000FFu;
    });
    const QImage rgba(path);
    TempFolder folder;
    ASSERT_EQ(window->Picture().Zoom(), 1.0);
    const QImage shown = window->Picture().grab().toImage();
    EXPECT_EQ(shown.pixel(20, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE((shown.pixel(45, 20) & 0xFFFFFF) == 0xCCCCCC || (shown.pixel(45, 20) & 0xFFFFFF) == 0x999999);
    // Eight pixels further on, the checkerboard must have changed to its other grey.
    EXPECT_NE(shown.pixel(45, 20), shown.pixel(45 + 8, 20));  // squares, not one grey

    // Every saved pixel: red is opaque; blue, and what the turn brought in from outside, clear.
    auto check = [&](const QString& file, const char* what) {
        const QImage saved(file);
        ASSERT_EQ(saved.size(), QSize(60, 40)) << what;
        ASSERT_TRUE(saved.hasAlphaChannel()) << what;
        int opaque = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const QRgb pixel = saved.pixel(x, y);
                const bool red = (pixel & 0xFFFFFF) == 0xFF0000;
                // Colour and alpha must agree at every pixel. If the turn moved the colours but
                // not the alpha, red would show up clear or blue opaque along the sides of the
                // block.
                EXPECT_EQ(qAlpha(pixel), red ? 255 : 0) << what << " at " << x << ", " << y;
                opaque += red;
            }
        // Of the 600 opaque pixels most remain after the turn. The count keeps an entirely clear
        // picture from passing, which the check for each pixel alone would accept.
        EXPECT_GT(opaque, 400) << what;
    };
    Trigger("rotation.rotate");
    InPanel<QSpinBox>("angle").setValue(35);
    Click("apply");
    ASSERT_TRUE(window->SaveTo(QString::fromStdString(folder.File("turned.png"))));
    check(QString::fromStdString(folder.File("turned.png")), "turned");
    Trigger("undo");
    ASSERT_TRUE(window->SaveTo(QString::fromStdString(folder.File("back.png"))));
    // QImage compares the pixels with their alpha, so Undo has to bring back the transparency too.
    // Both sides are in the same format, as images of different formats do not compare equal.
    EXPECT_EQ(QImage(QString::fromStdString(folder.File("back.png"))), rgba.convertToFormat(QImage::Format_ARGB32));
    Trigger("redo");
    ASSERT_TRUE(window->SaveTo(QString::fromStdString(folder.File("again.png"))));
    EXPECT_EQ(QImage(QString::fromStdString(folder.File("again.png"))), QImage(QString::fromStdString(folder.File("turned.png"))));

    // A format without alpha: over the background colour, as the viewer would show it.
    window->SetQualityQuestion([](int) { return 100; });
    ASSERT_TRUE(window->SaveTo(QString::fromStdString(folder.File("flat.bmp"))));
    const QImage flat(QString::fromStdString(folder.File("flat.bmp")));
    // The corner is clear with blue beneath it, so it must come out as the background grey and not
    // as blue.
    EXPECT_EQ(flat.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);
}

// The history's budget: the oldest steps go, and the status bar says so.
TEST(StudioWindowBudget, DropsTheOldestStepsAndSaysSo) {
    rt::HeadlessHost host;
    host.loadPicture = rt::LoadPictureFile;
    rt::ScopedHost scope(host);
    rt::ScriptedDialogs dialogs;
    rt::ScopedDialogs dialogScope(dialogs);
    // The photograph has 476 x 650 = 309,400 pixels, so 1,048,576 bytes leave about 3.4 bytes a
    // pixel for the whole history.
    StudioWindow window(QString(), 1 << 20);  // about two steps that change every pixel of the photograph
    for (const char* step : {"pixel.blur", "palette.noise", "pixel.relief", "palette.invert"}) {
        window.findChild<QAction*>(step)->trigger();
        QTest::mouseClick(window.Panel()->findChild<QAbstractButton*>("apply"), Qt::LeftButton);
    }
    EXPECT_GT(window.History().Dropped(), 0u);
    // Steps are dropped until the rest fits the budget, and the newest must survive: Invert is
    // still the last name.
    EXPECT_LE(window.History().Bytes(), window.History().Budget());
    EXPECT_EQ(window.History().Names().back(), "Invert");
    EXPECT_EQ(window.findChild<QLabel*>("history")->text(),
              QString("%1 oldest steps dropped to stay within 1 MB").arg(window.History().Dropped()));
    window.SetSaveQuestion([] { return QMessageBox::Discard; });
}

// On a 24-bit screen the binding fails: every command then shows the engine's guard message or
// the error in a box, and nothing escapes into the event loop.
TEST(StudioWindowUnbound, EveryCommandReportsInsteadOfFailing) {
    rt::HeadlessHost host;
    // The depth has to be set before the window is built, because binding happens in its
    // constructor: the refusal is already among the messages on the next lines.
    host.screen.bitsPerPixel = 24;
    rt::ScopedHost scope(host);
    rt::ScriptedDialogs dialogs;
    rt::ScopedDialogs dialogScope(dialogs);
    StudioWindow window;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Not 16 or 24-bit color setting");
    EXPECT_EQ(window.findChild<QLabel*>("pictureSize")->text(), "no picture");
    EXPECT_FALSE(window.findChild<QAction*>("undo")->isEnabled());
    for (const char* action : {"palette.invert", "rotation.rotate", "reset", "drawNow", "autoDraw",
                               "lens", "open", "save", "saveBmp"}) {
        // The count is taken anew for each command, so messages from the commands before it cannot
        // make a silent one pass.
        const std::size_t before = host.messages.size();
        window.findChild<QAction*>(action)->trigger();
        EXPECT_GT(host.messages.size(), before) << action;
    }
    // The lens did not start, so its menu item must not be left looking switched on.
    EXPECT_FALSE(window.findChild<QAction*>("lens")->isChecked());
    window.SetSaveQuestion([] { return QMessageBox::Discard; });
}

}  // namespace
}  // namespace scintara::studio
