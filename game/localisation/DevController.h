#pragma once
// Developer control: flips between English and Greek, or to any code, to see a screen in another script.
#include <string>

#include "engine/core/Component.h"

namespace orlivane::translation {

class DevController final : public engine::Component {
public:
    void SwitchLanguage();
    void ChangeLanguage(const std::string& code);
    // "SwitchLanguage" and "ChangeLanguage" (string argument) for buttons and key bindings.
    static void RegisterOps();
};

} // namespace orlivane::translation
