// scintara-fx --output-dir: many INPUTs, each on its own, the worst status, the same bytes for
// any -j; and the progress bar's line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cli/progress.h"
#include "fx_fixture.h"
#include "picture_file_fixtures.h"

namespace scintara::testing {
namespace {

namespace fs = std::filesystem;

// Runs batches through the command line and judges them from outside, by exit status, stderr and
// the files left in the output folder. The fixture adds a good 2x1 picture and a truncated one to
// what Fx sets up, so a single run can mix success with failure. The signal and dead-worker tests
// use large pictures to keep the processes busy until a signal lands, and look at the folder only
// after the batch has ended. The progress-line test calls its function directly and starts no
// process.
class FxBatch : public Fx {
protected:
    void SetUp() override {
        Fx::SetUp();
        Write("b.ppm", "P6\n2 1\n255\n" + std::string("\x10\x20\x30\x40\x50\x60", 6));
        // The header promises 2 * 2 * 3 = 12 pixel bytes and only two follow, so the file exists
        // but cannot be read as a picture.
        Write("broken.ppm", "P6\n2 2\n255\nxx");
    }
    std::string Inverted(const std::string& pixels) const {
        std::string out;
        for (char c : pixels) out += static_cast<char>(255 - static_cast<unsigned char>(c));
        return out;
    }
    // Comparing only the last n bytes leaves the header out of the check. A shorter file comes
    // back whole, so the comparison fails with its contents shown instead of substr throwing.
    std::string Tail(const std::string& name, std::size_t n) const {
        const std::string bytes = Read(name);
        return bytes.size() < n ? bytes : bytes.substr(bytes.size() - n);
    }
};

TEST_F(FxBatch, EveryGoodInputIsWrittenAndABrokenOneIsReported) {
    // The broken INPUT stands between two good ones, so b.ppm also shows that the batch goes on
    // after a failure.
    const FxResult r = RunFx("--output-dir out -j 2 in.ppm broken.ppm b.ppm 'ASM_PalEffects(Invert)'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read broken.ppm"), std::string::npos) << r.err;
    EXPECT_EQ(Tail("out/in.ppm", 12), Inverted(kPixels));
    EXPECT_EQ(Tail("out/b.ppm", 6), Inverted(std::string("\x10\x20\x30\x40\x50\x60", 6)));
    EXPECT_FALSE(fs::exists(Path("out/broken.ppm")));
    EXPECT_EQ(Read("out.txt"), "");
}

TEST_F(FxBatch, StatusIsTheWorstOfAll) {
    EXPECT_EQ(RunFx("--output-dir out in.ppm b.ppm -- UndoLast").status, 0);
    // Two failures meet here: broken.ppm alone would give 1, and 40000 overflows in the engine,
    // which gives 3. The higher status wins.
    EXPECT_EQ(RunFx("--output-dir out in.ppm broken.ppm 'ASM_PalEffects(1, 40000)'").status, 3);
    Write("x.gif", GreyGif(4, 4));  // reads, but GIF is not written
    // Without --format each output keeps its INPUT's extension, so only x.gif asks for a format
    // that cannot be written.
    const FxResult unwritable = RunFx("--output-dir gifs in.ppm x.gif b.ppm");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write gifs/x.gif"), std::string::npos) << unwritable.err;
    EXPECT_TRUE(fs::exists(Path("gifs/b.ppm")));
    EXPECT_TRUE(fs::exists(Path("gifs/in.ppm")));
}

TEST_F(FxBatch, FormatScriptAndJobCountGiveTheSameBytes) {
    Write("s.txt", "ASM_PalEffects(add_red, 100)\nASM_Rotate(90,, false)\n");
    ASSERT_EQ(RunFx("--script s.txt --format png --output-dir one -j 1 in.ppm b.ppm").status, 0);
    ASSERT_EQ(RunFx("--script s.txt --format png --output-dir four -j 4 in.ppm b.ppm").status, 0);
    // The same script run without --output-dir is the reference: equal bytes for -j 1 and -j 4
    // alone would not show that a batch matches a single run.
    ASSERT_EQ(RunFx("--script s.txt in.ppm single.png").status, 0);
    EXPECT_EQ(Read("one/in.png"), Read("four/in.png"));
    EXPECT_EQ(Read("one/b.png"), Read("four/b.png"));
    EXPECT_EQ(Read("one/in.png"), Read("single.png"));
    // rfind with position 0 tests for a prefix. It shows that --format changed the encoding and
    // not just the extension.
    EXPECT_EQ(Read("one/in.png").rfind("\x89PNG", 0), 0u);
}

TEST_F(FxBatch, MisspeltStatementIsReportedAsOne) {
    const FxResult r = RunFx("--output-dir out in.ppm 'ASM_PalEffect(11)'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("did you mean ASM_PalEffects?"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("out/in.ppm")));
}

// --output-dir naming the INPUTs' own folder (by any name) would replace them: refused before
// anything runs, naming both.
TEST_F(FxBatch, OutputOverAnInputIsRefusedBeforeAnythingRuns) {
    // The link gives the folder a name that differs as text, so comparing path strings alone would
    // not find the clash.
    fs::create_symlink(".", Path("here"));
    for (const char* dir : {".", "here", "./"}) {
        const FxResult r = RunFx(std::string("--output-dir ") + dir + " b.ppm in.ppm 'ASM_PalEffects(Invert)'");
        EXPECT_EQ(r.status, 1) << dir;
        EXPECT_NE(r.err.find("over its INPUT b.ppm"), std::string::npos) << dir << ": " << r.err;
        // Had the effect run over the INPUT, the first byte would be 0xEF instead of 0x10.
        EXPECT_EQ(Tail("b.ppm", 6), std::string("\x10\x20\x30\x40\x50\x60", 6)) << dir;
    }
}

TEST_F(FxBatch, UsageErrors) {
    // Two rows make outputs collide: in.ppm and ./in.ppm both lead to out/in.ppm, and with
    // --format png in.ppm and in.bmp both lead to out/in.png.
    for (const char* args : {"--output-dir out", "--output-dir out -- UndoLast", "--output-dir out -j 0 in.ppm",
                             "--output-dir out --dump-store d.bin in.ppm", "--output-dir out - in.ppm",
                             "--output-dir out --script s.txt in.ppm -- UndoLast",
                             "--output-dir out in.ppm ./in.ppm", "--format png --output-dir out in.ppm in.bmp"})
        EXPECT_EQ(RunFx(args).status, 1) << args;
}

TEST(FxProgress, LineShowsDoneRateAndTimeLeft) {
    // With nothing done there is no rate to divide by, so the rate and the time left are omitted.
    EXPECT_EQ(fx::ProgressLine(0, 200, "files", 0.0), "[                        ] 0/200 files");
    // The bar has 24 cells: 50/200 fills 6. 50 files in 2 s is 25.0/s, and the remaining 150 take
    // 6 s.
    EXPECT_EQ(fx::ProgressLine(50, 200, "files", 2.0), "[######                  ] 50/200 files, 25.0/s, 6 s left");
    EXPECT_EQ(fx::ProgressLine(3, 3, "statements", 1.5), "[########################] 3/3 statements, 2.0/s, 0 s left");
    // The time left comes from the unrounded rate: 2 remaining at 0.25/s is 8 s, while the printed
    // 0.2 would give 10.
    EXPECT_EQ(fx::ProgressLine(1, 3, "statements", 4.0), "[########                ] 1/3 statements, 0.2/s, 8 s left");
}

}  // namespace
}  // namespace scintara::testing

