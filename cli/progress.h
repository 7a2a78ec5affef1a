// A progress bar on stderr for work that takes a while: shown only on a terminal, and only
// once the work has run for about a second, so short runs and pipes see nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace scintara::fx {

// One line of the bar: "[#####     ] 12/200 files, 35.2/s, 5 s left".
std::string ProgressLine(std::size_t done, std::size_t total, const std::string& unit, double seconds);

class Progress {
public:
    using Clock = std::chrono::steady_clock;
    // `unit`: what is counted ("files", "statements"). `enabled`: false draws nothing ever.
    Progress(std::size_t total, std::string unit, bool enabled = StderrIsTerminal());
    ~Progress();  // clears the bar

    // `done` of the total are finished; draws the bar when it is due.
    void Update(std::size_t done);
    // Clears the bar so that a message can be printed on a clean line (it comes back on the
    // next Update).
    void Clear();

    static bool StderrIsTerminal();

private:
    std::size_t total_;
    std::string unit_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now();
};

}  // namespace scintara::fx
