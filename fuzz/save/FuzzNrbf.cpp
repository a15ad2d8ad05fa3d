// libFuzzer entry: save files and any other binary-formatter stream.
#include "fuzz/save/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyrend_fuzz::NrbfOneInput(data, size);
    return 0;
}
