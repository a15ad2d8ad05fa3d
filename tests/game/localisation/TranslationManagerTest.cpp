/*
 * Checks text lookup, placeholder filling, language choice and font choice against the fixture's
 * language tables. Each test reaches the manager through Tm(), usually switches language with
 * ChangeLanguage, and then reads texts or fonts back. The chosen code lives in two places, the
 * manager and the stored preference, so the tests compare both. ResetInstance drops the manager,
 * and the next Tm() starts from whatever preference and resource folder are set by then, so those
 * have to be set first.
 */
#include <gtest/gtest.h>

#include "engine/platform/Preferences.h"
#include "tests/game/localisation/LocalisationTestEnv.h"

using orlivane::translation::TranslationManager;

namespace {

struct TranslationManagerTest : loctest::LocalisationTest {};

TEST_F(TranslationManagerTest, LooksUpTheCurrentLanguageThenEnglishThenTheKey) {
    Tm().ChangeLanguage("KR");
    struct Case {
        const char* key;
        const char* want;
    } cases[] = {
        {"greeting", "안녕하세요"},       // the language's own text
        {"only_en", "Only in English"},   // missing in Korean
        {"nulled", "English for a null"}, // null in Korean counts as missing
        {"no_such_key", "no_such_key"},   // missing everywhere
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tm().GetText(c.key), c.want) << c.key;
        EXPECT_EQ(Tm().GetTextRaw(c.key), c.want) << c.key;
    }
    // The fallback getter reads English even though Korean is current, and it too ends at the key
    // itself when English has no entry.
    EXPECT_EQ(Tm().GetFallbackTextRaw("greeting"), "Hello");
    EXPECT_EQ(Tm().GetFallbackTextRaw("no_such_key"), "no_such_key");
}

TEST_F(TranslationManagerTest, FillsPlaceholdersInOrder) {
    // One value can fill more than one place: the single 3 appears twice in the English text,
    // while the Greek text below shows its 7 once.
    EXPECT_EQ(Tm().GetText("level_wave_count", 3), "WAVE 3 — 3 TO GO");
    EXPECT_EQ(Tm().GetText("plain", 3), "Braces {x} stay");
    EXPECT_EQ(Tm().GetText("plain"), "Braces {x} stay");
    EXPECT_EQ(Tm().GetText("pair", "fuel", 2.5), "fuel and 2.5");
    EXPECT_EQ(Tm().GetText("pair", std::vector<std::string>{"a"}), "a and {1}")
        << "a value short keeps its mark";
    // a player's text is shown as written, never read as another placeholder
    EXPECT_EQ(Tm().GetText("pair", "{1}", "x"), "{1} and x");
    Tm().ChangeLanguage("EL");
    EXPECT_EQ(Tm().GetText("pair", 1, 2), "2 και 1") << "a translation may reorder the values";
    EXPECT_EQ(Tm().GetText("level_wave_count", 7), "ΚΥΜΑ 7");
}

// Matching ignores case and the upper-case form is what gets kept: "kr" becomes "KR". A code that
// is not offered, or an empty one, becomes "EN", and that result is stored rather than the code
// asked for.
TEST_F(TranslationManagerTest, ValidatesAndStoresTheLanguageCode) {
    struct Case {
        const char* asked;
        const char* want;
    } cases[] = {{"kr", "KR"}, {"El", "EL"}, {"DE", "EN"}, {"", "EN"}, {"xx-yy", "EN"}};
    for (const Case& c : cases) {
        Tm().ChangeLanguage(c.asked);
        EXPECT_EQ(Tm().CurrentLanguageCode(), c.want) << c.asked;
        EXPECT_EQ(engine::Preferences::GetString(TranslationManager::LANG_CODE_PREF), c.want) << c.asked;
    }
}

