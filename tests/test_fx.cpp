// scintara-fx end to end: a small PPM in, the dump and the output checked byte for byte, and
// the exit statuses and messages of the command-line contract.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fx_fixture.h"
#include "kernels/modes.h"

namespace scintara::testing {
namespace {

namespace fs = std::filesystem;

// Copy bytes of the fixture: bottom row first, blue, green, red, spare.
const std::string kCopy("\x09\x08\x07\x00\x0c\x0b\x0a\x00\x03\x02\x01\x00\x06\x05\x04\x00", 16);

// The three copies start out equal, so an undo leaves the store as three times kCopy, 48 bytes.
// The picture file holds the same pixels top row first as red, green, blue, which is why the tail
// runs 1 to 12 while kCopy opens with 9, 8, 7 and a spare byte.
TEST_F(Fx, DumpHoldsThreeCopiesAndOutputShowsTheLastDraw) {
    const FxResult r = RunFx("--dump-store store.bin in.ppm out.ppm UndoLast");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Read("store.bin"), kCopy + kCopy + kCopy);
    // Comparing just the last 12 bytes (2 x 2 pixels of 3 bytes) leaves the header's exact layout
    // out of the test.
    EXPECT_EQ(Read("out.ppm").substr(Read("out.ppm").size() - 12),
              std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12));
}

TEST_F(Fx, ScriptSkipsCommentsAndBlankLines) {
    // The indented ResetPic must be accepted too. None of the three statements alters a pixel, so
    // the dump still equals the fresh store.
    Write("s.txt", "# a comment\n\nAutoDraw=false\n  ResetPic\nAutoDraw=1\n");
    const FxResult r = RunFx("--script s.txt --dump-store store.bin --no-output in.ppm");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read("store.bin"), kCopy + kCopy + kCopy);
    // With --no-output there must be no stray file named "-" either.
    EXPECT_FALSE(fs::exists(Path("-")));
}

