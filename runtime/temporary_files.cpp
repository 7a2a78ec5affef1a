#include "runtime/temporary_files_p.h"

#include <atomic>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace scintara::rt {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// A fixed list, so that the handler reads it without locks or allocation: a slot is free (0),
// being filled (1) or holds a listed name (2).
struct Slot {
    std::atomic<int> state{0};
    char path[4096];
};
constexpr int kSlots = 64;
Slot slots[kSlots];

void RemoveAndEnd(int signal) {
    RemoveListedTemporaries();
    // The signal is held while its handler runs: it ends the process as soon as this returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

sigset_t EndingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kEndingSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

std::span<const int> EndingSignals() { return kEndingSignals; }

void RemoveTemporariesOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kEndingSignals) {
        struct sigaction before {};
        // A signal ignored from the start (nohup, trap '' XFSZ) stays ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

void RemoveListedTemporaries() noexcept {
    for (Slot& slot : slots)
        if (slot.state.load(std::memory_order_acquire) == 2) ::unlink(slot.path);
}

ListedTemporary::ListedTemporary(const std::string& path) noexcept {
    if (path.size() >= sizeof Slot::path) return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acquire)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(2, std::memory_order_release);
        slot_ = i;
        return;
    }
}

ListedTemporary::~ListedTemporary() {
    if (slot_ >= 0) slots[slot_].state.store(0, std::memory_order_release);
}

EndingSignalsHeld::EndingSignalsHeld() noexcept {
    const sigset_t set = EndingSet();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace scintara::rt