TEST_F(TranslationManagerTest, StartsInTheStoredLanguageWhileItIsStillOffered) {
    struct Case {
        const char* stored;
        const char* want;
    } cases[] = {{"kr", "KR"}, {"EL", "EL"}, {"JP", "EN"}, {"garbage", "EN"}};
    for (const Case& c : cases) {
        // The preference is written before the reset because the new manager reads it as it
        // starts. Startup also writes back the corrected code, so a stored "garbage" is "EN"
        // afterwards.
        engine::Preferences::SetString(TranslationManager::LANG_CODE_PREF, c.stored);
        TranslationManager::ResetInstance();
        EXPECT_EQ(Tm().CurrentLanguageCode(), c.want) << c.stored;
        EXPECT_EQ(engine::Preferences::GetString(TranslationManager::LANG_CODE_PREF), c.want) << c.stored;
    }
    engine::Preferences::DeleteAll();
    TranslationManager::ResetInstance();
    EXPECT_EQ(Tm().CurrentLanguageCode(), "EN");
    EXPECT_EQ(Tm().GetText("greeting"), "Hello");
}

TEST_F(TranslationManagerTest, RaisesTheEventAfterTheTablesChanged) {
    std::vector<std::string> seen;
    // The listener reads a text inside the callback, so raising the event before the tables were
    // swapped would record the previous language's greeting. It holds `seen` by reference and is
    // removed before the last change, which is why "Hello" is not in the list.
    const auto id = Tm().LanguageChangedEvent.Add([&] { seen.push_back(Tm().GetText("greeting")); });
    Tm().ChangeLanguage("EL");
    Tm().ChangeLanguage("KR");
    Tm().LanguageChangedEvent.Remove(id);
    Tm().ChangeLanguage("EN");
    EXPECT_EQ(seen, (std::vector<std::string>{"Γεια σας", "안녕하세요"}));
}

TEST_F(TranslationManagerTest, FontsFollowTheLanguage) {
    const std::string def = TranslationManager::kDefaultFontPath;
    EXPECT_EQ(Tm().GetFont("Audiowide-Regular"), "Fonts/EN/Audiowide-Regular");
    EXPECT_EQ(Tm().GetFont("Monoton-Regular"), "Fonts/EN/Monoton-Regular");
    // A name without a display font of its own gets the default path instead of an empty one.
    EXPECT_EQ(Tm().GetFont("SomethingElse"), def);
    EXPECT_EQ(Tm().GetFallbackFont("BungeeInline-Regular"), "Fonts/EN/BungeeInline-Regular");
    EXPECT_EQ(Tm().GetFallbackFont("SomethingElse"), def);
    Tm().ChangeLanguage("KR");
    EXPECT_EQ(Tm().GetFont("Audiowide-Regular"), def) << "only English has display fonts";
    EXPECT_EQ(Tm().GetFallbackFont("Audiowide-Regular"), "Fonts/EN/Audiowide-Regular");
    // GetDefaultFont goes by the code passed in, not by the current language, which is still
    // Korean here.
    EXPECT_EQ(Tm().GetDefaultFont("KR"), def);
    EXPECT_EQ(Tm().GetDefaultFont("EN"), def);
    EXPECT_EQ(Tm().GetDefaultFont("JP"), "Fonts/JP/NotoSansCJKjp-Black") << "kanji in their Japanese forms";
    EXPECT_EQ(TranslationManager::FontName("Fonts/EN/Audiowide-Regular.ttf"), "Audiowide-Regular");
}

TEST_F(TranslationManagerTest, MissingTablesLeaveAUsableEnglishGame) {
    // No language table is found in this folder, so lookups end at the key and even a request for
    // "KR", accepted in the other tests, falls back to "EN".
    engine::Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/tests/fixtures/nrbf");
    TranslationManager::ResetInstance();
    EXPECT_EQ(Tm().CurrentLanguageCode(), "EN");
    EXPECT_EQ(Tm().GetText("greeting"), "greeting");
    Tm().ChangeLanguage("KR");
    EXPECT_EQ(Tm().CurrentLanguageCode(), "EN") << "nothing is offered but English";
}

} // namespace
