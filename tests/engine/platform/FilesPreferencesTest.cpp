/*
 * Exercises whole-file storage, the preferences kept on top of it, and the reachability flag of
 * the network layer. Each storage test works in a data folder of its own, which the fixture sets
 * up and removes. Preferences are written through Save or SaveInBackground and read back after
 * another UseFile call, which plays the part of a restart. Files, Preferences and Network keep
 * static state, so a test that changes it has to put it back. Background writes must be waited for
 * before their result is read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Network.h"
#include "engine/platform/Preferences.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("skyrend-platform-" + std::to_string(::getpid()));
    fs::path folder = root / "nested" / "data";
    void SetUp() override {
        fs::remove_all(root);
        // Only the path is set here. Nothing is created yet, which the on-demand test relies on.
        Files::SetDataFolder(folder);
    }
    void TearDown() override {
        // An empty path drops the override, and preferences leave their file before the folder is
        // deleted, so later tests start without either.
        Files::SetDataFolder({});
        Preferences::UseMemoryOnly();
        fs::remove_all(root);
    }
};

TEST_F(DataFolderTest, FolderIsCreatedOnDemandAndOverridable) {
    EXPECT_FALSE(fs::exists(folder));
    // This call is what creates the folder, along with its missing parent, so the check for
    // absence has to come before it.
    EXPECT_EQ(Files::DataFolder(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    Files::SetDataFolder({});
    EXPECT_EQ(Files::DataFolder().filename(), "Skyrend");
}

TEST_F(DataFolderTest, WholeFileWritesAreAtomicWithAnOptionalBackup) {
    fs::path f = Files::DataFolder() / "state.bin";
    std::string error;
    // A missing file gives an empty result, and the error text names the file.
    EXPECT_FALSE(Files::ReadWhole(f, &error));
    EXPECT_NE(error.find("state.bin"), std::string::npos);

    // The explicit length keeps the zero byte: built from the literal alone, the string would stop
    // after "a".
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(Files::WriteWhole(f, binary, {.keepBackup = true}));
    EXPECT_FALSE(Files::Exists(Files::BackupPath(f))); // nothing to keep the first time
    ASSERT_TRUE(Files::WriteWhole(f, "second", {.keepBackup = true}));
    ASSERT_TRUE(Files::WriteWhole(f, "third", {.keepBackup = true, .durable = false}));
    EXPECT_EQ(*Files::ReadWhole(f), "third");
    // The backup is one step behind: writing "second" saved the binary content, then writing
    // "third" replaced that backup with "second".
    EXPECT_EQ(*Files::ReadWhole(Files::BackupPath(f)), "second");
    ASSERT_TRUE(Files::WriteWhole(f, binary));
    EXPECT_EQ(*Files::ReadWhole(f), binary);
    EXPECT_EQ(*Files::ReadWhole(Files::BackupPath(f)), "second"); // untouched without keepBackup
    EXPECT_FALSE(Files::Exists(f.string() + ".tmp"));

    // When the temporary file cannot be made the target stays as it was.
    fs::create_directory(f.string() + ".tmp");
    // The directory now occupies the ".tmp" path, so the write fails before the target is touched.
    EXPECT_FALSE(Files::WriteWhole(f, "lost", {}, &error));
    EXPECT_EQ(*Files::ReadWhole(f), binary);

    EXPECT_TRUE(Files::Delete(f));
    EXPECT_TRUE(Files::Delete(f)); // already gone is fine
    EXPECT_FALSE(Files::Exists(f));
}

TEST_F(DataFolderTest, MoveAsideNumbersInsteadOfReplacing) {
    fs::path f = Files::DataFolder() / "x.sav";
    std::vector<std::string> got;
    for (const char* content : {"1", "2", "3"}) {
        ASSERT_TRUE(Files::WriteWhole(f, content));
        // Each round frees the name x.sav again, so the next write makes a new file and the next
        // move meets one more taken name.
        auto aside = Files::MoveAside(f, "bad");
        ASSERT_TRUE(aside);
        got.push_back(aside->filename().string() + "=" + *Files::ReadWhole(*aside));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"x.sav.bad=1", "x.sav.bad-1=2", "x.sav.bad-2=3"}));
    // The last round moved the file away, so there is nothing left to move and the result is
    // empty.
    EXPECT_FALSE(Files::MoveAside(f, "bad"));
}

TEST_F(DataFolderTest, PreferencesReadDefaultsAndKeepOneKindPerKey) {
    Preferences::UseMemoryOnly();
    EXPECT_EQ(Preferences::GetInt("gdpr"), 0);
    EXPECT_EQ(Preferences::GetFloat("music"), 0.0f);
    EXPECT_EQ(Preferences::GetString("LANG_CODE"), "");
    EXPECT_EQ(Preferences::GetInt("gdpr", 4), 4);
    EXPECT_FALSE(Preferences::HasKey("gdpr"));
    Preferences::SetInt("k", 3);
    Preferences::SetString("k", "now text");
    // Storing text under "k" removed the number 3, so the integer read falls back to its default
    // of 0.
    EXPECT_EQ(Preferences::GetInt("k"), 0);
    EXPECT_EQ(Preferences::GetString("k"), "now text");
    Preferences::SetFloat("music", 0.25f);
    Preferences::DeleteKey("k");
    EXPECT_FALSE(Preferences::HasKey("k"));
    EXPECT_TRUE(Preferences::HasKey("music"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("music"));
    // Without a file behind the preferences, Save still reports success, and the next check shows
    // that it wrote nothing.
    EXPECT_TRUE(Preferences::Save());
    EXPECT_FALSE(fs::exists(folder / Preferences::kFileName));
}

TEST_F(DataFolderTest, PreferencesSurviveARestartAndToleratesACorruptFile) {
    Preferences::UseFile();
    Preferences::SetInt("rateus", -12);
    Preferences::SetFloat("sounds", 0.1f);
    Preferences::SetString("JSON_SAVE", "{\"userId\":null,\"t\":\"\xe2\x9c\x93\"}");
    ASSERT_TRUE(Preferences::Save());
    // Choosing the file again makes the following reads come from disk, not from the values set
    // above.
    Preferences::UseFile();
    EXPECT_EQ(Preferences::GetInt("rateus"), -12);
    EXPECT_EQ(Preferences::GetFloat("sounds"), 0.1f);
    EXPECT_EQ(Preferences::GetString("JSON_SAVE"), "{\"userId\":null,\"t\":\"\xe2\x9c\x93\"}");

    // Three degrees of damage: text that is no JSON, a root that is no object, and an object whose
    // sections hold wrong kinds.
    for (const char* bad :
         {"{broken", "[1,2]", R"({"ints":{"a":"x","b":1},"floats":[],"strings":{"s":2}})"}) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the preferences look at the file.
        std::ofstream(folder / Preferences::kFileName) << bad;
        Preferences::UseFile();
        // The capture starts after UseFile, so the complaint it holds comes from the first read of
        // a value.
        LogCapture log;
        EXPECT_EQ(Preferences::GetString("JSON_SAVE"), "") << bad;
        EXPECT_FALSE(log.Lines().empty()) << bad;
    }
    EXPECT_EQ(Preferences::GetInt("b"), 1); // the well-formed entry of the last file
}

TEST_F(DataFolderTest, PreferenceStringsOfAnyBytesComeBack) {
    struct Row {
        std::string stored, read;
    };
    const std::string bad = "\xef\xbf\xbd"; // what an invalid byte reads back as
    // Valid text, control characters and an inner zero come back unchanged. Of a malformed UTF-8
    // sequence each byte is replaced by itself: the overlong "\xc0\xaf" gives two marks, the
    // surrogate "\xed\xa0\x80" three, and the value above the Unicode range four. In "\xc3(" only
    // the first byte is bad, so the bracket survives.
    for (const Row& r :
         {Row{"plain", "plain"}, Row{"q\"b\\s/", "q\"b\\s/"},
          Row{std::string("c\x01\n\t\r\b\f\x1f\0z", 11), std::string("c\x01\n\t\r\b\f\x1f\0z", 11)},
          Row{"\xc3\xa9\xe2\x9c\x93\xe6\x97\xa5\xf0\x9f\x9a\x80",
              "\xc3\xa9\xe2\x9c\x93\xe6\x97\xa5\xf0\x9f\x9a\x80"},
          Row{"a\xff", "a" + bad}, Row{"\xc3(", bad + "("}, Row{"\xc0\xaf", bad + bad},
          Row{"\xed\xa0\x80", bad + bad + bad}, Row{"\xf4\x90\x80\x80", bad + bad + bad + bad},
          Row{"\xe2\x9c", bad + bad}}) {
        Preferences::UseFile();
        Preferences::SetString("s", r.stored);
        Preferences::SetString("key \"quoted\"", "v");
        Preferences::SaveInBackground();
        // The save may still be running, so without this wait the next UseFile could read the file
        // of the previous row.
        Files::WaitForBackgroundWrites();
        Preferences::UseFile();
        EXPECT_EQ(Preferences::GetString("s"), r.read) << ::testing::PrintToString(r.stored);
        EXPECT_EQ(Preferences::GetString("key \"quoted\""), "v");
    }
}

TEST_F(DataFolderTest, BackgroundWritesKeepTheNewestPerFile) {
    fs::path a = Files::DataFolder() / "a.bin", b = Files::DataFolder() / "b.bin";
    // Gives b a finished first version, so that the later writes with keepBackup have something to
    // keep.
    Files::WriteWholeInBackground(b, "first", {});
    Files::WaitForBackgroundWrites();
    // Later content may overtake queued content for the same file, so only the last value, 19, is
    // certain. Which version ends up in the backup is not, and the test checks only that a backup
    // exists.
    for (int k = 0; k < 20; ++k) {
        Files::WriteWholeInBackground(a, log::Cat("a", k), {});
        Files::WriteWholeInBackground(b, log::Cat("b", k), {.keepBackup = true});
    }
    Files::WaitForBackgroundWrites();
    EXPECT_EQ(*Files::ReadWhole(a), "a19");
    EXPECT_EQ(*Files::ReadWhole(b), "b19");
    EXPECT_TRUE(Files::Exists(Files::BackupPath(b)));
    LogCapture log;
    fs::create_directory(a.string() + ".tmp");
    Files::WriteWholeInBackground(a, "lost", {});
    Files::WaitForBackgroundWrites();
    // A background write has no caller to return a failure to, so the log is where it shows.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File not written"));
    EXPECT_EQ(*Files::ReadWhole(a), "a19");
}

TEST(NetworkTest, ReachableNeedsAServerAndNoFailedConnection) {
    struct Row {
        bool configured, failed, want;
    };
    // The four rows cover the whole truth table: reachable means configured and not failed.
    for (Row r : {Row{false, false, false}, Row{true, false, true}, Row{true, true, false},
                  Row{false, true, false}}) {
        Network::SetServerConfigured(r.configured);
        Network::SetLastConnectionFailed(r.failed);
        EXPECT_EQ(Network::IsReachable(), r.want);
    }
    // The flags are static and would otherwise carry over into later tests.
    Network::SetServerConfigured(false);
    Network::SetLastConnectionFailed(false);
}

} // namespace
