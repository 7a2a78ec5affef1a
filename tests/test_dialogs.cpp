// The engine's picture and colour dialogs, driven by scripted dialogs on the headless runtime
// with the real picture files.
#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/dialogs_p.h"
#include "runtime/qt/picture_files_p.h"
#include "tests/fixtures.h"
#include "tests/permission_override.h"
#include "tests/picture_file_fixtures.h"

namespace scintara::testing {
namespace {

using rt::MessageIcon;
using rt::RecordedMessage;

// Scripted answers stand in for the user: a test queues them, calls a dialog method of the engine,
// then checks the recorded requests, messages, pointer changes and stored pixels. A chosen picture
// file is loaded and bound again, a chosen save name is completed and handed to the host's
// savePicture, and a chosen colour is returned. Most tests build a new DialogEngine, so queues and
// records start empty. File tests work in temporary folders and compare contents afterwards.
constexpr int kWidth = 4, kHeight = 3;

std::uint32_t Checker(int x, int y) { return (x + y) % 2 ? 0x102030u : 0xF0E0D0u; }

// An engine bound to a 4 x 3 picture, with scripted dialogs and the real picture files.
struct DialogEngine : BoundEngine {
    // The base has already bound the engine when this body runs, so the real file functions serve
    // the later dialog calls.
    DialogEngine() : BoundEngine(kWidth, kHeight, Checker), dialogScope(dialogs) {
        host.loadPicture = rt::LoadPictureFile;
        host.savePicture = rt::SavePictureFile;
    }
    // Declared before dialogScope because members are built in this order and destroyed in
    // reverse: the scope refers to these dialogs and must end first.
    rt::ScriptedDialogs dialogs;
    rt::ScopedDialogs dialogScope;
    TempFolder folder;
};

// File errors carry the window's title, while the guard and binding errors are titled "clsASM".
const RecordedMessage kLoadError{"Error loading picture file", MessageIcon::Error, "Test window"};
const RecordedMessage kSaveError{"Error saving picture file", MessageIcon::Error, "Test window"};

TEST(Dialogs, WithoutControlShowTheGuardAndAskNothing) {
    rt::HeadlessHost host;
    rt::ScopedHost scope(host);
    rt::ScriptedDialogs dialogs;
    rt::ScopedDialogs dialogScope(dialogs);
    // This answer would be returned if the dialog were opened, so the 0 below shows that the guard
    // comes first.
    dialogs.colourAnswers.push_back({0x123456u, {}});
    clsASMpic engine;
    engine.dialogShowOpen();
    engine.dialogShowSave();
    EXPECT_EQ(engine.dialogChoseColor(), 0);
    const RecordedMessage guard{"You must assign a picturebox to the class first!",
                                MessageIcon::Information, "clsASM"};
    EXPECT_EQ(host.messages, (std::vector<RecordedMessage>{guard, guard, guard}));
    EXPECT_TRUE(dialogs.openRequests.empty());
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_TRUE(dialogs.offeredColours.empty());
}

TEST(Dialogs, CancelChangesNothingAndShowsNothing) {
    DialogEngine e;
    const std::vector<std::uint8_t> store = e.engine.Store();
    int saves = 0;
    e.host.savePicture = [&](const rt::Bitmap&, const std::string&) { ++saves; };
    // The cancelled answer brings an edited colour set along, so the last check can tell that it
    // was dropped. The open and save queues stay empty, which counts as cancelling.
    e.dialogs.colourAnswers.push_back({std::nullopt, rt::CustomColourSet{0xABCDEF}});
    e.engine.dialogShowOpen();
    e.engine.dialogShowSave();
    EXPECT_EQ(e.engine.dialogChoseColor(), -1);
    EXPECT_TRUE(e.host.messages.empty());
    EXPECT_EQ(e.engine.Store(), store);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(e.box.Visible());
    // The hourglass belongs to loading, so a cancelled dialog must not touch the pointer.
    EXPECT_TRUE(e.window.pointerHistory.empty());
    EXPECT_EQ(e.engine.CustomColours(), rt::CustomColourSet{});
}

TEST(Dialogs, FileDialogsGetTitleFiltersAndOwner) {
    const std::vector<rt::FileFilter> open{
        {"Pictures (*.bmp *.gif *.jpg *.wmf *.ico *.cur)", "*.bmp;*.gif;*.jpg;*.ico;*.cur"},
        {"All Files (*.*)", "*.*"}};
    const std::vector<rt::FileFilter> save{{"Pictures (*.bmp)", "*.bmp"}};
    DialogEngine e;
    const std::uintptr_t owner = e.window.Handle();
    e.engine.dialogShowOpen();
    e.engine.dialogShowOpen("Pick a photo");
    e.engine.dialogShowSave();
    // Titles go through with their blanks, unlike the open path, which is trimmed.
    e.engine.dialogShowSave(" Keep it ");
    EXPECT_EQ(e.dialogs.openRequests,
              (std::vector<rt::FileDialogRequest>{{owner, "Load a Picture file", open},
                                                  {owner, "Pick a photo", open}}));
    EXPECT_EQ(e.dialogs.saveRequests,
              (std::vector<rt::FileDialogRequest>{{owner, "Save Picture file", save},
                                                  {owner, " Keep it ", save}}));
}

TEST(Dialogs, OpenRebindsToPictureOfAnotherSize) {
    DialogEngine e;
    const std::string path = e.folder.Write("six-by-five.bmp", EncodePattern(6, 5, "bmp"));
    e.dialogs.openAnswers.push_back("  " + path + "  ");
    // Taken after the first binding, so the difference counts just the refreshes of the open call.
    const int refreshes = e.window.refreshes;
    e.engine.dialogShowOpen();

    EXPECT_TRUE(e.host.messages.empty());
    EXPECT_EQ(e.window.pointerHistory, (std::vector<int>{rt::kHourglassPointer, rt::kDefaultPointer}));
    EXPECT_EQ(e.window.refreshes, refreshes + 1);
    EXPECT_TRUE(e.box.Visible());
    ASSERT_EQ(e.engine.Width(), 6);
    ASSERT_EQ(e.engine.Height(), 5);
    // All three copies hold the new picture, bottom row first, bytes blue, green, red.
    std::vector<std::uint8_t> expected;
    for (int y = 4; y >= 0; --y)
        for (int x = 0; x < 6; ++x) {
            const std::uint32_t c = PatternColour(x, y);
            expected.insert(expected.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                             static_cast<std::uint8_t>(c >> 16), 0});
        }
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(e.Copy(n), expected) << "copy " << n;