TEST_F(Fx, StatementsThatDoNotParseRunNothing) {
    // Each entry breaks a different rule: unknown name, argument where none is taken, missing
    // argument or value, wrong control name, unclosed string, too many arguments, misspelt
    // boolean.
    for (const char* statement : {"Bogus", "UndoLast(1)", "ASM_PalEffects()", "AutoDraw=",
                                  "PictureBox=Picture2", "ASM_PalEffects(1, \"x)",
                                  "ASM_PalEffects(1,2,3,4)", "AutoDraw=flase", "ASM_Rotate(flase)"}) {
        // ResetPic is valid and comes first, so the bad statement has to be reported as number 2.
        // The absent dump and output show that parsing of all statements ends before the first one
        // runs. The single quotes keep the shell from touching parentheses and double quotes.
        const FxResult r = RunFx("--dump-store store.bin in.ppm out.bmp ResetPic '" +
                            std::string(statement) + "'");
        EXPECT_EQ(r.status, 1) << statement;
        EXPECT_NE(r.err.find("statement 2"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(Path("store.bin"))) << statement;
        EXPECT_FALSE(fs::exists(Path("out.bmp"))) << statement;
    }
}

// A mode name, in any case and spelling, gives the very bytes of its number.
TEST_F(Fx, ModeNamesGiveTheDumpsOfTheirNumbers) {
    std::string pixels;
    // Apart from the dark first pixel the bytes are spread widely: 37 is odd, so the 45 values are
    // all different, for example i = 7 gives 259 % 256 = 3. Every row below needs a picture its
    // effect really changes.
    for (int i = 0; i < 48; ++i) pixels += static_cast<char>(i < 3 ? 10 : i * 37 % 256);  // one dark pixel
    Write("var.ppm", "P6\n4 4\n255\n" + pixels);
    const struct {
        const char* byName;
        const char* byNumber;
    } rows[] = {
        {"ASM_PalEffects(Invert)", "ASM_PalEffects(11)"},
        {"asm_paleffects(CRUSH_BLACKS)", "ASM_PalEffects(13)"},
        {"ASM_PalEffects(add-red, 40)", "ASM_PalEffects(0, 40)"},
        {"ASM_IncrementalPalEffects(Noise, 2)", "ASM_IncrementalPalEffects(10, 2)"},
        {"ASM_PixelEffects(EdgeDetect,, 5)", "ASM_PixelEffects(1,, 5)"},
        {"ASM_ColorXEffects(glow_lens, 0, 1, 1, 1)", "ASM_ColorXEffects(9, 0, 1, 1, 1)"},
    };
    for (const auto& row : rows) {
        // ASSERT rather than EXPECT, because the dumps are overwritten row by row: after a failed
        // run the comparisons below could read the files of the row before.
        ASSERT_EQ(RunFx(std::string("--dump-store name.bin --no-output var.ppm '") + row.byName + "'").status, 0) << row.byName;
        ASSERT_EQ(RunFx(std::string("--dump-store number.bin --no-output var.ppm '") + row.byNumber + "'").status, 0);
        ASSERT_EQ(RunFx("--dump-store unchanged.bin --no-output var.ppm").status, 0);
        EXPECT_EQ(Read("name.bin"), Read("number.bin")) << row.byName;
        // Equal dumps alone would also come from two runs that did nothing, so the effect must
        // differ from a run without statements.
        EXPECT_NE(Read("name.bin"), Read("unchanged.bin")) << row.byName << " changed nothing";
    }
}

TEST_F(Fx, ListsEveryStatementAndModeOrOneFamily) {
    ASSERT_EQ(RunFx("--list").status, 0);
    const std::string all = Read("out.txt");
    for (const char* part : {"ASM_Rotate(Angle", "clockwise", "SourcePic: flag, default true",
                             "1 horizontal, 2 vertical, 4 diagonal", "11  invert", "9  glow_lens",
                             "5  swirl", "UndoLastDontDraw", "magnifier:"})
        EXPECT_NE(all.find(part), std::string::npos) << part;
    ASSERT_EQ(RunFx("--list PALETTE").status, 0);
    const std::string palette = Read("out.txt");
    EXPECT_EQ(palette.rfind("palette:\n", 0), 0u) << palette;
    EXPECT_NE(palette.find("19  two_tone"), std::string::npos);
    EXPECT_EQ(palette.find("glow_lens"), std::string::npos);
    EXPECT_EQ(palette.find("ASM_Rotate"), std::string::npos);
    const FxResult typo = RunFx("--list palete");
    EXPECT_EQ(typo.status, 1);
    EXPECT_NE(typo.err.find("did you mean palette?"), std::string::npos) << typo.err;
}

// Warnings go to stderr with their prefix, one line each, leave the exit status and the
// bytes alone, and --quiet silences them.
TEST_F(Fx, WarningsChangeNeitherStatusNorResult) {
    const FxResult r = RunFx("--dump-store warned.bin in.ppm out.bmp 'ASM_PalEffects(99)' 'ASM_PixelEffects(0, 3)'");
    EXPECT_EQ(r.status, 0);
    // The whole text is compared, so one extra line fails. The upper bound comes from the mode
    // table, so new palette modes need no edit here as long as 99 stays outside it.
    EXPECT_EQ(r.err,
              "scintara-fx: warning: statement 1 (ASM_PalEffects(99)): mode 99 is outside the palette "
              "modes 0.." + std::to_string(kPaletteModeInfo.size() - 1) + " and does nothing (--list palette)\n"
              "scintara-fx: warning: statement 2 (ASM_PixelEffects(0, 3)): the blur's Amount 3 is none "
              "of its directions 1 (horizontal), 2 (vertical), 4 (diagonal), 8 (all eight) and blurs "
              "nothing\n");
    // Amount 3 is not read as 1 + 2, horizontal and vertical together; like mode 99 it leaves the
    // store as it was.
    EXPECT_EQ(Read("warned.bin"), kCopy + kCopy + kCopy);
    const FxResult q = RunFx("--quiet in.ppm out.bmp 'ASM_PalEffects(99)'");
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.err, "");
    // The string argument parses but fails when run, so the status is 3. The warning for statement
    // 1 must still come first on stderr.
    const FxResult e = RunFx("in.ppm out.bmp 'ASM_PalEffects(99)' 'ASM_PalEffects(\"x\")'");
    EXPECT_EQ(e.status, 3);
    EXPECT_EQ(e.err.rfind("scintara-fx: warning: statement 1", 0), 0u) << e.err;
}

