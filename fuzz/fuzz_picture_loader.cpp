// libFuzzer target: picture files of every format.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scintara::fuzz::LoadAnyPicture(data, size);
    return 0;
}