    // Effects now run over the new size and draw all of it.
    e.engine.ASM_PalEffects(11);  // invert
    EXPECT_EQ(e.engine.Args().Width, 6);
    EXPECT_EQ(e.engine.Args().Height, 5);
    // Pixel (5, 4) lies outside the old 4 x 3 area, so it can be right only if the effect drew the
    // new size.
    EXPECT_EQ(e.Shown(5, 4), PatternColour(5, 4) ^ 0xFFFFFFu);
}

TEST(Dialogs, OpenFailureKeepsPreviousPictureAndNamesTheWindow) {
    const std::string bmp = EncodePattern(6, 5, "bmp");
    const std::string jpg = EncodePattern(30, 20, "jpg");
    const std::pair<const char*, std::string> files[] = {
        {"not-a-picture.bmp", "plain text, no picture"},
        {"truncated.jpg", jpg.substr(0, jpg.size() * 9 / 10)},
        {"truncated.bmp", bmp.substr(0, bmp.size() - 7)},
        {"zero-bytes.bmp", ""},
    };
    std::vector<std::string> answers;
    TempFolder folder;
    for (const auto& [name, bytes] : files) answers.push_back(folder.Write(name, bytes));
    answers.push_back(folder.File("missing.bmp"));
    answers.push_back(std::string(254, 'a'));  // fills the file buffer: no terminator left
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer.substr(0, 80));
        DialogEngine e;
        const std::vector<std::uint8_t> store = e.engine.Store();
        e.dialogs.openAnswers.push_back(answer);
        e.engine.dialogShowOpen();
        EXPECT_EQ(e.host.messages, std::vector<RecordedMessage>{kLoadError});
        EXPECT_TRUE(e.box.Visible());
        EXPECT_EQ(e.engine.PictureBox(), &e.box);
        EXPECT_EQ(e.engine.Store(), store);
        EXPECT_EQ(e.box.Image().Width(), kWidth);
        // An effect after the failure proves that the engine is still bound and draws: pixel (1,
        // 0) is 0x102030 and becomes 0xEFDFCF.
        e.engine.ASM_PalEffects(11);  // invert
        EXPECT_EQ(e.engine.Args().Width, kWidth);
        EXPECT_EQ(e.Shown(1, 0), Checker(1, 0) ^ 0xFFFFFFu);
    }
}

