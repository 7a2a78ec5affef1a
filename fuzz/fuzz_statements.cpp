// libFuzzer target: scripts of statements.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scintara::fuzz::ParseAnyScript(data, size);
    return 0;
}
