/*
 * Builds a button for each active language and keeps the highlight in step with the
 * TranslationManager. A press goes from the button's handler to its panel, which changes the
 * language, moves the highlight and calls the host's hooks; a change made elsewhere arrives
 * through the subscribed event. The buttons are made in Created so that Start can find one to
 * focus, while scrolling is left to LateUpdate because the list has no usable size until it is
 * laid out.
 */
#include "game/localisation/LanguagesPanelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ops.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/localisation/TranslationManager.h"

namespace orlivane::translation {

namespace {
engine::Ref<LanguagesPanelManager>& InstanceRef() {
    static engine::Ref<LanguagesPanelManager> instance;
    return instance;
}
} // namespace

void LanguagesPanelHandler::SelectLanguage() {
    if (auto* p = panel.Get()) p->OnLanguagePressed(*this);
}

void LanguagesPanelHandler::SetBackground(engine::Color c) {
    if (auto* bg = bgImage.Get()) {
        bg->color = c;
        // the panel look shades towards its lower edge
        bg->color2 = engine::Color(c.r * 0.55f, c.g * 0.55f, c.b * 0.62f, c.a);
    }
}

LanguagesPanelManager* LanguagesPanelManager::Instance() {
    return InstanceRef().Get();
}

void LanguagesPanelManager::Created() {
    InstanceRef() = this;
    // a change made elsewhere (developer keys, another screen) moves the highlight too
    subscription_ = TranslationManager::Instance().LanguageChangedEvent.Add([self = engine::Ref(this)] {
        // Looked up through the Ref at each call, so nothing happens once it no longer yields a
        // panel.
        if (auto* m = self.Get()) m->OnChangeLanguage();
    });
    BuildButtons();
}

void LanguagesPanelManager::Destroyed() {
    TranslationManager::Instance().LanguageChangedEvent.Remove(subscription_);
    // A newer panel may have taken the slot already, and then it must stay registered.
    if (InstanceRef().Get() == this) InstanceRef() = nullptr;
}

void LanguagesPanelManager::OnChangeLanguage() {
    Highlight(ButtonFor(TranslationManager::Instance().CurrentLanguageCode()));
    revealTries_ = 3;
}

void LanguagesPanelManager::LateUpdate() {
    // Makes one attempt per frame and three at most. Success skips the decrement and clears the
    // count at once; a failure only uses up one try.
    if (revealTries_ > 0 && (RevealCurrent() || --revealTries_ == 0)) revealTries_ = 0;
}

bool LanguagesPanelManager::RevealCurrent() {
    engine::Transform* parent = contentParent.Get();
    auto* scroll = parent ? parent->GetActor().GetComponentInParent<engine::ui::ScrollRect>() : nullptr;
    auto* content = scroll ? scroll->content.Get() : nullptr;
    auto* view = scroll ? (scroll->viewport ? scroll->viewport.Get()
                                            : scroll->GetComponent<engine::ui::RectTransform>())
                        : nullptr;
    // True means that no further try is needed, which also holds when there is nothing to scroll.
    // Fewer than two buttons would make the division by n - 1 below a division by zero.
    if (!content || !view || languageButtons.size() < 2) return true;
    std::size_t index = 0;
    for (std::size_t i = 0; i < languageButtons.size(); ++i)
        if (languageButtons[i] == highlightedButton.Get()) index = i;
    const engine::Rect c = content->LocalRect(), v = view->LocalRect();
    // Content no larger than the view cannot be told from a list not yet laid out. A list that
    // simply fits therefore uses up its three tries and is left alone.
    const bool laidOut = scroll->horizontal ? c.w > v.w : c.h > v.h;
    if (!laidOut) return false;
    // buttons of one size: the i-th of n is in view at the position i / (n - 1) of the scroll range
    const float t = float(index) / float(languageButtons.size() - 1);
    // The vertical position counts from the bottom, hence 1 - t: of five buttons the first sits at
    // 1, the second at 0.75 and the last at 0.
    scroll->SetNormalizedPosition(scroll->horizontal ? engine::Vec2{t, 0} : engine::Vec2{0, 1 - t});
    return true;
}

void LanguagesPanelManager::BuildButtons() {
    // The old actors are reached through this list, so they are destroyed before it is cleared.
    for (auto& b : languageButtons)
        if (auto* h = b.Get()) GetWorld().Destroy(&h->GetActor());
    languageButtons.clear();
    highlightedButton = nullptr;
    const engine::Actor* prefab = languageButtonPrefab.Get();
    engine::Transform* parent = contentParent.Get();
    if (!prefab || !parent) {
        engine::log::Error("languages panel: no button template or list to fill");
        return;
    }
    TranslationManager& tm = TranslationManager::Instance();
    const std::string current = tm.CurrentLanguageCode();
    for (const std::string& code : tm.ActiveLanguages()) {
        engine::Actor* copy = GetWorld().Instantiate(*prefab, parent, false);
        copy->SetName("Language" + code);
        auto* h = copy->GetComponent<LanguagesPanelHandler>();
        // Every copy comes from the same template, so the first failure ends the build instead of
        // repeating the error for each language.
        if (!h) {
            engine::log::Error("languages panel: the button template has no LanguagesPanelHandler");
            GetWorld().Destroy(copy);
            return;
        }
        h->panel = this;
        h->languageCode = code;
        const auto& names = tm.AvailableLanguages();
        const auto& natives = tm.AvailableLanguagesNative();
        auto name = names.find(code);
        auto native = natives.find(code);
        // A missing name falls back to the code, and a missing native name to whatever the plain
        // name became, so neither text is left unset.
        h->languageFull = name != names.end() ? name->second : code;
        h->languageFullNative = native != natives.end() ? native->second : h->languageFull;
        if (auto* t = h->languageTxt.Get()) t->text = h->languageFull;
        if (auto* t = h->languageNativeTxt.Get()) {
            t->text = h->languageFullNative;
            // The native label needs the font of the language it names, which may differ from the
            // current one; the other label keeps the template's font.
            t->font = tm.GetDefaultFont(code);
        }
        h->SetBackground(code == current ? highlightedColor : defaultColor);
        if (code == current) highlightedButton = h;
        languageButtons.emplace_back(h);
    }
    revealTries_ = 3;
}

void LanguagesPanelManager::Start() {
    const std::string current = TranslationManager::Instance().CurrentLanguageCode();
    engine::log::Info(" + ", current);
    if (!focusOnStart) return;
    if (auto* b = ButtonFor(current))
        if (auto* es = engine::ui::EventSystem::Current()) es->SetSelected(&b->GetActor());
}

LanguagesPanelHandler* LanguagesPanelManager::ButtonFor(std::string_view code) const {
    for (const auto& b : languageButtons)
        if (auto* h = b.Get(); h && h->languageCode == code) return h;
    return nullptr;
}

void LanguagesPanelManager::Highlight(LanguagesPanelHandler* button) {
    // The old button is dimmed only when another takes over. A null button, for a language not in
    // the list, leaves none highlighted.
    if (auto* old = highlightedButton.Get(); old && old != button) old->SetBackground(defaultColor);
    highlightedButton = button;
    if (button) button->SetBackground(highlightedColor);
}

void LanguagesPanelManager::OnLanguagePressed(LanguagesPanelHandler& button) {
    TranslationManager& tm = TranslationManager::Instance();
    tm.ChangeLanguage(button.languageCode);
    // The highlight and the logo follow the language the manager reports after the change, not the
    // code on the pressed button.
    Highlight(ButtonFor(tm.CurrentLanguageCode()));
    if (switchLogo) switchLogo(tm.CurrentLanguageCode());
    // The language and logo are already switched here, so the page that opens next starts in the
    // new language.
    if (engine::Preferences::GetInt("first_time") != 0) {
        if (showMainPage) showMainPage();
    } else if (showLoginPage) {
        showLoginPage();
    }
}

void RegisterLanguagesPanelOps() {
    static const bool once = [] {
        engine::Ops::Register<LanguagesPanelHandler>("SelectLanguage",
                                                     &LanguagesPanelHandler::SelectLanguage);
        return true;
    }();
    (void)once;
}

} // namespace orlivane::translation
