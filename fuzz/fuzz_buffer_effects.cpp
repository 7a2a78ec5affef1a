// libFuzzer target: the buffer effects' views and parameters.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scintara::fuzz::ApplyAnyEffect(data, size);
    return 0;
}
