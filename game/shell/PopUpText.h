#pragma once
// The pop-up layer and the currency dialogs look every text they show up here, by translation key.
#include <string>
#include <string_view>

namespace popup_text {

std::string Get(std::string_view key);
// The text with its "{0}" replaced by `arg`.
std::string Get(std::string_view key, int arg);

} // namespace popup_text
