#pragma once
// The language picker: one button per offered language, in the order of the active-languages table, the
// current one highlighted. A press switches the whole game's language and then tells the menu hosting the
// picker (its logo and the page that follows).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "game/localisation/LanguagesPanelHandler.h"

namespace orlivane::translation {

class LanguagesPanelManager final : public engine::Component {
public:
    // Template of one button: an actor with a LanguagesPanelHandler whose labels and background are set.
    engine::Ref<engine::Actor> languageButtonPrefab;
    engine::Ref<engine::Transform> contentParent;
    std::vector<engine::Ref<LanguagesPanelHandler>> languageButtons;
    engine::Ref<LanguagesPanelHandler> highlightedButton;
    engine::Color highlightedColor = engine::Color::Rgb(0x1D4FA0);
    engine::Color defaultColor = engine::Color::Rgb(0x0E1838);
    // The picker takes the UI focus on its first frame (off where another control should start focused).
    bool focusOnStart = true;

    // The hosting menu: its logo for the language, then its main page for a returning player or the login
    // page on the first start.
    std::function<void(const std::string& code)> switchLogo;
    std::function<void()> showMainPage, showLoginPage;

    static LanguagesPanelManager* Instance();

    void OnLanguagePressed(LanguagesPanelHandler& button);
    LanguagesPanelHandler* ButtonFor(std::string_view code) const;
    // Makes the buttons again from the tables (the picker does it when created).
    void BuildButtons();

protected:
    void Created() override;
    void Start() override;
    void LateUpdate() override;
    void Destroyed() override;

private:
    void Highlight(LanguagesPanelHandler* button);
    // Scrolls the list so the current language's button is in view; false until the list is laid out.
    bool RevealCurrent();
    void OnChangeLanguage();
    int revealTries_ = 0;
    engine::Event<>::Id subscription_ = 0;
};

void RegisterLanguagesPanelOps();

} // namespace orlivane::translation
