// libFuzzer entry: game-server answers and JSON save data.
#include "fuzz/save/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyrend_fuzz::LoadJsonOneInput(data, size);
    return 0;
}
