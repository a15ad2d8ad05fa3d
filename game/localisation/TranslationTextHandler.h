#pragma once
// On a text label: shows the text of `key` (with `values` in its placeholders) in the current language and
// the language's font. A key no table has leaves the authored text in place.
#include <string>
#include <vector>

#include "game/localisation/TranslationFontHandler.h"

namespace orlivane::translation {

class TranslationTextHandler : public TranslationFontHandler {
public:
    TranslationTextHandler() = default;
    explicit TranslationTextHandler(std::string textKey, std::vector<std::string> placeholderValues = {},
                                    bool bestFit = false)
        : TranslationFontHandler(bestFit)
        , key(std::move(textKey))
        , values(std::move(placeholderValues)) {}

    std::string key;
    std::string keyNoAdsVersion;
    std::vector<std::string> values;

    void OnChangeLanguage() override;
    // A new key or new values, shown at once.
    void SetKey(std::string textKey, std::vector<std::string> placeholderValues = {});
    void SetValues(std::vector<std::string> placeholderValues);
};

} // namespace orlivane::translation
