// The scintara program where no window is involved: --help and --version without a display,
// and one clear line instead of Qt's abort when there is no display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// A status of -1 means that the pipe could not be opened or the command did not exit normally, so
// it matches none of the expected codes.
struct ProgramRun {
    int status;
    std::string output;  // stdout and stderr together
};

// The shell started by popen splits both strings at spaces, since they are pasted in unquoted:
// "--studio a.bmp b.bmp" arrives as three arguments.
ProgramRun RunViewer(const std::string& environment, const std::string& arguments) {
    // env drops the inherited display settings before applying the given ones, so the result does
    // not depend on the desktop running the tests. popen reads only stdout, hence the redirection.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment +
                                " " SCINTARA_VIEWER_PATH " " + arguments + " 2>&1";
    ProgramRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    // The output is read to its end first, so the program cannot block on a full pipe. pclose then
    // waits and returns a wait status, which has to be decoded.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(ViewerProgram, HelpAndVersionNeedNoDisplay) {
    const ProgramRun help = RunViewer("", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: scintara"), std::string::npos);
    EXPECT_NE(help.output.find("xvfb-run"), std::string::npos);
    const ProgramRun version = RunViewer("", "--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start of the output.
    EXPECT_EQ(version.output.rfind("scintara ", 0), 0u) << version.output;
}

TEST(ViewerProgram, WithoutADisplayItSaysSoInOneLine) {
    // The last row shows that naming the xcb platform does not bypass the display check.
    const struct { const char* environment; const char* reason; } rows[] = {
        {"", "DISPLAY is not set"},
        {"DISPLAY=:31999", "cannot open display :31999"},
        {"QT_QPA_PLATFORM=xcb", "DISPLAY is not set"},
    };
    for (const auto& row : rows) {
        const ProgramRun run = RunViewer(row.environment, "");
        EXPECT_EQ(run.status, 1) << row.environment;
        // The whole output is compared, so an extra line from Qt would fail the test.
        EXPECT_EQ(run.output, std::string("scintara: no display (") + row.reason +
                                  "); to run without one: xvfb-run -a scintara\n")
            << row.environment;
    }
}

TEST(ViewerProgram, UnknownArgumentsAreRefused) {
    const struct { const char* arguments; const char* refused; } rows[] = {
        {"--frobnicate", "--frobnicate"},
        {"photo.jpg", "photo.jpg"},  // a file needs --studio
        {"--studio a.bmp b.bmp", "b.bmp"},
    };
    for (const auto& row : rows) {
        // The offscreen platform keeps the missing display from being the reason for failure. That
        // failure also exits with 1, so the message check tells the two apart.
        const ProgramRun run = RunViewer("QT_QPA_PLATFORM=offscreen", row.arguments);
        EXPECT_EQ(run.status, 1) << row.arguments;
        EXPECT_NE(run.output.find(std::string("unknown argument '") + row.refused + "'"), std::string::npos)
            << run.output;
    }
}

}  // namespace
