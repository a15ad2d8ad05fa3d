/*
 * Passes language changes from buttons and keys straight to the TranslationManager, keeping no
 * state of its own.
 */
#include "game/localisation/DevController.h"

#include "engine/core/Ops.h"
#include "game/localisation/TranslationManager.h"

namespace orlivane::translation {

void DevController::SwitchLanguage() {
    TranslationManager& tm = TranslationManager::Instance();
    // Any language but English goes to English first, so from French it takes two calls to reach
    // Greek.
    tm.ChangeLanguage(tm.CurrentLanguageCode() == "EN" ? "EL" : "EN");
}

void DevController::ChangeLanguage(const std::string& code) {
    TranslationManager::Instance().ChangeLanguage(code);
}

void DevController::RegisterOps() {
    static const bool once = [] {
        engine::Ops::Register<DevController>("SwitchLanguage", &DevController::SwitchLanguage);
        engine::Ops::Register<DevController>("ChangeLanguage", &DevController::ChangeLanguage);
        return true;
    }();
    (void)once;
}

} // namespace orlivane::translation
