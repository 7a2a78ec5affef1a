// scintara-fx's pictures in and out: the output format by extension or --format, JPEG quality
// and PNG level, standard input and output, --no-output, and EXIF orientation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "fx_fixture.h"
#include "picture_file_fixtures.h"

namespace scintara::testing {
namespace {

namespace fs = std::filesystem;

// Runs the command-line program on small pictures and judges it by exit status, standard error and
// the bytes it leaves behind. RunFx takes the program's arguments, while RunShell takes a whole
// shell command, so a test can set up pipes, redirections and limits. Standard output is read back
// from out.txt, which the next run replaces, so it has to be read before that run. Files stay in
// place within a test, and later steps reuse what earlier ones wrote. StartsWith compares leading
// bytes, which is enough to tell the output formats apart by their signatures.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST_F(Fx, OutputFormatComesFromTheExtensionOrFormat) {
    const struct {
        const char* args;
        const char* file;
        // Held as std::string because the TIFF signature ends in a zero byte: the explicit length
        // 4 keeps it, where conversion from a plain literal would stop after three characters.
        std::string magic;
    } rows[] = {
        {"in.ppm out.png", "out.png", "\x89PNG"},
        {"in.ppm out.JPG", "out.JPG", "\xFF\xD8\xFF"},
        {"in.ppm out.tif", "out.tif", std::string("II*\0", 4)},
        {"in.ppm out.webp", "out.webp", "RIFF"},
        {"in.ppm out.bmp", "out.bmp", "BM"},
        {"in.ppm out.pgm", "out.pgm", "P5"},
        {"--format png in.ppm out.dat", "out.dat", "\x89PNG"},
        {"--format JPG in.ppm out.png", "out.png", "\xFF\xD8\xFF"},  // --format wins
        {"--format ppm in.ppm noext", "noext", "P6"},
    };
    // Each file is read straight after its run, since out.png is written by two rows, first as PNG
    // and later as JPEG.
    for (const auto& row : rows) {
        const FxResult r = RunFx(row.args);
        EXPECT_EQ(r.status, 0) << row.args << ": " << r.err;
        EXPECT_TRUE(StartsWith(Read(row.file), row.magic)) << row.args;
    }
}

TEST_F(Fx, UnknownOrUnwritableFormatIsRefusedBeforeAnythingRuns) {
    for (const char* args : {"in.ppm out.xyz", "in.ppm noext", "in.ppm out.gif", "--format xyz in.ppm out.png"}) {
        // The store dump shows how far the run got: a run that goes through leaves store.bin, so
        // its absence means the format was refused before the statement could run.
        const FxResult r = RunFx(std::string("--dump-store store.bin ") + args + " 'ASM_PalEffects(11)'");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("formats that can be written: bmp, jpeg, png"), std::string::npos) << args << ": " << r.err;
        EXPECT_FALSE(fs::exists(Path("store.bin"))) << args;
    }
    EXPECT_FALSE(fs::exists(Path("out.xyz")));
    EXPECT_FALSE(fs::exists(Path("out.gif")));
}

TEST_F(Fx, QualityAndPngLevelReachTheEncoder) {
    Write("big.ppm", "P6\n64 48\n255\n" + [] {
        std::string pixels;
        // Steps of 7919 modulo 251 make neighbouring bytes jump (0, 138, 25, 163, ...), so the
        // picture is busy enough for the encoder settings to show in the file sizes.
        for (int i = 0; i < 64 * 48 * 3; ++i) pixels += static_cast<char>((i * 7919) % 251);
        return pixels;
    }());
    ASSERT_EQ(RunFx("--quality 10 big.ppm low.jpg").status, 0);
    ASSERT_EQ(RunFx("--quality 95 big.ppm high.jpg").status, 0);
    ASSERT_EQ(RunFx("big.ppm default.jpg").status, 0);
    ASSERT_EQ(RunFx("--quality 75 big.ppm q75.jpg").status, 0);
    EXPECT_LT(Read("low.jpg").size(), Read("high.jpg").size());
    // Equal bytes, not just equal sizes, pin the default JPEG quality to 75.
    EXPECT_EQ(Read("default.jpg"), Read("q75.jpg"));
    ASSERT_EQ(RunFx("--png-compression 0 big.ppm stored.png").status, 0);
    ASSERT_EQ(RunFx("--png-compression 9 big.ppm small.png").status, 0);
    EXPECT_GT(Read("stored.png").size(), Read("small.png").size());
    // An option the format does not take is named once, and changes nothing.
    const FxResult png = RunFx("--quality 50 big.ppm q50.png");
    EXPECT_EQ(png.status, 0);
    // The whole of standard error is compared, so a repeated or additional message would fail as
    // well.
    EXPECT_EQ(png.err, "scintara-fx: warning: --quality applies to JPEG and WebP; PNG is written without it\n");
    ASSERT_EQ(RunFx("big.ppm plain.png").status, 0);
    EXPECT_EQ(Read("q50.png"), Read("plain.png"));
    EXPECT_EQ(RunFx("--png-compression 9 big.ppm nine.jpg").err,
              "scintara-fx: warning: --png-compression applies to PNG; JPEG is written without it\n");
    // WebP takes a quality, so of the two options given only the PNG level is named.
    EXPECT_EQ(RunFx("--quality 50 --png-compression 9 big.ppm x.webp").err,
              "scintara-fx: warning: --png-compression applies to PNG; WebP is written without it\n");
    EXPECT_EQ(RunFx("--quiet --quality 50 big.ppm q50.png").err, "");
    // Values just outside 0..100 and 0..9, a fraction and a non-number. The quality rows write a
    // PNG, so a bad value is an error even where a good one would only be ignored with a warning.
    for (const char* bad : {"--quality 101", "--quality -1", "--quality 50.5", "--png-compression 10",
                            "--png-compression nan"})
        EXPECT_EQ(RunFx(std::string(bad) + " big.ppm x.png").status, 1) << bad;
}

