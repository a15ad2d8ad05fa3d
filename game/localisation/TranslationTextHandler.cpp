/*
 * Puts the translated text and font on a label when the language, key or values change; the base
 * class supplies the subscription and the font.
 */
#include "game/localisation/TranslationTextHandler.h"

#include "game/localisation/TranslationManager.h"

namespace orlivane::translation {

void TranslationTextHandler::OnChangeLanguage() {
    TranslationManager& tm = TranslationManager::Instance();
    lastLang = tm.CurrentLanguageCode();
    // Runs before the key test, so a label without a key still gets the language's font.
    UpdateFont();
    auto* t = txt.Get();
    if (!t || key.empty()) return;
    std::string s = tm.GetText(key, values);
    // GetText hands back the key when no table has it.
    if (s != key) t->text = std::move(s);
}

void TranslationTextHandler::SetKey(std::string textKey, std::vector<std::string> placeholderValues) {
    key = std::move(textKey);
    values = std::move(placeholderValues);
    if (IsActiveAndEnabled()) OnChangeLanguage();
}

void TranslationTextHandler::SetValues(std::vector<std::string> placeholderValues) {
    values = std::move(placeholderValues);
    if (IsActiveAndEnabled()) OnChangeLanguage();
}

} // namespace orlivane::translation
