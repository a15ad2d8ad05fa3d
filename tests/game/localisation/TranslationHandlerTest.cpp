/*
 * Checks the components that keep a label's text, font and size in step with the current language.
 * A test makes a label with authored values, adds a handler and then changes the language through
 * the shared manager, whose event reaches the handlers. Much depends on the authored values being
 * remembered, since the label itself holds the translated ones. The later tests cover the life of
 * a label: hidden, copied, destroyed, or gone with its world.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "game/localisation/TranslationTextHandler.h"
#include "tests/game/localisation/LocalisationTestEnv.h"

using namespace orlivane::translation;

namespace {

struct TranslationHandlerTest : loctest::LocalisationTest {
    // Held by pointer so that a test can tear the world down while the manager is still alive.
    // Otherwise the order is reversed: TearDown resets the manager first, and the world goes with
    // the fixture.
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    // Font, size and text are set before the caller adds a handler, because the handler takes them
    // as the authored values to return to.
    engine::ui::Text* Label(const char* font, int size, std::string authored = "authored") {
        engine::Actor* a = world->CreateActor("Label");
        auto* t = a->AddComponent<engine::ui::Text>();
        t->font = font;
        t->fontSize = size;
        t->text = std::move(authored);
        return t;
    }
};

TEST_F(TranslationHandlerTest, BestFitSizesScaleByScript) {
    struct Case {
        const char* lang;
        int size, minSize;
    } cases[] = {{"KR", 28, 7}, {"EL", 36, 9}, {"EN", 40, 10}};
    engine::ui::Text* t = Label(TranslationManager::kDefaultFontPath, 40);
    auto* h = t->GetActor().AddComponent<TranslationFontHandler>();
    h->isBestFit = true;
    for (const Case& c : cases) {
        // Sizes start from the authored 40 each time: KR takes 0.7 of it (28) and EL 0.9 (36).
        // Working from the size on show would give EL 0.9 * 28 = 25. The minimum is a quarter of
        // the result, such as 28 / 4 = 7.
        Tm().ChangeLanguage(c.lang);
        EXPECT_TRUE(t->bestFit) << c.lang;
        EXPECT_EQ(t->fontSize, c.size) << c.lang;
        EXPECT_EQ(t->maxSize, c.size) << c.lang;
        EXPECT_EQ(t->minSize, c.minSize) << c.lang;
    }
    EXPECT_EQ(TranslationFontHandler::BestFitRange("CNSIMPLIFIED", 40).size, 28);
    // Nine tenths of 41 is 36.9, and the fraction is cut off, not rounded up.
    EXPECT_EQ(TranslationFontHandler::BestFitRange("JP", 41).size, 36);
}

TEST_F(TranslationHandlerTest, DisplayFontsOnlyInEnglish) {
    engine::ui::Text* display = Label("Fonts/EN/Monoton-Regular", 30);
    display->GetActor().AddComponent<TranslationFontHandler>();
    engine::ui::Text* plain = Label("Fonts/SomeOtherFont", 30);
    plain->GetActor().AddComponent<TranslationFontHandler>();
    EXPECT_EQ(display->font, "Fonts/EN/Monoton-Regular");
    // A font that is not one of the display fonts gives way to the default even in English.
    EXPECT_EQ(plain->font, TranslationManager::kDefaultFontPath);
    EXPECT_EQ(display->fontSize, 30) << "a label that is not best fit keeps its size";
    Tm().ChangeLanguage("EL");
    EXPECT_EQ(display->font, TranslationManager::kDefaultFontPath);
    EXPECT_EQ(plain->font, TranslationManager::kDefaultFontPath);
    Tm().ChangeLanguage("EN");
    EXPECT_EQ(display->font, "Fonts/EN/Monoton-Regular") << "the label remembers its authored font";
}

TEST_F(TranslationHandlerTest, TextLabelsFollowTheLanguageAndKeepTheirTextForUnknownKeys) {
    engine::ui::Text* known = Label(TranslationManager::kDefaultFontPath, 30);
    auto* h =
        known->GetActor().AddComponent<TranslationTextHandler>("pair", std::vector<std::string>{"A", "B"});
    engine::ui::Text* unknown = Label(TranslationManager::kDefaultFontPath, 30, "Authored text");
    unknown->GetActor().AddComponent<TranslationTextHandler>("missing_everywhere");
    EXPECT_EQ(known->text, "A and B");
    EXPECT_EQ(unknown->text, "Authored text");
    Tm().ChangeLanguage("EL");
    // The Greek text has its placeholders the other way round, so arguments must be matched by
    // number and not by position.
    EXPECT_EQ(known->text, "B και A");
    EXPECT_EQ(unknown->text, "Authored text");
    // A new key takes effect at once, without waiting for a language change.
    h->SetKey("greeting");
    EXPECT_EQ(known->text, "Γεια σας");
}

TEST_F(TranslationHandlerTest, HiddenLabelsCatchUpWhenShown) {
    engine::ui::Text* t = Label(TranslationManager::kDefaultFontPath, 30);
    t->GetActor().AddComponent<TranslationTextHandler>("greeting");
    t->GetActor().SetActive(false);
    Tm().ChangeLanguage("KR");
    // Two changes pass while the label is hidden; when shown it must have the latest language, not
    // the one it missed first.
    Tm().ChangeLanguage("EL");
    t->GetActor().SetActive(true);
    EXPECT_EQ(t->text, "Γεια σας");
}

TEST_F(TranslationHandlerTest, CopiesOfATemplateTranslateThemselves) {
    engine::Actor* tpl = world->CreateTemplate("LabelTemplate", false);
    auto* t = tpl->AddComponent<engine::ui::Text>();
    t->text = "authored";
    tpl->AddComponent<TranslationTextHandler>("greeting");
    Tm().ChangeLanguage("KR");
    // The copy is made after the change to KR, so it has to translate itself on creation and also
    // subscribe, as the switch to EN then shows.
    engine::Actor* copy = world->Instantiate(*tpl);
    auto* ct = copy->GetComponent<engine::ui::Text>();
    EXPECT_EQ(ct->text, "안녕하세요");
    Tm().ChangeLanguage("EN");
    EXPECT_EQ(ct->text, "Hello");
    EXPECT_EQ(t->text, "authored") << "the template itself is never translated";
}

TEST_F(TranslationHandlerTest, ACopyOfALiveLabelKeepsItsAuthoredFontAndSize) {
    engine::ui::Text* t = Label("Fonts/EN/Audiowide-Regular", 40);
    t->GetActor().AddComponent<TranslationTextHandler>("greeting", std::vector<std::string>{}, true);
    Tm().ChangeLanguage("KR");
    ASSERT_EQ(t->font, TranslationManager::kDefaultFontPath);
    ASSERT_EQ(t->fontSize, 28);
    // The source shows the default font at size 28 at this moment. The copy must inherit the
    // remembered font and 40; taking the visible values as authored would leave it small and plain
    // in English.
    auto* copy = world->Instantiate(t->GetActor())->GetComponent<engine::ui::Text>();
    Tm().ChangeLanguage("EN");
    EXPECT_EQ(copy->font, "Fonts/EN/Audiowide-Regular");
    EXPECT_EQ(copy->fontSize, 40);
    EXPECT_EQ(copy->text, "Hello");
}

TEST_F(TranslationHandlerTest, ALabelOfAWorldTornDownIsNotCalled) {
    Label(TranslationManager::kDefaultFontPath, 30)
        ->GetActor()
        .AddComponent<TranslationTextHandler>("greeting");
    world.reset(); // no hooks run on tear-down
    // The handler had no chance to unsubscribe, so the manager must notice that its subscriber is
    // gone instead of calling into freed memory.
    Tm().ChangeLanguage("KR");
    EXPECT_EQ(Tm().CurrentLanguageCode(), "KR");
}

TEST_F(TranslationHandlerTest, DestroyedLabelsUnsubscribe) {
    engine::ui::Text* t = Label(TranslationManager::kDefaultFontPath, 30);
    t->GetActor().AddComponent<TranslationTextHandler>("greeting");
    EXPECT_FALSE(Tm().LanguageChangedEvent.Empty());
    world->Destroy(&t->GetActor());
    // The event is checked after a step, which gives the destruction time to complete. It can be
    // empty only because this label was the sole subscriber.
    world->Step(1.0 / 60);
    EXPECT_TRUE(Tm().LanguageChangedEvent.Empty());
}

} // namespace
