#include "runtime/host.h"

#include <cstdlib>

#include "runtime/headless.h"

namespace scintara::rt {

namespace {

Host* current = nullptr;

}  // namespace

// Only a failed draw ends the program this way, so it reports failure.
void Host::EndNow() { std::_Exit(1); }

Host& CurrentHost() {
    static HeadlessHost fallback(HeadlessHost::Messages::PrintToStderr);
    return current != nullptr ? *current : fallback;
}

ScopedHost::ScopedHost(Host& host) : previous_(current) { current = &host; }
ScopedHost::~ScopedHost() { current = previous_; }

}  // namespace scintara::rt