TEST_F(Fx, VersionAndBashCompletionOfOptionsStatementsAndModes) {
    ASSERT_EQ(RunFx("--version").status, 0);
    EXPECT_EQ(Read("out.txt").rfind("scintara-fx ", 0), 0u);
    ASSERT_EQ(RunFx("--bash-completion > fx.bash").status, 0);
    const struct {
        const char* line;  // the command line up to the cursor
        const char* cur;   // the word bash completes
        const char* prev;
        const char* replies;
    } rows[] = {
        {"scintara-fx --scri", "--scri", "scintara-fx", "--script"},
        {"scintara-fx --list pa", "pa", "--list", "palette"},
        {"scintara-fx --format p", "p", "--format", "png ppm pgm pbm"},
        {"scintara-fx in.ppm out.bmp ASM_Pal", "ASM_Pal", "out.bmp", "ASM_PalEffects("},
        {"scintara-fx in.ppm out.bmp Undo", "Undo", "out.bmp", "UndoLast UndoLastDontDraw"},
        {"scintara-fx in.ppm out.bmp 'asm_paleffects(in", "in", "(", "invert"},
        {"scintara-fx in.ppm out.bmp ASM_PalEffects(crush", "ASM_PalEffects(crush", "out.bmp",
         "ASM_PalEffects(crush_blacks ASM_PalEffects(crush_whites"},
        {"scintara-fx in.ppm out.bmp ASM_PixelEffects(b", "b", "(", "blur"},
        {"scintara-fx in.ppm out.bmp ASM_Rotate(3", "3", "(", ""},
        // Operation words, unquoted: a ':' follows those that need a value.
        {"scintara-fx in.ppm out.bmp inv", "inv", "out.bmp", "invert"},
        {"scintara-fx in.ppm out.bmp rot", "rot", "out.bmp", "rotate:"},
        {"scintara-fx in.ppm out.bmp glow", "glow", "out.bmp", "glow_lens:"},
        {"scintara-fx in.ppm out.bmp invert bl", "bl", "invert", "black_to_white black_only blur"},
        // Keys after a word's ':' or ',', past the values given by position or by name; bash
        // splits the word at ':' and '=', or may not.
        {"scintara-fx in.ppm out.bmp rotate:30,", "30,", ":",
         "30,antialias= 30,source_pic= 30,outside= 30,centerX= 30,centerY="},
        {"scintara-fx in.ppm out.bmp rotate:30,outside=red,cen", "red,cen", "=", "red,centerX= red,centerY="},
        {"scintara-fx in.ppm out.bmp glow_lens:", ":", "glow_lens", ":colour= :amount= :centerX= :centerY="},
        {"scintara-fx in.ppm out.bmp blur:8,c", "blur:8,c", "out.bmp", "blur:8,colour="},
        {"scintara-fx in.ppm out.bmp rotate:30,antialias=t", "t", "=", ""},
    };
    for (const auto& row : rows) {
        const std::string script = std::string("source fx.bash; COMP_LINE=\"") + row.line +
                                   "\"; COMP_POINT=${#COMP_LINE}; _scintara_fx scintara-fx '" + row.cur +
                                   "' '" + row.prev + "'; echo \"${COMPREPLY[*]}\"";
        Write("complete.sh", script);
        ASSERT_EQ(RunShell("bash complete.sh").status, 0) << row.line;
        EXPECT_EQ(Read("out.txt"), std::string(row.replies) + "\n") << row.line;
    }
}

