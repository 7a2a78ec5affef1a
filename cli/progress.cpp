/*
 * Draws a one-line progress bar on stderr and rewrites it in place. Update takes the time since
 * construction, has ProgressLine build the text and sets shown_. Clear wipes the line only while
 * shown_ is set, and the destructor calls it so that no bar is left behind.
 */
#include "cli/progress.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace scintara::fx {

namespace {

constexpr double kQuietSeconds = 1.0;  // work shorter than this shows no bar
constexpr std::size_t kBarWidth = 24;

}  // namespace

std::string ProgressLine(std::size_t done, std::size_t total, const std::string& unit, double seconds) {
    // A total of 0 gives a full bar; otherwise 12 of 200 gives 12 * 24 / 200 = 1 mark, rounded
    // down.
    const std::size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
    std::string line(1, '[');
    line.append(filled, '#').append(kBarWidth - filled, ' ').append("] ");
    line.append(std::to_string(done)).append("/").append(std::to_string(total)).append(" ").append(unit);
    // Without progress or elapsed time there is no rate to divide by.
    if (done == 0 || seconds <= 0) return line;
    const double rate = static_cast<double>(done) / seconds;
    char tail[64];
    const double left = static_cast<double>(total - done) / rate;
    std::snprintf(tail, sizeof tail, ", %.1f/s, %.0f s left", rate, std::ceil(left));
    return line + tail;
}

Progress::Progress(std::size_t total, std::string unit, bool enabled)
    : total_(total), unit_(std::move(unit)), enabled_(enabled) {}

Progress::~Progress() { Clear(); }

bool Progress::StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void Progress::Update(std::size_t done) {
    if (!enabled_) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    if (seconds < kQuietSeconds) return;
    // Erasing first keeps the end of a longer line from showing behind a shorter one.
    std::fprintf(stderr, "\r\033[K%s", ProgressLine(done, total_, unit_, seconds).c_str());
    std::fflush(stderr);
    shown_ = true;
}

void Progress::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace scintara::fx