namespace scintara::testing {
namespace {

// SIGTERM, SIGINT or SIGHUP to a batch while its workers write: it passes the signal on,
// waits for them, exits with 128 + the signal, and nothing is written after it has gone.
TEST_F(FxBatch, SignalStopsEveryWorkerAndLeavesNoTemporary) {
    const int side = 2500;
    const std::string big = "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n" +
                            std::string(static_cast<std::size_t>(side) * side * 3, '\x33');
    for (const char* name : {"b1.ppm", "b2.ppm", "b3.ppm", "b4.ppm"}) Write(name, big);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::vector<pid_t> workers;
        const int raw = SignalWhileWriting({"--output-dir", "out", "--format", "bmp", "-j", "2", "b1.ppm", "b2.ppm",
                                            "b3.ppm", "b4.ppm"},
                                           "out", signal, [&] { fs::remove_all(Path("out")); }, &workers);
        ASSERT_NE(raw, -1) << signal << ": never caught writing";
        // The batch must exit by itself, with 143 for SIGTERM (15), where a single run is ended by
        // the signal.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + signal) << signal << ": " << raw;
        EXPECT_EQ(TemporariesIn("out"), std::vector<std::string>{}) << signal;
        const auto listing = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(Path("out"))) names.push_back(entry.path().filename());
            return names;
        };
        const std::vector<std::string> after = listing();
        // Fewer than four outputs proves that the signal cut the batch short.
        EXPECT_LT(after.size(), 4u) << signal;
        // With no pids recorded, the loop below would pass without checking anything.
        EXPECT_FALSE(workers.empty()) << signal;
        // Signal 0 delivers nothing and only tests whether the pid exists; an unreaped child would
        // still count as existing.
        for (pid_t worker : workers) EXPECT_NE(::kill(worker, 0), 0) << "worker " << worker << " still runs";
        // A surviving writer would get time to add a file, which the second listing would show.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(listing(), after) << signal;
    }
}

}  // namespace
}  // namespace scintara::testing