TEST_F(Fx, StandardInputToStandardOutputRoundTrips) {
    // PPM by default, the same pixels back.
    ASSERT_EQ(RunShell("'" SCINTARA_FX_PATH "' - - < in.ppm").status, 0);
    const std::string ppm = Read("out.txt");
    EXPECT_TRUE(StartsWith(ppm, "P6"));
    // The raster is the last 12 bytes, 2 x 2 pixels of 3 bytes each, so the comparison does not
    // depend on the header's length.
    EXPECT_EQ(ppm.substr(ppm.size() - 12), kPixels);
    // PNG through a pipe, sniffed on the way back in, inverted by name on the way.
    ASSERT_EQ(RunShell("cat in.ppm | '" SCINTARA_FX_PATH "' --format png - - | '" SCINTARA_FX_PATH
                       "' - back.ppm 'ASM_PalEffects(Invert)'").status, 0);
    const std::string back = Read("back.ppm");
    std::string inverted;
    for (char c : kPixels) inverted += static_cast<char>(255 - static_cast<unsigned char>(c));
    EXPECT_EQ(back.substr(back.size() - 12), inverted);
    // FORMAT:- chooses the format of standard output, as --format does.
    ASSERT_EQ(RunFx("in.ppm png:- 'ASM_PalEffects(Invert)'").status, 0);
    const std::string png = Read("out.txt");
    EXPECT_TRUE(StartsWith(png, "\x89PNG")) << png.substr(0, 8);
    Write("piped.png", png);
    // The data is PNG although the prefix says ppm. Getting the earlier picture back shows that on
    // the input side the contents decide, not the prefix. The variable back still holds the bytes
    // from before this run overwrites back.ppm.
    ASSERT_EQ(RunShell("'" SCINTARA_FX_PATH "' ppm:- back.ppm < piped.png").status, 0);
    EXPECT_EQ(Read("back.ppm"), back);
    ASSERT_EQ(RunFx("in.ppm JPG:-").status, 0);
    EXPECT_TRUE(StartsWith(Read("out.txt"), "\xFF\xD8\xFF"));
    const FxResult unknown = RunFx("in.ppm xyz:-");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("unknown picture format 'xyz'"), std::string::npos) << unknown.err;
    // A device is written through, not replaced.
    ASSERT_EQ(RunFx("--format ppm in.ppm /dev/stdout").status, 0);
    EXPECT_TRUE(StartsWith(Read("out.txt"), "P6"));
    // Garbage on standard input is an unreadable INPUT.
    const FxResult garbage = RunShell("echo nonsense | '" SCINTARA_FX_PATH "' - out.png");
    EXPECT_EQ(garbage.status, 1);
    EXPECT_NE(garbage.err.find("cannot read -"), std::string::npos) << garbage.err;
}

