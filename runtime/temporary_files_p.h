// Temporaries that a signal must not leave behind: the list of files being written under a
// temporary name, the handlers that remove them, and holding those signals for a moment.
// Standard library and POSIX only.
#pragma once

#include <csignal>
#include <span>
#include <string>

namespace scintara::rt {

// The signals that end a program while it may be writing: SIGINT, SIGTERM, SIGHUP, SIGXFSZ.
std::span<const int> EndingSignals();

// Installs handlers for the ending signals that remove every listed temporary and then end
// the process by the signal as it would have ended without them; a signal ignored already
// stays ignored. For a program that writes files and has no handlers of its own for these.
void RemoveTemporariesOnSignals();

// Removes every listed temporary now; safe inside a signal handler.
void RemoveListedTemporaries() noexcept;

// A temporary file's name, listed for the handlers while this lives. A name too long for the
// list (or a full list) is not listed, and the file is then removed only by its writer.
class ListedTemporary {
public:
    explicit ListedTemporary(const std::string& path) noexcept;
    ~ListedTemporary();
    ListedTemporary(const ListedTemporary&) = delete;
    ListedTemporary& operator=(const ListedTemporary&) = delete;

private:
    int slot_ = -1;
};

// Holds the ending signals on this thread while it lives, so that a step of two calls (link
// a temporary, rename it over the target) is not cut between them; a signal that came in the
// meantime arrives when it ends.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() noexcept;
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace scintara::rt
