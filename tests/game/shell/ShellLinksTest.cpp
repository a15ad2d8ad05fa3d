/*
 * Checks how links are read from JSON: first with a small document mixing good and bad entries,
 * then with the links file in the resources folder. A bad entry must not stop the reading; it is
 * left out and reported in the fault list under its path.
 */
#include <gtest/gtest.h>

#include "game/shell/ShellLinks.h"

namespace {

TEST(ShellLinks, AddressesTheBrowserWouldRefuseAreDroppedByName) {
    const auto doc = nlohmann::json::parse(R"J({
        "comment": "test",
        "storePage": "javascript:alert(1)",
        "privacyPage": "https://example.test/privacy",
        "otherGames": [
            {"nickname": "good", "title": "Good", "url": "https://example.test/good"},
            {"nickname": "spaced", "url": "https://example.test/a b"},
            {"title": "No Name", "url": "https://example.test/nameless"},
            {"nickname": "local", "url": "file:///etc/passwd"}
        ]})J");
    ShellLinks links;
    engine::json::Faults faults;
    engine::json::ReadDocument(doc, links, faults);
    EXPECT_EQ(links.storePage, "");
    EXPECT_EQ(links.privacyPage, "https://example.test/privacy");
    // Of four entries one is left: the others have a space in the address, no nickname, or a file
    // address.
    ASSERT_EQ(links.otherGames.size(), 1u);
    EXPECT_EQ(links.otherGames[0].nickname, "good");
    ASSERT_NE(links.FindGame("good"), nullptr);
    EXPECT_EQ(links.FindGame("local"), nullptr);
    std::string all;
    for (const auto& f : faults.List())
        all += f.Text() + "\n";
    // Paths count entries as they stand in the document, so the last one is otherGames[3] although
    // the finished list has a single game.
    for (const char* path : {"storePage", "otherGames[1].url", "otherGames[2].nickname", "otherGames[3].url"})
        EXPECT_NE(all.find(path), std::string::npos) << path << " in\n" << all;
}

TEST(ShellLinks, TheShippedLinksAreComplete) {
    engine::Resources::SetFolder(std::string(SKYREND_SOURCE_DIR) + "/resources");
    // Drops links set by an earlier test, so that Get reads from the folder chosen above. The
    // second Reset does the same for later tests.
    ShellLinks::Reset();
    const ShellLinks& links = ShellLinks::Get();
    EXPECT_FALSE(links.storePage.empty());
    EXPECT_FALSE(links.privacyPage.empty());
    EXPECT_EQ(links.otherGames.size(), 4u) << "the exit dialog has room for four";
    ShellLinks::Reset();
}

} // namespace
