/*
 * Builds the language picker over the fixture tables and checks its buttons, its highlight and the
 * page a press leads to. The picker and the translation manager share the current language: a
 * press changes it in the manager, and a change made elsewhere has to come back to the picker as a
 * moved highlight. The page callbacks are plain functions, which lets a test record their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/content/language/LanguagePicker.h"
#include "game/localisation/DevController.h"
#include "tests/game/localisation/LocalisationTestEnv.h"

using namespace orlivane::translation;

namespace {

struct LanguagesPanelTest : loctest::LocalisationTest {
    engine::World world;
    language_picker::PickerStyle style;
    // The style is filled in before the picker is built, and its two colours are what the tests
    // later compare the button backgrounds with.
    LanguagesPanelManager* Build() {
        engine::Actor* root = engine::ui::CreateElement(world, "Root", nullptr);
        style.highlighted = engine::Color::Rgb(0x00FF00);
        style.normal = engine::Color::Rgb(0x000080);
        return language_picker::BuildLanguagePicker(world, root, style);
    }
    static std::vector<std::string> Codes(const LanguagesPanelManager& m) {
        std::vector<std::string> out;
        for (const auto& b : m.languageButtons)
            out.push_back(b->languageCode);
        return out;
    }
};

TEST_F(LanguagesPanelTest, OneButtonPerOfferedLanguageInOrderWithTheCurrentHighlighted) {
    // The preference is written before the reset so that the manager which follows starts in KR.
    engine::Preferences::SetString(TranslationManager::LANG_CODE_PREF, "KR");
    TranslationManager::ResetInstance();
    LanguagesPanelManager* m = Build();
    ASSERT_EQ(Codes(*m), (std::vector<std::string>{"EN", "KR", "EL"}));
    EXPECT_EQ(LanguagesPanelManager::Instance(), m);
    const LanguagesPanelHandler* kr = m->ButtonFor("KR");
    ASSERT_NE(kr, nullptr);
    EXPECT_EQ(kr->languageTxt->text, "Korean");
    EXPECT_EQ(kr->languageNativeTxt->text, "한국어");
    EXPECT_EQ(m->highlightedButton.Get(), kr);
    for (const auto& b : m->languageButtons)
        EXPECT_EQ(b->bgImage->color, b->languageCode == "KR" ? style.highlighted : style.normal)
            << b->languageCode;
}

TEST_F(LanguagesPanelTest, APressSwitchesTheLanguageAndLeadsToLoginOnTheFirstStart) {
    LanguagesPanelManager* m = Build();
    std::vector<std::string> calls;
    m->switchLogo = [&](const std::string& code) { calls.push_back("logo " + code); };
    m->showMainPage = [&] { calls.push_back("main"); };
    m->showLoginPage = [&] { calls.push_back("login"); };

    LanguagesPanelHandler* el = m->ButtonFor("EL");
    el->GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(Tm().CurrentLanguageCode(), "EL");
    EXPECT_EQ(m->highlightedButton.Get(), el);
    EXPECT_EQ(m->ButtonFor("EN")->bgImage->color, style.normal) << "the old highlight is cleared";
    EXPECT_EQ(el->bgImage->color, style.highlighted);

    // With first_time at 1 the next choice leads to the main page; the first press, made without
    // it, led to login. In both cases the logo is switched before the page is shown.
    engine::Preferences::SetInt("first_time", 1);
    m->ButtonFor("KR")->SelectLanguage();
    EXPECT_EQ(calls, (std::vector<std::string>{"logo EL", "login", "logo KR", "main"}));
}

TEST_F(LanguagesPanelTest, TheHighlightFollowsAChangeMadeElsewhere) {
    LanguagesPanelManager* m = Build();
    engine::Actor* dev = world.CreateActor("Dev");
    auto* d = dev->AddComponent<DevController>();
    // No button is pressed here, so the highlight can move only if the panel hears of the
    // manager's change. The two switches land on EL and then EN; KR is reached by code, and lower
    // case is accepted.
    d->SwitchLanguage();
    EXPECT_EQ(Tm().CurrentLanguageCode(), "EL");
    EXPECT_EQ(m->highlightedButton->languageCode, "EL");
    d->SwitchLanguage();
    EXPECT_EQ(Tm().CurrentLanguageCode(), "EN");
    d->ChangeLanguage("kr");
    EXPECT_EQ(m->highlightedButton->languageCode, "KR");
    EXPECT_EQ(m->ButtonFor("EN")->bgImage->color, style.normal);
}

} // namespace
