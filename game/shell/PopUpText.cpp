#include "game/shell/PopUpText.h"

namespace popup_text {

// Until the translation tables are in, a key shows as itself.
std::string Get(std::string_view key) {
    return std::string(key);
}

std::string Get(std::string_view key, int arg) {
    std::string s = Get(key);
    const std::string needle = "{0}";
    if (auto at = s.find(needle); at != std::string::npos) s.replace(at, needle.size(), std::to_string(arg));
    return s;
}

} // namespace popup_text