// The manual pages and the completion are made at build time and installed where man and
// bash look for them.
TEST_F(Fx, ManualPagesAndCompletionInstall) {
#ifndef SCINTARA_BINARY_DIR
    GTEST_SKIP() << "built without help2man";
#else
    // The relative prefix puts the installed tree inside the test's folder, where the checks below
    // look for it. Installing copies what the build has already made.
    ASSERT_EQ(RunShell("cmake --install '" SCINTARA_BINARY_DIR "' --prefix inst").status, 0) << Read("out.txt");
    std::ifstream page(Path("inst/share/man/man1/scintara-fx.1"));
    const std::string text{std::istreambuf_iterator<char>(page), {}};
    // Manual page source writes a hyphen as a backslash and a hyphen, hence the doubled escapes in
    // the option names.
    for (const char* part : {".TH SCINTARA-FX \"1\"", "\\-\\-dump\\-store", "\\-\\-list", "ASM_Rotate"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_TRUE(fs::exists(Path("inst/share/bash-completion/completions/scintara-fx")));
    // The second program's page is required only when the build tree has an app folder.
    if (fs::exists(SCINTARA_BINARY_DIR "/app")) {
        EXPECT_TRUE(fs::exists(Path("inst/share/man/man1/scintara.1")));
    }
#endif
}

// A NUL byte and a huge statement are quoted as a short readable prefix, once.
TEST_F(Fx, BadStatementsAreQuotedReadablyAndBriefly) {
    // The length is given because a plain C string would end at the NUL. It counts 18 bytes for
    // the first line and 19 for the second, 37 in all, so it must change along with the text.
    Write("nul.txt", std::string("ASM_PalEffects(1)\nASM_Pal\0Effects(2)\n", 37));
    const FxResult n = RunFx("--script nul.txt in.ppm out.bmp");
    EXPECT_EQ(n.status, 1);
    EXPECT_EQ(n.err, "scintara-fx: statement 2 (ASM_Pal\\x00Effects(2)): bad statement name "
                     "'ASM_Pal\\x00Effects'\n");
    // The name and parenthesis take 15 bytes, the digits 1048576 and "x)" 2, which makes the
    // 1048593 quoted below; the newline is not counted. The x keeps the argument from being a
    // number.
    Write("huge.txt", "ASM_PalEffects(" + std::string(1 << 20, '7') + "x)\n");
    const FxResult h = RunFx("--script huge.txt in.ppm out.bmp");
    EXPECT_EQ(h.status, 1);
    EXPECT_LT(h.err.size(), 400u);
    EXPECT_NE(h.err.find("statement 1 (ASM_PalEffects(777"), std::string::npos) << h.err;
    EXPECT_NE(h.err.find("... (1048593 bytes)"), std::string::npos) << h.err;
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
}

TEST_F(Fx, EngineErrorStopsLaterStatementsAndSkipsTheOutput) {
    const FxResult r = RunFx("--dump-store store.bin in.ppm out.bmp 'ASM_PalEffects(\"abc\")' Bogus2");
    EXPECT_EQ(r.status, 1);  // the unknown statement is found before anything runs
    const FxResult e = RunFx("--dump-store store.bin in.ppm out.bmp 'ASM_PalEffects(\"abc\")' UndoLast");
    EXPECT_EQ(e.status, 3);
    EXPECT_NE(e.err.find("statement 1"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("Type mismatch"), std::string::npos) << e.err;
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
    // After an engine error the dump is still written, with all three copies of 16 bytes, while
    // the output picture is not.
    EXPECT_EQ(Read("store.bin").size(), 48u);
    // 40000 is well formed, so it passes parsing and fails when the statement runs: status 3
    // rather than 1.
    const FxResult o = RunFx("--no-output in.ppm 'ASM_PalEffects(1, 40000)'");
    EXPECT_EQ(o.status, 3);
    EXPECT_NE(o.err.find("Overflow"), std::string::npos) << o.err;
}

// The dump replaces the old one only once it is whole: a write cut short by a file-size limit
// (512 bytes here; the store is 4800) or a full device is exit 1 and leaves the old dump.
TEST_F(Fx, DumpThatCannotBeWrittenKeepsTheOldDump) {
    Write("big.ppm", "P6\n20 20\n255\n" + std::string(1200, '\x40'));
    Write("store.bin", std::string(40, 'o'));
    // Ignoring XFSZ, which the program inherits from the shell, turns the oversized write into an
    // ordinary error instead of a signal that kills it. Trap, limit and program must share one
    // shell for this to work.
    const FxResult r = RunShell("trap '' XFSZ; ulimit -f 1; '" SCINTARA_FX_PATH
                                "' --dump-store store.bin --no-output big.ppm UndoLast");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write store.bin"), std::string::npos) << r.err;
    EXPECT_EQ(Read("store.bin"), std::string(40, 'o'));
    // The count covers everything in the folder, so a test that writes one more file before this
    // point must raise it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 5)
        << "a temporary file was left behind";
    // Moving a finished dump over the link's own name would turn the link into a plain file. The
    // link must survive and store.bin, its target, must receive the 4800 bytes.
    fs::create_symlink("store.bin", Path("link.bin"));
    EXPECT_EQ(RunFx("--dump-store link.bin --no-output big.ppm UndoLast").status, 0);
    EXPECT_TRUE(fs::is_symlink(Path("link.bin")));
    EXPECT_EQ(Read("store.bin").size(), 4800u);
    // On systems that have this device every write to it fails as if the disk were full.
    if (fs::exists("/dev/full")) {
        const FxResult full = RunFx("--dump-store /dev/full --no-output big.ppm UndoLast");
        EXPECT_EQ(full.status, 1) << full.err;
    }
}

TEST_F(Fx, MessagesPrintWithCaptionAndBindingFailuresLeaveAnEmptyStore) {
    // At depth 24 the binding fails with the first message, and UndoLast then finds no picturebox
    // and gives the second. Both are messages rather than errors, so the status stays 0.
    const FxResult r = RunFx("--screen-depth 24 --dump-store store.bin --no-output in.ppm UndoLast");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "[clsASM] Not 16 or 24-bit color setting\n"
              "[clsASM] You must assign a picturebox to the class first!\n");
    // Existence is checked separately because the next line compares only contents, and those are
    // empty.
    EXPECT_TRUE(fs::exists(Path("store.bin")));
    EXPECT_EQ(Read("store.bin"), "");
}

TEST_F(Fx, UsageErrorsAndUnreadableInput) {
    EXPECT_EQ(RunFx("").status, 1);
    EXPECT_EQ(RunFx("in.ppm").status, 1);
    EXPECT_EQ(RunFx("--twips-per-pixel 0 --no-output in.ppm").status, 1);
    EXPECT_EQ(RunFx("--back-color redd --no-output in.ppm").status, 1);
    const FxResult r = RunFx("--no-output nothere.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothere.png"), std::string::npos);
    const FxResult h = RunFx("--help");
    EXPECT_EQ(h.status, 0);
}

// Values that no conversion may see: each is refused as a usage error naming its option.
TEST_F(Fx, NumberOptionsOutsideTheirRangeAreUsageErrors) {
    for (const char* option :
         {"--screen-depth nan", "--screen-depth inf", "--screen-depth -inf", "--screen-depth 1e30",
          "--screen-depth 4294967312", "--screen-depth 32.5", "--screen-depth 0", "--back-color nan",
          "--back-color 1e300", "--back-color -1", "--back-color 0x1000000", "--back-color 0.5",
          "--twips-per-pixel 1e-50", "--twips-per-pixel nan", "--twips-per-pixel inf",
          "--twips-per-pixel -1", "--twips-per-pixel 1e7", "--max-pixels 0", "--max-pixels 178956971",
          "--max-pixels 2.5"}) {
        const FxResult r = RunFx(std::string(option) + " in.ppm out.bmp");
        EXPECT_EQ(r.status, 1) << option;
        const std::string name = std::string(option).substr(0, std::string(option).find(' '));
        EXPECT_EQ(r.err.rfind("scintara-fx: " + name + " needs ", 0), 0u) << option << ": " << r.err;
        EXPECT_FALSE(fs::exists(Path("out.bmp"))) << option;
    }
    EXPECT_EQ(RunFx("--screen-depth 16 --back-color 0xFFFFFF --twips-per-pixel 1e-30 --max-pixels 4 in.ppm out.bmp").status, 0);
}

// The threads an effect splits over change no byte; counts outside 1..4096 are usage errors.
TEST_F(Fx, ThreadCountsGiveTheSameStore) {
    // Large enough that both effects split into several bands.
    std::string pixels(3 * 1200 * 900, '\0');
    // The pattern repeats after 251 bytes and a row has 3600, which is 14 repeats and 86 bytes, so
    // neighbouring rows differ and a row taken from the wrong place would show.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i * 131 % 251);
    Write("big.ppm", "P6\n1200 900\n255\n" + pixels);
    const std::string statements = " --no-output big.ppm \"ASM_PalEffects(6, 30)\" \"ASM_Rotate(30, true, false)\"";
    // The run with one thread is the reference for all the others.
    ASSERT_EQ(RunFx("--threads 1 --dump-store one.bin" + statements).status, 0);
    for (const char* threads : {"--threads 2", "--threads 3", "-j 5", "--threads 64"}) {
        const FxResult r = RunFx(std::string(threads) + " --dump-store many.bin" + statements);
        EXPECT_EQ(r.status, 0) << threads << ": " << r.err;
        EXPECT_EQ(Read("many.bin"), Read("one.bin")) << threads;
    }
    // Both spellings of the option must refuse zero, and signs, fractions and words get the same
    // message.
    for (const char* bad : {"--threads 0", "--threads -2", "--threads 1.5", "--threads many", "-j 0"}) {
        const FxResult r = RunFx(std::string(bad) + " --no-output big.ppm UndoLast");
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("needs a whole number"), std::string::npos) << bad << ": " << r.err;
    }
}

}  // namespace
}  // namespace scintara::testing

