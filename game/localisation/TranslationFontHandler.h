#pragma once
// On a text label: gives it the current language's font (a display font where the language has one under
// the label's font name, else the language's default font) and, for best-fit labels, a size scaled for the
// script. Labels re-font themselves on every language change; hidden ones catch up when shown.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"

namespace orlivane::translation {

class TranslationFontHandler : public engine::Component {
public:
    TranslationFontHandler() = default;
    explicit TranslationFontHandler(bool bestFit)
        : isBestFit(bestFit) {}
    // A copy subscribes on its own when created.
    TranslationFontHandler(const TranslationFontHandler& o);
    TranslationFontHandler& operator=(const TranslationFontHandler&) = delete;

    std::string lastLang;
    engine::Ref<engine::ui::Text> txt;
    std::string InitialFontCode;
    float originalFontSize = 0;
    bool isBestFit = false;

    virtual void OnChangeLanguage();

    // Best-fit scale of a script: CJK glyphs are wider and taller than Latin ones at the same size.
    static float BestFitFactor(std::string_view langCode);
    struct FitRange {
        int size, minSize;
    };
    static FitRange BestFitRange(std::string_view langCode, float originalSize);

protected:
    void Created() override;
    void Enabled() override;
    void Destroyed() override;
    void UpdateFont();

private:
    engine::Event<>::Id subscription_ = 0;
};

} // namespace orlivane::translation
