#include "game/localisation/TranslationFontHandler.h"

#include <cmath>

#include "game/localisation/TranslationManager.h"

namespace orlivane::translation {

TranslationFontHandler::TranslationFontHandler(const TranslationFontHandler& o)
    : Component(o)
    , lastLang(o.lastLang)
    , txt(o.txt)
    , InitialFontCode(o.InitialFontCode)
    , originalFontSize(o.originalFontSize)
    , isBestFit(o.isBestFit) {}

void TranslationFontHandler::Created() {
    TranslationManager& tm = TranslationManager::Instance();
    // The manager outlives scenes and worlds; the handle reads as gone once this label is freed, even when
    // a world is torn down without running hooks.
    subscription_ = tm.LanguageChangedEvent.Add([self = engine::Ref<TranslationFontHandler>(this)] {
        if (auto* h = self.Get()) h->OnChangeLanguage();
    });
    // a copy of a live label keeps the authored font and size, not the ones the language gave it
    if (!InitialFontCode.empty()) return;
    InitialFontCode = TranslationManager::FontName(tm.DefaultFont());
    if (!txt) txt = GetComponent<engine::ui::Text>();
    if (auto* t = txt.Get()) {
        InitialFontCode = TranslationManager::FontName(t->FontName());
        originalFontSize = float(t->fontSize);
    }
}

void TranslationFontHandler::Enabled() {
    if (lastLang != TranslationManager::Instance().CurrentLanguageCode()) OnChangeLanguage();
}

void TranslationFontHandler::Destroyed() {
    if (subscription_) TranslationManager::Instance().LanguageChangedEvent.Remove(subscription_);
    subscription_ = 0;
}

void TranslationFontHandler::OnChangeLanguage() {
    lastLang = TranslationManager::Instance().CurrentLanguageCode();
    UpdateFont();
}

float TranslationFontHandler::BestFitFactor(std::string_view langCode) {
    if (langCode == "EN") return 1.0f;
    if (langCode == "KR" || langCode == "CNSIMPLIFIED") return 0.7f;
    return 0.9f;
}

TranslationFontHandler::FitRange TranslationFontHandler::BestFitRange(std::string_view langCode,
                                                                      float originalSize) {
    // computed in double so 0.7 x 40 floors to 28, not 27
    const int size = int(std::floor(double(BestFitFactor(langCode)) * double(originalSize) + 1e-6));
    return {size, size / 4};
}

void TranslationFontHandler::UpdateFont() {
    auto* t = txt.Get();
    if (!t) return;
    TranslationManager& tm = TranslationManager::Instance();
    t->font = tm.GetFont(InitialFontCode);
    if (isBestFit) {
        const FitRange r = BestFitRange(tm.CurrentLanguageCode(), originalFontSize);
        t->bestFit = true;
        t->fontSize = r.size;
        t->maxSize = r.size;
        t->minSize = r.minSize;
    }
}

} // namespace orlivane::translation