namespace scintara::testing {
namespace {

// A signal that lands while OUTPUT is being written ends the run as the signal does, and
// leaves neither OUTPUT nor a temporary beside it; a file-size limit reached while writing
// (SIGXFSZ) leaves no temporary either.
TEST_F(Fx, SignalWhileWritingLeavesNoTemporary) {
    const int side = 3000;  // a 27 MB BMP: the write takes long enough to be caught at it
    Write("big.ppm", "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n" +
                         std::string(static_cast<std::size_t>(side) * side * 3, '\x55'));
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const int raw = SignalWhileWriting({"big.ppm", "out.bmp"}, ".", signal, [&] { fs::remove(Path("out.bmp")); });
        ASSERT_NE(raw, -1) << signal << ": never caught writing";
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal) << signal << ": " << raw;
        EXPECT_EQ(TemporariesIn("."), std::vector<std::string>{}) << signal;
        EXPECT_FALSE(fs::exists(Path("out.bmp"))) << signal;
    }
    const FxResult limited = RunShell("ulimit -f 1000; '" SCINTARA_FX_PATH "' big.ppm out.bmp");
    EXPECT_EQ(limited.status, 128 + SIGXFSZ) << limited.err;
    EXPECT_EQ(TemporariesIn("."), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
}

// Operation words on the command line, unquoted and mixed with statements, give the store and
// the picture of the statements they stand for.
TEST_F(Fx, OperationWordsRunAsTheirStatements) {
    ASSERT_EQ(RunFx("--dump-store words.bin in.ppm words.png invert blur:8 'ASM_Rotate(30, true, false)' "
                    "magnify:2,antialias=true horizontal_lines:red,1").status, 0);
    ASSERT_EQ(RunFx("--dump-store calls.bin in.ppm calls.png 'ASM_PalEffects(11)' 'ASM_PixelEffects(0, 8)' "
                    "'ASM_Rotate(30, true, false)' 'ASM_Magnify(2,,, true)' 'ASM_ColorXEffects(1, 255, 1)'").status, 0);
    EXPECT_EQ(Read("words.bin"), Read("calls.bin"));
    EXPECT_EQ(Read("words.png"), Read("calls.png"));
    const FxResult misspelt = RunFx("in.ppm out.png invrt");
    EXPECT_EQ(misspelt.status, 1);
    EXPECT_EQ(misspelt.err, "scintara-fx: statement 1 (invrt): unknown statement 'invrt'; did you mean invert?\n");
}

}  // namespace
}  // namespace scintara::testing