// When the new picture cannot be bound the engine reports it and ends unbound; the window
// still gets its refresh and its default pointer back, and the control is shown.
TEST(Dialogs, OpenWithFailedRebindingRestoresPointer) {
    DialogEngine e;
    e.dialogs.openAnswers.push_back(e.folder.Write("a.png", EncodePattern(6, 5, "png")));
    // Changed after the first binding has succeeded, so the file itself loads and the depth check
    // of the second binding is what fails.
    e.host.screen.bitsPerPixel = 24;
    e.engine.dialogShowOpen();
    EXPECT_EQ(e.host.messages, (std::vector<RecordedMessage>{
                                   {"Not 16 or 24-bit color setting", MessageIcon::Error, "clsASM"}}));
    EXPECT_EQ(e.engine.PictureBox(), nullptr);
    EXPECT_EQ(e.window.pointerHistory, (std::vector<int>{rt::kHourglassPointer, rt::kDefaultPointer}));
    EXPECT_TRUE(e.box.Visible());
}

TEST(Dialogs, SaveNameRules) {
    // The longest name that leaves room for the terminator. The extension is added beyond that
    // limit, giving a path of 257 characters.
    const std::string long253(253, 'n');
    // A name already ending in .bmp, in either case, is kept as it is, leading blanks included.
    // Otherwise it is trimmed and extended: "pic.bmp " ends in a blank, so it becomes "pic.bmp"
    // and then "pic.bmp.bmp". A null character ends the name.
    const std::pair<std::string, std::string> rows[] = {
        {"pic", "pic.bmp"},
        {"pic.bmp", "pic.bmp"},
        {"pic.BMP", "pic.BMP"},
        {"pic.Bmp", "pic.Bmp"},
        {"pic.jpg", "pic.jpg.bmp"},
        {"  pic  ", "pic.bmp"},
        {"  pic.bmp", "  pic.bmp"},
        {"pic.bmp ", "pic.bmp.bmp"},
        {"bmp", "bmp.bmp"},
        {".bmp", ".bmp"},
        {std::string("pic\0tail", 8), "pic.bmp"},
        {long253, long253 + ".bmp"},
    };
    for (const auto& [chosen, saved] : rows) {
        DialogEngine e;
        std::vector<std::string> paths;
        e.host.savePicture = [&](const rt::Bitmap& image, const std::string& path) {
            // Comparing addresses shows that the control's own image is passed, not a copy.
            EXPECT_EQ(&image, &e.box.Image());
            paths.push_back(path);
        };
        e.dialogs.saveAnswers.push_back(chosen);
        e.engine.dialogShowSave();
        // Comparing the whole list also catches a second save for one dialog.
        EXPECT_EQ(paths, std::vector<std::string>{saved}) << chosen;
        EXPECT_TRUE(e.host.messages.empty()) << chosen;
    }
}

TEST(Dialogs, SaveNameFillingTheBufferFails) {
    DialogEngine e;
    int saves = 0;
    e.host.savePicture = [&](const rt::Bitmap&, const std::string&) { ++saves; };
    // One character more than the longest accepted name. The save must stop before savePicture,
    // since a cut-off name could hit another file.
    e.dialogs.saveAnswers.push_back(std::string(254, 'n'));
    e.engine.dialogShowSave();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(e.host.messages, std::vector<RecordedMessage>{kSaveError});
}

