// scintara-fx: runs engine calls on a picture file.
#pragma once

namespace scintara::fx {

// Exit statuses.
constexpr int kSuccess = 0;
constexpr int kUsageError = 1;   // usage, unreadable INPUT, unwritable OUTPUT, a bad statement
constexpr int kEngineError = 3;  // an engine call raised an error to its caller

int RunFx(int argc, char** argv);

}  // namespace scintara::fx