// Each failure names the file and the real reason, exits 1 and writes nothing.
TEST_F(Fx, FailuresNameTheFileAndTheReason) {
    ASSERT_EQ(::mkdir(Path("adir").c_str(), 0755), 0);
    Write("cut.tif", PaletteTiff(4, 2, 700));
    // The link itself exists but its target does not, which is a different case from an output
    // folder that is simply absent and can be made.
    fs::create_symlink("nowhere", Path("dangling"));
    // The shell prepares the failing descriptors: "< ." opens a directory, which cannot be read as
    // a file, "<&-" closes standard input, and /dev/full answers writes with "no space left". The
    // capitalised reasons are the system's own texts; the lower-case ones come from the program.
    const struct {
        const char* command;
        const char* message;
    } rows[] = {
        {"'" SCINTARA_FX_PATH "' - out.png < .", "scintara-fx: cannot read -: Is a directory\n"},
        {"'" SCINTARA_FX_PATH "' - out.png <&-", "scintara-fx: cannot read -: Bad file descriptor\n"},
        {"'" SCINTARA_FX_PATH "' in.ppm - > /dev/full", "scintara-fx: cannot write -: No space left on device\n"},
        {"'" SCINTARA_FX_PATH "' adir out.png", "scintara-fx: cannot read adir: is a directory\n"},
        {"'" SCINTARA_FX_PATH "' --max-pixels 3 in.ppm out.png",
         "scintara-fx: cannot read in.ppm: picture too large (2 x 2 = 4 pixels, at most 3)\n"},
        {"'" SCINTARA_FX_PATH "' cut.tif out.png",
         "scintara-fx: cannot read cut.tif: tiff data damaged: TIFFReadDirectory: IO error during reading of "
         "\"ColorMap\"; tag ignored\n"},
        {"'" SCINTARA_FX_PATH "' --output-dir out in.ppm adir",
         "scintara-fx: cannot read adir: is a directory\n"},
        {"'" SCINTARA_FX_PATH "' --output-dir dangling in.ppm",
         "scintara-fx: cannot make dangling: a dangling symbolic link\nTry 'scintara-fx --help'.\n"},
    };
    for (const auto& row : rows) {
        const FxResult r = RunShell(row.command);
        EXPECT_EQ(r.status, 1) << row.command;
        EXPECT_EQ(r.err, row.message) << row.command;
    }
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer cannot run under an address-space limit
    // A 6000 x 6000 run-length BMP of 1 kB, in 300 MB of address space.
    Write("bomb.bmp", RunLengthBmp(6000, 6000));
    const FxResult r = RunShell("ulimit -v 300000; '" SCINTARA_FX_PATH "' bomb.bmp out.png");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "scintara-fx: cannot read bomb.bmp: out of memory\n");
#endif
    EXPECT_FALSE(fs::exists(Path("out.png")));
    EXPECT_FALSE(fs::exists(Path("out/adir")));
    // With --output-dir, one unreadable input makes the exit status 1 but does not hold back the
    // others: in.ppm is still written.
    EXPECT_TRUE(fs::exists(Path("out/in.ppm")));
}

TEST_F(Fx, NoOutputAndNullWriteNothing) {
    for (const char* args : {"--no-output in.ppm", "in.ppm null:", "in.ppm --no-output UndoLast"}) {
        const FxResult r = RunFx(std::string("--dump-store store.bin ") + args);
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        // The run did happen: 2 x 2 pixels of 4 bytes in three copies make the 48 bytes of the
        // store.
        EXPECT_EQ(Read("store.bin").size(), 48u) << args;
        EXPECT_EQ(Read("out.txt"), "") << args;
        EXPECT_FALSE(fs::exists(Path("null:")));
        // With --no-output the word after the input is a statement, not an output name, so no file
        // called UndoLast may appear.
        EXPECT_FALSE(fs::exists(Path("UndoLast")));
    }
    // Dropping the output does not drop the need for an input.
    EXPECT_EQ(RunFx("--no-output").status, 1);
}

// A 7 x 5 JPEG stored with EXIF orientation 6 or 8 comes out 5 x 7, unless asked to keep it.
TEST_F(Fx, ExifOrientationIsTurnedUprightUnlessKept) {
    // Both orientations are quarter turns, so width and height change places. The PPM header holds
    // them as text, and a prefix check therefore reads the size.
    for (int orientation : {6, 8}) {
        Write("exif.jpg", JpegWithOrientation(7, 5, orientation));
        ASSERT_EQ(RunFx("exif.jpg upright.ppm").status, 0);
        EXPECT_TRUE(StartsWith(Read("upright.ppm"), "P6\n5 7\n")) << orientation;
        ASSERT_EQ(RunFx("--no-auto-orient exif.jpg stored.ppm").status, 0);
        EXPECT_TRUE(StartsWith(Read("stored.ppm"), "P6\n7 5\n")) << orientation;
    }
}

}  // namespace
}  // namespace scintara::testing