TEST(Dialogs, SaveWritesWhatTheControlShows) {
    DialogEngine e;
    const std::string path = e.folder.File("shown");
    e.dialogs.saveAnswers.push_back(path);
    e.engine.dialogShowSave();
    ASSERT_TRUE(e.host.messages.empty());
    // Read back without the engine, from the name with the extension that the save added.
    const rt::Picture saved = rt::LoadPictureFile(path + ".bmp");
    ASSERT_EQ(saved.width, kWidth);
    ASSERT_EQ(saved.height, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(saved.pixels[static_cast<std::size_t>(y) * kWidth + x] & 0xFFFFFF, Checker(x, y));
}

TEST(Dialogs, SaveIntoReadOnlyFolderKeepsOldFile) {
    DialogEngine e;
    // Must be written before the permissions change, because the folder then accepts no new file.
    const std::string path = e.folder.Write("old.bmp", "the previous file");
    // Without write permission no entry can be created, renamed or removed, yet the old file stays
    // readable for the final check.
    std::filesystem::permissions(e.folder.Path(), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
    e.dialogs.saveAnswers.push_back(path);
    {
        WithoutPermissionOverride asAnyUser;  // root too is refused the read-only folder
        ASSERT_TRUE(asAnyUser.Active());
        e.engine.dialogShowSave();
    }
    EXPECT_EQ(e.host.messages, std::vector<RecordedMessage>{kSaveError});
    EXPECT_EQ(ReadBytes(path), "the previous file");
}

// A chosen name that is a folder is refused, and the folder stays; a FIFO gets the picture.
TEST(Dialogs, SaveNeverReplacesAFolderOrAFifo) {
    DialogEngine e;
    const std::string folder = e.folder.File("pictures.bmp");
    std::filesystem::create_directory(folder);
    e.dialogs.saveAnswers.push_back(folder);
    e.engine.dialogShowSave();
    EXPECT_EQ(e.host.messages, std::vector<RecordedMessage>{kSaveError});
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    const std::string fifo = e.folder.File("pipe.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // The reader needs its own thread: opening a FIFO normally blocks until the other end is
    // opened too, so reading and saving in one thread would hang.
    std::thread reader([&] { received = ReadBytes(fifo); });
    e.dialogs.saveAnswers.push_back(fifo);
    e.engine.dialogShowSave();
    // Joining first makes sure that the text is complete and no longer being written when it is
    // checked.
    reader.join();
    // The one message is still that of the folder, so saving to the FIFO reported nothing.
    EXPECT_EQ(e.host.messages.size(), 1u);
    EXPECT_EQ(received.substr(0, 2), "BM");
    // Replacing the path with a finished file would leave a regular file here.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// The same guarantee where permissions do not stop the writer: the disk refuses part-way.
TEST(Dialogs, SaveFailingPartWayKeepsOldFile) {
    DialogEngine e;
    // At 15 twips per pixel this makes the control 64 x 64 pixels. Three bytes per pixel already
    // need 12288 bytes, far above the limit of 1000 set below, whereas a 4 x 3 picture could fit.
    e.box.Resize(64 * 15.0f, 64 * 15.0f);
    const std::string path = e.folder.Write("old.bmp", "the previous file");
    e.dialogs.saveAnswers.push_back(path);
    {
        // The limit ends with this block, before the results are checked.
        FileSizeLimit limit(1000);
        e.engine.dialogShowSave();
    }
    EXPECT_EQ(e.host.messages, std::vector<RecordedMessage>{kSaveError});
    EXPECT_EQ(ReadBytes(path), "the previous file");
}

TEST(Dialogs, CustomColoursSurviveOnlyAConfirmedDialog) {
    DialogEngine e;
    EXPECT_EQ(e.engine.CustomColours(), rt::CustomColourSet{});
    rt::CustomColourSet first{};
    // Each slot gets its own value, such as 0x00010203 in slot 0 and 0x00020406 in slot 1, so
    // swapped or shifted slots would show.
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = 0x00010203u * static_cast<std::uint32_t>(i + 1);
    rt::CustomColourSet edited = first;
    edited[3] = 0x00FFFFFF;
    // Answers are used in order: confirmed with the first set, cancelled with an edited set, then
    // confirmed with black.
    e.dialogs.colourAnswers = {{0x00123456u, first}, {std::nullopt, edited}, {0x00000000u, {}}};

    EXPECT_EQ(e.engine.dialogChoseColor(), 0x00123456);
    EXPECT_EQ(e.engine.CustomColours(), first);
    EXPECT_EQ(e.engine.dialogChoseColor(), -1);
    EXPECT_EQ(e.engine.CustomColours(), first);
    EXPECT_EQ(e.engine.dialogChoseColor(), 0);  // pure black: the same value as no control
    // The third dialog is offered the first set again, so the edit from the cancelled one did not
    // leak into it.
    EXPECT_EQ(e.dialogs.offeredColours, (std::vector<rt::CustomColourSet>{{}, first, first}));

    clsASMpic fresh;
    EXPECT_EQ(fresh.CustomColours(), rt::CustomColourSet{});
}

}  // namespace
}  // namespace scintara::testing
