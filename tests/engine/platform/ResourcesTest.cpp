/*
 * Checks how game paths are turned into files, texts, JSON and listings under one resource folder.
 * The fixture builds a small tree of sample files in the temporary directory and points Resources
 * at it, and the tests then ask for those files by game path. The folder is a static setting
 * shared by the whole process, so the fixture clears it after each test. The last test works
 * without the fixture and checks the folder that is found when none has been set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace fs = std::filesystem;
using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together give each test its own folder, so tests running at the
        // same time in separate processes do not delete each other's files.
        root_ = fs::temp_directory_path() / ("skyrend-res-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so an aborted run may have left a folder of the same name.
        fs::remove_all(root_);
        Write("Translations/lang_EN.json", R"({"hello":"Hello"})");
        Write("Translations/lang_EL.txt", "plain text");
        Write("Lists/levels", "no extension");
        Write("Lists/levels.json", "[1,2]");
        Write("Broken/bad.json", R"({"a": [1, 2)");
        // A UTF-8 byte order mark precedes the JSON. The last hex escape ends at the brace because
        // that is not a hex digit; a letter from a to f there would be taken into it.
        Write("Broken/bom.json", "\xEF\xBB\xBF{\"ok\":true}");
        // Written before a.json, so the listing test cannot pass merely on creation order.
        Write("Sounds/b.json", "{}");
        Write("Sounds/a.json", "{}");
        Write("Sounds/readme.txt", "");
        Resources::SetFolder(root_);
    }
    void TearDown() override {
        Resources::SetFolder({});
        fs::remove_all(root_);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        // Binary mode keeps line ends and the byte order mark as given. The temporary stream
        // closes at the end of the statement, so the file is complete when Write returns.
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path root_;
};

TEST_F(ResourcesTest, FindsByGamePathWithOrWithoutExtension) {
    struct Case {
        const char* path;
        const char* text; // nullptr: not found
    } cases[] = {
        {"Translations/lang_EN", R"({"hello":"Hello"})"},
        {"Translations/lang_EN.json", R"({"hello":"Hello"})"},
        {"Translations/lang_EL", "plain text"},
        {"Lists/levels", "no extension"}, // the exact name wins over an added extension
        {"Translations/lang_KR", nullptr},
        {"Translations", nullptr}, // a folder is not a resource
    };
    engine::LogCapture quiet;
    for (const auto& c : cases) {
        auto text = Resources::LoadText(c.path);
        if (c.text) {
            // An assertion that ends the test, because the next line dereferences the optional.
            ASSERT_TRUE(text.has_value()) << c.path;
            EXPECT_EQ(*text, c.text) << c.path;
        } else {
            EXPECT_FALSE(text.has_value()) << c.path;
        }
    }
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheFolder) {
    // A secret beside the resource folder must stay unreachable whatever the game is asked to load.
    std::ofstream(root_.parent_path() / "secret.txt") << "secret";
    // Some of these would reach an existing file if simply joined to the folder: the first two
    // lead to the secret, and the doubled slash and the leading dot lead to lang_EN. They are
    // refused for their form, not because nothing is there.
    const char* bad[] = {"../secret.txt",         "Translations/../../secret.txt",
                         "/etc/passwd",           "",
                         "Translations//lang_EN", "./Translations/lang_EN",
                         "Translations\\lang_EN", "C:/x",
                         "Translations/",         "a/\n/b"};
    engine::LogCapture log;
    for (const char* p : bad) {
        EXPECT_FALSE(Resources::IsSafePath(p)) << p;
        EXPECT_FALSE(Resources::LoadText(p).has_value()) << p;
    }
    EXPECT_TRUE(Resources::IsSafePath("Fonts/EN/Audiowide-Regular"));
    // Two dots inside a longer name do not climb, so the check has to look at whole path segments
    // rather than search for the two characters.
    EXPECT_TRUE(Resources::IsSafePath("a..b/c"));
    fs::remove(root_.parent_path() / "secret.txt");
}

TEST_F(ResourcesTest, JsonParsesOrReportsTheFault) {
    engine::LogCapture log;
    auto ok = Resources::LoadJson("Translations/lang_EN");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["hello"], "Hello");
    auto bom = Resources::LoadJson("Broken/bom");
    // Parsing succeeds only if the three mark bytes before the brace are tolerated.
    ASSERT_TRUE(bom);
    EXPECT_EQ((*bom)["ok"], true);

    EXPECT_FALSE(Resources::LoadJson("Broken/bad"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Broken/bad"));
}

TEST_F(ResourcesTest, ListsOneKindOfFileSorted) {
    // The results keep the folder and lose the extension, which is a form LoadText accepts. The
    // text file in the same folder is left out.
    EXPECT_EQ(Resources::List("Sounds", ".json"), (std::vector<std::string>{"Sounds/a", "Sounds/b"}));
    EXPECT_TRUE(Resources::List("Missing", ".json").empty());
    // An unsafe folder gives an empty list, just like a missing one.
    EXPECT_TRUE(Resources::List("../", ".json").empty());
}

TEST(ResourcesSearch, FindsTheRepositoryFolderFromABuildTree) {
    // Drops any folder set earlier, so that Folder() has to search.
    Resources::SetFolder({});
    const char* env = std::getenv("SKYREND_RESOURCES");
    if (env) GTEST_SKIP() << "SKYREND_RESOURCES is set";
    fs::path expected = fs::path(SKYREND_SOURCE_DIR) / "resources";
    if (!fs::path(SKYREND_BINARY_DIR).string().starts_with(SKYREND_SOURCE_DIR))
        GTEST_SKIP() << "build tree outside the repository";
    // Compares the folders themselves rather than their spelling, so a symbolic link or a relative
    // path still matches.
    EXPECT_TRUE(fs::equivalent(Resources::Folder(), expected)) << Resources::Folder();
}

} // namespace
