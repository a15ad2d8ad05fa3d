/*
 * Checks how the game record travels between memory, the save file, the cloud payload and a local
 * import file. WriteSaveFile stores the JSON payload in the preferences, offers it for upload and
 * queues the binary file, which is written in the background; FlushWrites waits for that.
 * LoadSaveFile brings the file back and falls back on the backup, while LoadJsonFile merges a
 * server answer into the record. The record and the hooks are static, so tests reset the record
 * wherever a load has to prove that it restored something.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "tests/game/state/SaveFixtures.h"
#include "tests/game/state/StateTestEnv.h"

using engine::Files;
using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;

namespace {

class SaveManagerTest : public testfix::StateTest {
protected:
    // CopyToGameData is called on an rvalue and may consume its object. Taking the state by value
    // leaves the caller's copy whole for later comparison.
    static void Put(SaveData s) { std::move(s).CopyToGameData(); }
    static SaveData Record() { return SaveData::FromGameData(); }
    // Replaces the file's contents. The stream is a temporary, so it is closed and its bytes are
    // written out before the next statement runs.
    void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Reads the text last stored in the preferences, so a test can see the payload without any
    // upload.
    static std::string Payload() { return engine::Preferences::GetString(SFSaveManager::kJsonSaveKey); }
};

TEST_F(SaveManagerTest, FullRandomStatesSurviveFileRoundTrips) {
    // The fixed seed gives the same states on each run, so a failing round can be repeated.
    std::mt19937_64 rng(7);
    for (int round = 0; round < 4; ++round) {
        SaveData want = testfix::RandomState(rng);
        Put(want);
        LogCapture log;
        SFSaveManager::WriteSaveFile();
        // Clears memory between write and load, so a match can only come from the save. There is
        // no FlushWrites before the load, which therefore also has to cope with a write still in
        // progress.
        SFGameData::ResetGameData();
        SFSaveManager::LoadSaveFile();
        EXPECT_TRUE(Record().SameAs(want)) << "round " << round;
        EXPECT_TRUE(log.Contains(LogLevel::Info, "#########  Writing Save File  ############"));
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Loading Save File"));
        ASSERT_TRUE(SFSaveManager::currentData);
        EXPECT_TRUE(SFSaveManager::currentData->SameAs(want));
    }
}

// A missing file is a normal first start: the record keeps its initial values and the loading line
// is not logged.
TEST_F(SaveManagerTest, NoFileLeavesTheInitialRecord) {
    LogCapture log;
    SFSaveManager::LoadSaveFile();
    EXPECT_TRUE(Record().SameAs(SaveData{}));
    EXPECT_FALSE(log.Contains("Loading Save File"));
}

TEST_F(SaveManagerTest, OlderLayoutsLoad) {
    // Before boss levels: no boss arrays at all.
    WriteBytes(SaveFile(), testfix::ReadFixture("formatter-no-boss-progress.sav"));
    // Sets a flag in a table the file does not contain. The comparison covers the whole record, so
    // it also shows what a load does with progress already in memory.
    SFGameData::BossFinished.Set(true, 3);
    SFSaveManager::LoadSaveFile();
    EXPECT_TRUE(Record().SameAs(testfix::ReferenceState(false)));
    EXPECT_EQ(SFGameData::BossStar.Lengths(), (std::vector<int>{500, 8, 3}));

    // Four weapon slots: the first three columns land in the record's three-slot grids.
    WriteBytes(SaveFile(), testfix::ReadFixture("formatter-four-weapon-slots.sav"));
    SFGameData::ResetGameData();
    SFSaveManager::LoadSaveFile();
    // The expected state is built with four weapon slots like the file, so it cannot be compared
    // whole with the three-slot record. Only columns 0 to 2 are compared, and the fourth is
    // dropped.
    SaveData file = testfix::ReferenceState(true, 4);
    ASSERT_EQ(SFGameData::WeaponsUpgrades.Lengths(), (std::vector<int>{200, 3}));
    ASSERT_EQ(SFGameData::WeaponsUpgradesTimestamps.Lengths(), (std::vector<int>{200, 3}));
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 3; ++j) {
            ASSERT_EQ(SFGameData::WeaponsUpgrades.Get(i, j), file.WeaponsUpgrades.Get(i, j));
            ASSERT_EQ(SFGameData::WeaponsUpgradesTimestamps.Get(i, j),
                      file.WeaponsUpgradesTimestamps.Get(i, j));
        }
    // Ship tables have four slots in the record too, so they must come through unchanged.
    EXPECT_EQ(SFGameData::ShipsUpgrades, file.ShipsUpgrades);
}

TEST_F(SaveManagerTest, EverySaveKeepsThePreviousFileAsBackup) {
    std::mt19937_64 rng(11);
    SaveData first = testfix::RandomState(rng), second = testfix::RandomState(rng);
    Put(first);
    SFSaveManager::WriteSaveFile();
    // Two saves, not one: a save that finds an older one still waiting for the disk replaces it.
    SFSaveManager::FlushWrites();
    Put(second);
    SFSaveManager::WriteSaveFile();
    SFSaveManager::FlushWrites();
    // Decodes a file directly instead of calling LoadSaveFile, whose fallback to the backup could
    // hide a bad main file.
    auto decode = [](const std::filesystem::path& p) {
        SaveData s;
        std::string why;
        EXPECT_TRUE(SaveData::FromNrbf(*Files::ReadWhole(p), s, why)) << why;
        return s;
    };
    // The second save moved the first file to the backup path before taking its place.
    EXPECT_TRUE(decode(SaveFile()).SameAs(second));
    EXPECT_TRUE(decode(Files::BackupPath(SaveFile())).SameAs(first));
}

TEST_F(SaveManagerTest, AFailedWriteKeepsTheOldFile) {
    Put(testfix::ReferenceState());
    SFSaveManager::WriteSaveFile();
    SFSaveManager::FlushWrites();
    std::string before = *Files::ReadWhole(SaveFile());
    // The temporary file cannot be created where a folder of that name stands.
    std::filesystem::create_directory(SaveFile().string() + ".tmp");
    SFGameData::Credits = 1;
    LogCapture log;
    SFSaveManager::WriteSaveFile();
    // The write runs in the background, so the error line and the file's contents are settled only
    // after this.
    SFSaveManager::FlushWrites();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File not written"));
    EXPECT_EQ(*Files::ReadWhole(SaveFile()), before);
}

TEST_F(SaveManagerTest, UndecodableFilesAreMovedAsideAndTheBackupIsUsed) {
    std::mt19937_64 rng(3);
    SaveData older = testfix::RandomState(rng), newer = testfix::RandomState(rng);
    // The expected name is spelled out with its time stamp, so the time used for naming must be
    // fixed during the test.
    const std::string aside = SaveFile().string() + ".corrupt-20260101-000000";
    struct Case {
        const char* name;
        bool corruptMain, corruptBackup, removeMain;
        bool wantOlder;
        std::vector<std::string> wantAside;
    };
    // With the main file corrupt, it is moved aside and the backup supplies the older state. With
    // both corrupt, both are moved aside and the record stays initial. With the main file missing,
    // the backup is used and nothing is moved.
    for (const Case& c : {
             Case{"main corrupt", true, false, false, true, {aside}},
             Case{"both corrupt",
                  true,
                  true,
                  false,
                  false,
                  {aside, Files::BackupPath(SaveFile()).string() + ".corrupt-20260101-000000"}},
             Case{"main missing after an interrupted recovery", false, false, true, true, {}},
         }) {
        SCOPED_TRACE(c.name);
        // Empties the folder, or a copy moved aside by the case before would satisfy the existence
        // check and push the new copy to another name.
        std::filesystem::remove_all(SFSaveManager::SavePath());
        // Two saves, each flushed, leave newer in the main file and older in the backup.
        Put(older);
        SFSaveManager::WriteSaveFile();
        SFSaveManager::FlushWrites();
        Put(newer);
        SFSaveManager::WriteSaveFile();
        SFSaveManager::FlushWrites();
        std::string mainBytes = *Files::ReadWhole(SaveFile());
        // Keeps the first half, like a write that was cut off: the start is valid but the data
        // ends too early.
        if (c.corruptMain) WriteBytes(SaveFile(), mainBytes.substr(0, mainBytes.size() / 2));
        if (c.corruptBackup) WriteBytes(Files::BackupPath(SaveFile()), "not a save file");
        if (c.removeMain) std::filesystem::remove(SaveFile());
        // Read before the load, which moves the file away. The copy set aside must match it byte
        // for byte, so that nothing of a damaged save is lost.
        std::string corrupted = c.corruptMain ? *Files::ReadWhole(SaveFile()) : std::string();

        SFGameData::ResetGameData();
        LogCapture log;
        SFSaveManager::LoadSaveFile();
        EXPECT_TRUE(Record().SameAs(c.wantOlder ? older : SaveData{}));
        for (const auto& p : c.wantAside)
            EXPECT_TRUE(Files::Exists(p)) << p;
        if (c.corruptMain) {
            EXPECT_EQ(*Files::ReadWhole(aside), corrupted);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be read"));
        }
        // Falling back to the initial state loses progress, so it has to be logged as an error.
        if (!c.wantOlder) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "starts from its initial state"));
        }
    }
}

TEST_F(SaveManagerTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    // Each load moves the junk away and leaves the main path free for the next round. All three
    // copies get the same time stamp, so the second and third are told apart by -1 and -2.
    for (const char* junk : {"first junk", "second junk", "third junk"}) {
        WriteBytes(SaveFile(), junk);
        SFSaveManager::LoadSaveFile();
    }
    const std::string base = SaveFile().string() + ".corrupt-20260101-000000";
    EXPECT_EQ(*Files::ReadWhole(base), "first junk");
    EXPECT_EQ(*Files::ReadWhole(base + "-1"), "second junk");
    EXPECT_EQ(*Files::ReadWhole(base + "-2"), "third junk");
}

TEST_F(SaveManagerTest, DeleteRemovesTheFileAndItsBackup) {
    // Two flushed saves are needed, since the first has no earlier file to turn into a backup.
    SFGameData::Credits = 99;
    SFSaveManager::WriteSaveFile();
    SFSaveManager::FlushWrites();
    SFSaveManager::WriteSaveFile();
    SFSaveManager::FlushWrites();
    ASSERT_TRUE(Files::Exists(Files::BackupPath(SaveFile())));
    LogCapture log;
    SFSaveManager::DeleteSaveFile();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Deleting Save File"));
    // The load after the delete is the real test: if the backup had survived, it would be used and
    // bring back the 99 credits.
    SFGameData::ResetGameData();
    SFSaveManager::LoadSaveFile();
    EXPECT_EQ(SFGameData::Credits, 0);
    EXPECT_FALSE(Files::Exists(Files::BackupPath(SaveFile())));
}

// ---- the cloud payload ----

void SetUpPayloadExample() {
    // Fills the record with the state that ExamplePayload spells out as text, so a change here
    // needs the matching change there. Some values are set on purpose although they must not
    // appear in the payload.
    SFGameData::Credits = 250;
    SFGameData::Energy = 100;
    SFGameData::Tokens = 7;
    // Larger than 2^53, so it would lose digits if the payload passed it through a double.
    SFGameData::LastEnergyTimestamp = 638712345678901234LL;
    SFGameData::Stars = 12;
    SFGameData::ActiveShip = 3;
    SFGameData::ShipsOwned.Set(true, 0);
    // Ships 1 and 2 are not owned but still get entries with empty upgrades, because a ship is
    // identified by its position in the list.
    SFGameData::ShipsOwned.Set(true, 3);
    SFGameData::ShipsUpgrades.Set(1, 0, 0);
    SFGameData::ShipsUpgrades.Set(2, 0, 2);
    SFGameData::ShipsUpgradesTimestamps.Set(638700000000000000LL, 0, 2);
    SFGameData::ShipsUpgrades.Set(5, 3, 3);
    SFGameData::ShipsUpgrades.Set(9, 2, 0); // not owned: not uploaded
    SFGameData::WeaponsOwned.Set(true, 0);
    SFGameData::WeaponsUpgrades.Set(3, 0, 0);
    SFGameData::WeaponsUpgrades.Set(1, 0, 2);
    // Only levels 0, 1 and 2 appear in the payload; 130 and 499 stay on the device, as does boss
    // 200 below.
    for (int l : {0, 1, 2, 130, 499})
        SFGameData::LevelFinished.Set(true, l);
    // Fills slots 0 to 6 of level 0 at difficulty 0, which gives the payload's row of seven ones.
    for (int s = 0; s < 7; ++s)
        SFGameData::LevelStar.Set(true, 0, s, 0);
    SFGameData::LevelStar.Set(true, 0, 7, 0); // slot 7 never travels
    // Sets the first star of level 1 at all three difficulties, hence kStarZero three times in the
    // expected text.
    for (int d = 0; d < 3; ++d)
        SFGameData::LevelStar.Set(true, 1, 0, d);
    SFGameData::LevelStar.Set(true, 130, 0, 0);
    SFGameData::BossFinished.Set(true, 0);
    SFGameData::BossFinished.Set(true, 200);
    // Boss 0 gets one star at difficulty 1 and one in the last slot at difficulty 2, so swapped
    // indices would show in the text.
    SFGameData::BossStar.Set(true, 0, 0, 1);
    SFGameData::BossStar.Set(true, 0, 6, 2);
    SFGameData::DailyQuestProgress = {
        std::make_shared<SFQuest>(QuestType::KillEnemies, 30, 5, 100, 10, std::vector<std::string>{"a"})};
    // The constructor takes the target and the rewards but not the progress, which is set
    // afterwards.
    SFGameData::DailyQuestProgress[0]->countCurrent = 12;
    SFGameData::LastDailyQuestsTimestamp = 638711000000000000LL;
    // Four ships and two weapons: the payload lists that many entries, not the 200 the tables can
    // hold.
    SFSaveManager::SetCatalogueSizes(4, 2);
}

// The payload text of one difficulty: seven slots without a star. The record has eight slots, but
// the eighth is not sent.
constexpr const char* kNoStars = R"({"stars":[0,0,0,0,0,0,0],"starsBoss":[]})";
constexpr const char* kStarZero = R"({"stars":[1,0,0,0,0,0,0],"starsBoss":[]})";

// Takes userId as finished JSON text, so the caller passes null bare and a name with its quotes
// and escapes.
std::string ExamplePayload(const std::string& userId) {
    // Held as std::string because two character pointers cannot be joined with +.
    std::string none = kNoStars, zero = kStarZero;
    // The comparison is on text, so member order and spacing count as well as the values.
    return R"({"userId":)" + userId +
           R"(,"version":"0.1","saveData":{)"
           R"("NoAdSubscriptionExpirationTS":0,"LastFreeTokensClaimTS":0,"Credits":250,"Energy":100,"Tokens":7,)"
           R"("LastEnergyTimestamp":638712345678901234,"Stars":12,"ActiveShip":3,"ActiveWeapon":0,)"
           R"("shipsOwned":[{"upgrades":[{"value":1,"timestamp":0},{"value":0,"timestamp":0},)"
           R"({"value":2,"timestamp":638700000000000000},{"value":0,"timestamp":0}]},{"upgrades":[]},)"
           R"({"upgrades":[]},{"upgrades":[{"value":0,"timestamp":0},{"value":0,"timestamp":0},)"
           R"({"value":0,"timestamp":0},{"value":5,"timestamp":0}]}],)"
           R"("weaponsOwned":[{"upgrades":[{"value":3,"timestamp":0},{"value":0,"timestamp":0},)"
           R"({"value":1,"timestamp":0}]},{"upgrades":[]}],)"
           R"("levels":[{"isFinished":1,"difficulty":[{"stars":[1,1,1,1,1,1,1],"starsBoss":[]},)" +
           none + "," + none + R"(],"difficultyBoss":[]},)" + R"({"isFinished":1,"difficulty":[)" + zero +
           "," + zero + "," + zero + R"(],"difficultyBoss":[]},)" + R"({"isFinished":1,"difficulty":[)" +
           none + "," + none + "," + none + R"(],"difficultyBoss":[]}],)" +
           R"("levelsBoss":[{"isFinished":1,"difficulty":[)" + none + "," + zero +
           R"(,{"stars":[0,0,0,0,0,0,1],"starsBoss":[]}],"difficultyBoss":[]}],)"
           R"("DailyQuestProgress":[{"type":1,"countCurrent":12,"countNeeded":30,"completed":false,)"
           R"("claimed":false,"tokenReward":5,"creditReward":100,"energyReward":10,"additionalValues":["a"]}],)"
           R"("LastDailyQuestsTimestamp":638711000000000000}})";
}

TEST_F(SaveManagerTest, PayloadIsExactAndKeptInThePreferences) {
    SetUpPayloadExample();
    SFSaveManager::WriteSaveFile();
    // WriteSaveFile stores the payload too, and a user id that is not set is written as null.
    EXPECT_EQ(Payload(), ExamplePayload("null"));
    // The quotes inside the id have to be escaped for the payload to stay valid JSON.
    SFGameData::userId = "player \"7\"";
    SFSaveManager::SaveJsonFile();
    EXPECT_EQ(Payload(), ExamplePayload(R"("player \"7\"")"));
}

TEST_F(SaveManagerTest, UploadNeedsReachabilityAndSignIn) {
    struct Case {
        bool configured, failed;
        int signedIn; // -1 no hook, 0 false, 1 true
        const char* wantLine;
        LogLevel level;
        bool wantUpload;
    };
    // An upload needs a configured server, no failed last connection and a sign-in hook that
    // returns true. A missing hook counts as not signed in. Sign-in matters only once the network
    // is reachable, so the first two rows log the network line although the player is signed in.
    for (const Case& c :
         {Case{false, false, 1, "NOT REACHABLE NETWORK", LogLevel::Info, false},
          Case{true, true, 1, "NOT REACHABLE NETWORK", LogLevel::Info, false},
          Case{true, false, -1, "Couldn't save data to cloud :(", LogLevel::Error, false},
          Case{true, false, 0, "Couldn't save data to cloud :(", LogLevel::Error, false},
          Case{true, false, 1, "Save data sent response : {\"ok\":1}", LogLevel::Info, true}}) {
        SCOPED_TRACE(c.wantLine);
        engine::Network::SetServerConfigured(c.configured);
        engine::Network::SetLastConnectionFailed(c.failed);
        SFSaveManager::IsSignedIn = nullptr;
        if (c.signedIn >= 0) SFSaveManager::IsSignedIn = [&] { return c.signedIn == 1; };
        std::vector<std::string> uploads;
        // Answers at once, within the call, so the response line is already in the log when
        // WriteSaveFile returns.
        SFSaveManager::SaveGameToServer = [&](const std::string& text, SFSaveManager::AnswerFn done) {
            uploads.push_back(text);
            done(json{{"ok", 1}});
        };
        // Removes the payload of the case before, so the check below proves that this save stored
        // one.
        engine::Preferences::DeleteAll();
        LogCapture log;
        SFSaveManager::WriteSaveFile();
        EXPECT_TRUE(log.Contains(c.level, c.wantLine));
        // Payload and file must exist in every case: being offline or signed out costs the upload,
        // not the save.
        EXPECT_FALSE(Payload().empty());
        SFSaveManager::FlushWrites();
        EXPECT_TRUE(Files::Exists(SaveFile()));
        ASSERT_EQ(uploads.size(), c.wantUpload ? 1u : 0u);
        if (c.wantUpload) {
            EXPECT_EQ(uploads[0], Payload());
        }
    }
}

// ---- merging the server's snapshot ----

json Answer(json saveData) {
    // Wraps a snapshot as the server sends it, under "1", "data" and "saveData". Braces holding
    // pairs that start with a string become JSON objects, which is why they are nested so deep.
    return json{{"1", {{"data", {{"saveData", std::move(saveData)}}}}}};
}

// The plain values of a valid snapshot. A snapshot with Credits alone is refused, so tests start
// from this set and change single members. The numbers all differ, so a value that lands in the
// wrong field shows up.
json Scalars() {
    return json{{"NoAdSubscriptionExpirationTS", 11},
                {"LastFreeTokensClaimTS", 12},
                {"LastEnergyTimestamp", 13},
                {"Credits", 500},
                {"Energy", 60},
                {"Tokens", 25},
                {"Stars", 40},
                {"ActiveShip", 2},
                {"ActiveWeapon", 1}};
}

// Builds one ship or weapon entry from value and timestamp pairs, in slot order. An empty list
// stands for an item that is not owned.
json Upgrades(std::vector<std::pair<int, long long>> u) {
    // Starts as an array so that no upgrades gives [] rather than null.
    json list = json::array();
    for (auto [v, t] : u)
        list.push_back({{"value", v}, {"timestamp", t}});
    return {{"upgrades", list}};
}

TEST_F(SaveManagerTest, ServerSnapshotMergesOwnershipAndReplacesScalars) {
    // Progress that exists only on this device. Ownership, levels and boss progress must survive
    // the merge, while the 9 credits must give way to the server's value.
    SFGameData::ShipsOwned.Set(true, 5);
    SFGameData::ShipsUpgrades.Set(4, 5, 1);
    SFGameData::Credits = 9;
    SFGameData::LevelFinished.Set(true, 7);
    SFGameData::LevelStar.Set(true, 1, 7, 0);
    SFGameData::BossFinished.Set(true, 4);
    json s = Scalars();
    s["Credits"] = "777"; // numbers arrive as text too
    s["LastEnergyTimestamp"] = " 638712345678901234 ";
    // Position is the ship's index: 0 and 1 are empty and stay not owned, and ship 2 brings all
    // four slots.
    s["shipsOwned"] = {Upgrades({}), Upgrades({}),
                       Upgrades({{1, 0}, {2, 0}, {3, 638000000000000000}, {4, 0}})};
    s["weaponsOwned"] = {Upgrades({{7, 1}, {8, 2}, {9, 3}})};
    // Makes a level entry with the given stars at difficulty 0 and only the last slot set at
    // difficulties 1 and 2.
    auto level = [](int finished, std::vector<int> stars0) {
        json diff = json::array();
        diff.push_back({{"stars", stars0}, {"starsBoss", json::array()}});
        for (int d = 1; d < 3; ++d)
            diff.push_back({{"stars", {0, 0, 0, 0, 0, 0, 1}}, {"starsBoss", json::array()}});
        return json{{"isFinished", finished}, {"difficulty", diff}, {"difficultyBoss", json::array()}};
    };
    // The third level carries a full row of stars but is not finished, so none of them may reach
    // the record.
    s["levels"] = {level(1, {1, 0, 1, 0, 0, 0, 0}), level(1, {0, 0, 0, 0, 0, 0, 0}),
                   level(0, {1, 1, 1, 1, 1, 1, 1})};
    s["DailyQuestProgress"] = {{{"type", 3},
                                {"countCurrent", 1},
                                {"countNeeded", 4},
                                {"completed", false},
                                {"claimed", false},
                                {"tokenReward", 2},
                                {"creditReward", 3},
                                {"energyReward", 4},
                                {"additionalValues", {"x"}}}};
    s["LastDailyQuestsTimestamp"] = 99;
    // No levelsBoss member: an older payload.
    int refreshes = 0;
    SFSaveManager::ActiveSceneName = [] { return std::string("MainMenuScene"); };
    SFSaveManager::RefreshTopBar = [&] { ++refreshes; };
    LogCapture log;
    SFSaveManager::LoadJsonFile(Answer(s));

    EXPECT_TRUE(log.Contains(LogLevel::Info, "SAVE FILE LOADED FROM SERVER"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(SFGameData::Credits, 777);
    EXPECT_EQ(SFGameData::LastEnergyTimestamp, 638712345678901234LL);
    EXPECT_EQ(SFGameData::Tokens, 25);
    EXPECT_EQ(SFGameData::Stars, 40);
    EXPECT_EQ(SFGameData::NoAdSubscriptionExpirationTS, 11);
    EXPECT_EQ(SFGameData::ActiveWeapon, 1);
    // Ship 2 from the server, ship 5 from this device: both owned.
    EXPECT_TRUE(SFGameData::ShipsOwned.Get(2));
    EXPECT_TRUE(SFGameData::ShipsOwned.Get(5));
    EXPECT_FALSE(SFGameData::ShipsOwned.Get(0));
    EXPECT_EQ(SFGameData::ShipsUpgrades.Get(2, 3), 4);
    EXPECT_EQ(SFGameData::ShipsUpgradesTimestamps.Get(2, 2), 638000000000000000LL);
    // The server's list ends at ship 2, so the upgrade count of ship 5 is left alone.
    EXPECT_EQ(SFGameData::ShipsUpgrades.Get(5, 1), 4);
    EXPECT_TRUE(SFGameData::WeaponsOwned.Get(0));
    EXPECT_EQ(SFGameData::WeaponsUpgradesTimestamps.Get(0, 2), 3);
    // Levels by position; an unfinished entry changes nothing; slot 7 keeps its value.
    EXPECT_TRUE(SFGameData::LevelFinished.Get(0));
    EXPECT_TRUE(SFGameData::LevelFinished.Get(1));
    EXPECT_FALSE(SFGameData::LevelFinished.Get(2));
    EXPECT_TRUE(SFGameData::LevelFinished.Get(7));
    EXPECT_TRUE(SFGameData::LevelStar.Get(0, 0, 0));
    EXPECT_FALSE(SFGameData::LevelStar.Get(0, 1, 0));
    EXPECT_TRUE(SFGameData::LevelStar.Get(0, 2, 0));
    // Slot 6 at difficulty 2 comes from the fixed part of the level helper and shows that slot and
    // difficulty are not swapped.
    EXPECT_TRUE(SFGameData::LevelStar.Get(1, 6, 2));
    EXPECT_TRUE(SFGameData::LevelStar.Get(1, 7, 0));
    EXPECT_FALSE(SFGameData::LevelStar.Get(2, 0, 0));
    // With no levelsBoss in the answer, boss progress on the device stays as it was.
    EXPECT_TRUE(SFGameData::BossFinished.Get(4));
    ASSERT_EQ(SFGameData::DailyQuestProgress.size(), 1u);
    // The arguments after the type are the target, then the token, credit and energy rewards. Type
    // 3 in the JSON must turn into FinishLevels.
    SFQuest wantQuest(QuestType::FinishLevels, 4, 2, 3, 4, {"x"});
    wantQuest.countCurrent = 1;
    EXPECT_EQ(*SFGameData::DailyQuestProgress[0], wantQuest);
    EXPECT_EQ(SFGameData::LastDailyQuestsTimestamp, 99);
}

TEST_F(SaveManagerTest, ServerAnswersThatLoadNothing) {
    json full = Answer(Scalars());
    json malformedShip = Scalars();
    // Ship 0 is listed with two slots where four are needed. The scalars beside it are valid, so
    // the unchanged credits below show that a bad entry stops the whole snapshot and not just its
    // own part.
    malformedShip["shipsOwned"] = {Upgrades({{1, 0}, {2, 0}})}; // too few slots
    json textCredits = Scalars();
    // Text is accepted as a number only if all of it is one; reading the leading 12 would be
    // wrong.
    textCredits["Credits"] = "12abc";
    struct Case {
        const char* name;
        json answer;
        bool wantRefresh;
    };
    for (const Case& c : {
             // A logout answer loads nothing even with a full snapshot beside it. An empty data
             // array also loads nothing, yet still refreshes the top bar, because it means the
             // server has no snapshot.
             Case{"logout", json{{"logout", true}, {"1", full["1"]}}, false},
             Case{"null answer", json(), false},
             Case{"no member 1", json{{"2", 1}}, false},
             Case{"no data", json{{"1", {{"other", 1}}}}, false},
             Case{"data without saveData", json{{"1", {{"data", {{"x", 1}}}}}}, false},
             Case{"empty data array: no snapshot", json{{"1", {{"data", json::array()}}}}, true},
             Case{"missing scalar", Answer(json{{"Credits", 1}}), false},
             Case{"too few upgrade slots", Answer(malformedShip), false},
             Case{"non-numeric text", Answer(textCredits), false},
             Case{"saveData not an object", Answer(json::array({1})), false},
         }) {
        SCOPED_TRACE(c.name);
        SFGameData::ResetGameData();
        SFGameData::Credits = 5;
        SFGameData::ShipsOwned.Set(true, 1);
        int refreshes = 0;
        // Uses the scene where a refresh can happen, so a count of 0 comes from the answer and not
        // from the scene.
        SFSaveManager::ActiveSceneName = [] { return std::string("MainMenuScene"); };
        SFSaveManager::RefreshTopBar = [&] { ++refreshes; };
        SFSaveManager::LoadJsonFile(c.answer);
        EXPECT_EQ(SFGameData::Credits, 5);
        EXPECT_TRUE(SFGameData::ShipsOwned.Get(1));
        // Ship 0 is the one in the malformed entry, so it must not become owned halfway through.
        EXPECT_FALSE(SFGameData::ShipsOwned.Get(0));
        EXPECT_EQ(refreshes, c.wantRefresh ? 1 : 0);
    }
}

TEST_F(SaveManagerTest, OwnPayloadMergesBackIntoAnEmptyDevice) {
    SetUpPayloadExample();
    SFSaveManager::SaveJsonFile();
    SaveData before = Record();
    // Parsed before the reset and sent back whole as the data member, with the userId and version
    // members around saveData.
    json sent = json::parse(Payload());
    SFGameData::ResetGameData();
    SFSaveManager::LoadJsonFile(json{{"1", {{"data", sent}}}});
    SaveData after = Record();
    // Everything uploaded comes back; levels and bosses from 130 on stayed on the device.
    before.LevelFinished.Set(false, 130);
    before.LevelFinished.Set(false, 499);
    before.LevelStar.Set(false, 130, 0, 0);
    before.LevelStar.Set(false, 0, 7, 0);
    before.BossFinished.Set(false, 200);
    // The catalogue size is set to 4 ships, so entries from index 4 on are not sent.
    for (int i = 4; i < 200; ++i)
        for (int j = 0; j < 4; ++j)
            before.ShipsUpgrades.Set(0, i, j);
    before.ShipsUpgrades.Set(0, 2, 0); // ship 2 is not owned, so its count did not travel
    EXPECT_TRUE(after.SameAs(before)) << after.ToJson().dump().substr(0, 600);
}

TEST_F(SaveManagerTest, ServerRequestGoesThroughTheHook) {
    {
        // With no hook set, the request ends in a warning. The block ends this capture before the
        // hook is tried.
        LogCapture log;
        SFSaveManager::LoadGameDataServer();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "No game-server client"));
    }
    // The hook answers within the call, so the merged credits can be read straight after the
    // request.
    SFSaveManager::LoadGameFromServer = [](SFSaveManager::AnswerFn done) {
        json s = Scalars();
        s["Credits"] = 31;
        done(Answer(s));
    };
    SFSaveManager::LoadGameDataServer();
    EXPECT_EQ(SFGameData::Credits, 31);
}

TEST_F(SaveManagerTest, RefreshOnlyOnTheMainMenu) {
    // Garage gives 0 here although SetEnergy refreshes the bar there: a finished load redraws it
    // on the main menu only. An empty scene name counts as some other scene.
    for (auto [scene, want] : {std::pair{"MainMenuScene", 1}, std::pair{"Garage", 0}, std::pair{"", 0}}) {
        int refreshes = 0;
        SFSaveManager::ActiveSceneName = [s = std::string(scene)] { return s; };
        SFSaveManager::RefreshTopBar = [&] { ++refreshes; };
        SFSaveManager::OnloadRan();
        EXPECT_EQ(refreshes, want) << scene;
    }
}

// ---- the developer import ----

TEST_F(SaveManagerTest, LocalImportReadsTheDumpShape) {
    // The import file lies in the save folder and holds the record as SaveData::ToJson writes it,
    // under a saveData member. That shape has whole tables by name, unlike the cloud payload with
    // its entry for each ship.
    const std::string importFile = SFSaveManager::SavePath() + "/SkyrendSaveLocal.sav";
    {
        LogCapture log;
        SFSaveManager::LoadLocalSaveFile();
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Loading Local Save File"));
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "Couldn't find SkyrendSaveLocal.sav in path " + SFSaveManager::SavePath()));
    }
    // Text that is not JSON, a document without saveData, a value of the wrong type and a table
    // with rows of unequal length. Each must leave the record alone and end with an error in the
    // log.
    for (const char* bad : {"{not json", R"({"other":1})", R"({"saveData":{"Credits":"lots"}})",
                            R"({"saveData":{"ShipsUpgrades":[[1,2],[3]]}})"}) {
        WriteBytes(importFile, bad);
        // Set again for each text, so a partial import would be noticed.
        SFGameData::Credits = 3;
        LogCapture log;
        SFSaveManager::LoadLocalSaveFile();
        EXPECT_EQ(SFGameData::Credits, 3) << bad;
        EXPECT_EQ(log.Lines().back().level, LogLevel::Error) << bad;
    }
    std::mt19937_64 rng(5);
    SaveData want = testfix::RandomState(rng);
    nlohmann::ordered_json doc;
    // Written with the game's own dump function, so import and dump must agree on every field of a
    // random state.
    doc["saveData"] = want.ToJson();
    WriteBytes(importFile, doc.dump());
    SFSaveManager::LoadLocalSaveFile();
    EXPECT_TRUE(Record().SameAs(want));
}

} // namespace

namespace {

TEST_F(SaveManagerTest, QuickSuccessiveSavesEndWithTheNewestOnDisk) {
    // Saves are put on disk in the background; whatever the timing, the file is whole and the newest
    // state wins once writing is done, and a delete right after a save leaves nothing behind.
    for (int k = 1; k <= 50; ++k) {
        // Numbers the saves, so the value loaded at the end tells which of the fifty won.
        SFGameData::Credits = k;
        SFSaveManager::WriteSaveFile();
    }
    SFGameData::ResetGameData();
    // Loads without FlushWrites: the newest save must be found even if it was still waiting for
    // the disk.
    SFSaveManager::LoadSaveFile();
    EXPECT_EQ(SFGameData::Credits, 50);
    SFSaveManager::WriteSaveFile();
    // Comes while the save may still be waiting. The files are checked straight away, so that
    // write must be dealt with before the delete returns, or it could put the file back.
    SFSaveManager::DeleteSaveFile();
    EXPECT_FALSE(Files::Exists(SaveFile()));
    EXPECT_FALSE(Files::Exists(Files::BackupPath(SaveFile())));
}

} // namespace
