/*
 * Feeds small sets of translation files to the table checker and compares the fault lines it
 * reports. Check writes a sound set to a temporary folder with the case's own files laid over it,
 * points the resources there and returns the faults. A case therefore states just what differs
 * from a sound set, together with the full list of faults that difference must cause.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "game/localisation/TextCheck.h"

using orlivane::translation::CheckTranslationTables;
using orlivane::translation::PlaceholdersOf;

namespace {

namespace fs = std::filesystem;

// A table set written per case: a sound one, with the case's files replacing its own.
struct TextCheckTest : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("skyrend-textcheck-" + std::to_string(::getpid()));
    void SetUp() override { engine::log::SetLevel(engine::LogLevel::Off); }
    void TearDown() override {
        engine::Resources::SetFolder({});
        fs::remove_all(dir);
        engine::log::SetLevel(engine::LogLevel::Info);
    }
    // A key in replace overrides the sound file of that name or adds a new one, as lang_KR does.
    // An empty value means the file is not written at all, which is how a missing table is staged.
    std::vector<std::string> Check(const std::map<std::string, std::string>& replace) {
        std::map<std::string, std::string> files = {
            {"lang_EN", "{\n\"a\": \"Alpha {0}\",\n\"b\": \"Beta\"\n}\n"},
            {"lang_EL", "{\n\"a\": \"Άλφα {0}\",\n\"b\": \"Βήτα\"\n}\n"},
            {"availableLanguages", "{\"EL\": \"Greek\", \"EN\": \"English\"}"},
            {"availableLanguagesNative", "{\"EL\": \"Ελληνικά\", \"EN\": \"English\"}"},
            {"activeLanguages", "[\"EN\", \"EL\"]"},
        };
        for (const auto& [k, v] : replace)
            files[k] = v;
        // One test calls this many times, so files of the previous case must go first; a
        // lang_KR.json left behind would add faults to the next case.
        fs::remove_all(dir);
        fs::create_directories(dir / "Translations");
        for (const auto& [k, v] : files)
            if (!v.empty()) std::ofstream(dir / "Translations" / (k + ".json")) << v;
        engine::Resources::SetFolder(dir);
        return CheckTranslationTables(nullptr).faults;
    }
};

TEST_F(TextCheckTest, ASoundSetHasNoFaults) {
    EXPECT_EQ(Check({}), std::vector<std::string>{});
}

TEST_F(TextCheckTest, EachFaultIsOneLineNamingItsFile) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> want;
    } cases[] = {
        {"broken JSON",
         {{"lang_EL", "{\n\"a\": \"Άλφα {0}\",\n\"b\": \"Βήτα\"\n"}},
         {"Translations/lang_EL.json: not valid JSON at line 4, column 1"}},
        {"a placeholder added",
         {{"lang_EL", "{\n\"a\": \"Άλφα {0}\",\n\"b\": \"Βήτα {1}\"\n}"}},
         {"Translations/lang_EL.json: 'b' has {1}, which the English text lacks"}},
        {"a null text",
         {{"lang_EL", "{\n\"a\": \"Άλφα {0}\",\n\"b\": null\n}"}},
         {"Translations/lang_EL.json: 'b' is not a text"}},
        {"keys out of order and twice",
         {{"lang_EL", "{\n\"b\": \"Βήτα\",\n\"a\": \"Άλφα {0}\",\n\"a\": \"Άλφα {0}\"\n}"}},
         {"Translations/lang_EL.json: key 'a' is out of alphabetical order (after 'b')",
          "Translations/lang_EL.json: key 'a' appears more than once"}},
        {"an offered language without a table",
         {{"lang_EL", ""}},
         {"Translations/lang_EL.json: missing, though 'EL' is offered"}},
        {"an offered language without names",
         {{"activeLanguages", "[\"EN\", \"EL\", \"KR\"]"},
          {"lang_KR", "{\"a\": \"알파 {0}\", \"b\": \"베타\"}"}},
         {"Translations/activeLanguages.json: 'KR' has no name in Translations/availableLanguages.json",
          "Translations/activeLanguages.json: 'KR' has no name in Translations/availableLanguagesNative.json",
          "Translations/lang_KR.json: language 'KR' is not in Translations/availableLanguages.json"}},
        {"a name without a native name",
         {{"availableLanguagesNative", "{\"EN\": \"English\"}"}},
         {"Translations/activeLanguages.json: 'EL' has no name in Translations/availableLanguagesNative.json",
          "Translations/availableLanguages.json: 'EL' has no native name in "
          "Translations/availableLanguagesNative.json"}},
        {"a code in lower case, English not offered",
         {{"activeLanguages", "[\"el\"]"}},
         {"Translations/activeLanguages.json: code 'el' is not in upper case",
          "Translations/activeLanguages.json: English (EN) is not offered; it is every text's fallback",
          "Translations/activeLanguages.json: 'el' has no name in Translations/availableLanguages.json",
          "Translations/activeLanguages.json: 'el' has no name in Translations/availableLanguagesNative.json",
          "Translations/lang_el.json: missing, though 'el' is offered"}},
        {"the active list is not a list",
         {{"activeLanguages", "{\"EN\": true}"}},
         {"Translations/activeLanguages.json: expected an array of language codes"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = Check(c.files);
        std::vector<std::string> want = c.want;
        // Both lists are sorted, so the order in which the checker reports is left open, while a
        // missing, extra or repeated line still fails.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.what;
    }
}

TEST_F(TextCheckTest, PlaceholdersAreNumbersInBraces) {
    // The result is in ascending order with repeats dropped: 1, 0, 1 becomes 0, 1.
    EXPECT_EQ(PlaceholdersOf("{1} of {0}, {1} again"), (std::vector<int>{0, 1}));
    // A name, empty braces, a negative number and an unclosed brace don't count as placeholders,
    // and none of them is an error.
    EXPECT_EQ(PlaceholdersOf("{x} {} {-1} {0"), std::vector<int>{});
    EXPECT_EQ(PlaceholdersOf("{12}"), std::vector<int>{12});
}

} // namespace