namespace scintara::testing {
namespace {

// Clock ticks of CPU time a process has spent in user mode.
long UserTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The second field is the command name in parentheses, which may itself hold spaces or ')', so
    // counting starts after the last one.
    const std::size_t close = text.rfind(')');
    // A process that has already gone gives empty text and counts as 0 ticks.
    if (close == std::string::npos) return 0;
    // Skipping ") " makes field 3 the first one read; the loop drops eleven fields, leaving field
    // 14, the user time.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i) {}  // fields 3..13
    long ticks = 0;
    fields >> ticks;
    return ticks;
}

// Workers live for many files. One that dies loses only the file it was on, which is reported
// with the signal that ended it; a new worker takes the files after it, and every other file
// is written.
TEST_F(FxBatch, ADeadWorkerLosesOnlyItsFileAndIsReplaced) {
    const int side = 2000;
    Write("slow.ppm", "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n" +
                          std::string(static_cast<std::size_t>(side) * side * 3, '\x44'));
    std::string script;
    // Forty rotations of a 2000x2000 picture on one thread keep the worker on this file long
    // enough to be found and killed.
    for (int i = 0; i < 40; ++i) script += "ASM_Rotate(30, true, false)\n";
    Write("turns.txt", script);
    // With -j 1 no other worker can take in.ppm and b.ppm, so their outputs must come from a
    // replacement.
    const pid_t batch = StartFx({"--output-dir", "out", "-j", "1", "--threads", "1", "--script", "turns.txt",
                                 "slow.ppm", "in.ppm", "b.ppm"});
    // The one worker is on slow.ppm once it has spent CPU time of its own.
    pid_t worker = 0;
    // The sleeps alone add up to 20 s, which bounds the wait if no worker ever gets busy.
    for (int i = 0; i < 40000 && worker == 0; ++i) {
        for (pid_t child : ChildrenOf(batch))
            if (UserTicks(child) >= 2) worker = child;
        if (worker == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // This must stop the test before the kill: pid 0 would send SIGKILL to the test's own process
    // group.
    ASSERT_NE(worker, 0);
    ::kill(worker, SIGKILL);
    const int raw = WaitFor(batch);
    // The worker's death counts as one failed file, so the batch still exits normally, with 1.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    const std::string err = Read("err.txt");
    EXPECT_NE(err.find("scintara-fx: slow.ppm: stopped by signal 9"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(Path("out/slow.ppm")));
    EXPECT_TRUE(fs::exists(Path("out/in.ppm")));
    EXPECT_TRUE(fs::exists(Path("out/b.ppm")));
}

}  // namespace
}  // namespace scintara::testing
