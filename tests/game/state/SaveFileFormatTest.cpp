#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/JsonReader.h"
#include "tests/game/state/SaveFixtures.h"

using testfix::ReadFixture;
using testfix::ReferenceState;

namespace {

// Diagnoses a mismatch by member instead of one opaque "not the same".
void ExpectSame(const SaveData& got, const SaveData& want) {
    if (got.SameAs(want)) return;
    ADD_FAILURE() << "save data differs:\n got " << got.ToJson().dump().substr(0, 2000) << "\nwant "
                  << want.ToJson().dump().substr(0, 2000);
}

TEST(SaveFileFormat, ReadsWhatTheDotNetFormatterWrites) {
    SaveData got;
    std::string error;
    ASSERT_TRUE(SaveData::FromNrbf(ReadFixture("formatter-reference.sav"), got, error)) << error;
    ExpectSame(got, ReferenceState());
}

TEST(SaveFileFormat, WritesByteForByteWhatTheFormatterWrites) {
    std::string ours = ReferenceState().ToNrbf();
    std::string theirs = ReadFixture("formatter-reference.sav");
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t k = 0; k < ours.size(); ++k)
        ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(ours[k])),
                  static_cast<int>(static_cast<unsigned char>(theirs[k])))
            << "first difference at byte " << k;
}

} // namespace

namespace {

// tools/nrbf/generate.sh wrote a random state with our writer and had the .NET formatter read it and write
// it again: every value must have survived, and the formatter's file must be ours byte for byte.
TEST(SaveFileFormat, TheFormatterReadsOurFilesIntact) {
    std::string ours = ReadFixture("ours-random.sav");
    std::string theirs = ReadFixture("ours-random.formatter-roundtrip.sav");
    SaveData a, b;
    std::string error;
    ASSERT_TRUE(SaveData::FromNrbf(ours, a, error)) << error;
    ASSERT_TRUE(SaveData::FromNrbf(theirs, b, error)) << error;
    ExpectSame(b, a);
    EXPECT_EQ(a.ToNrbf(), ours);
    EXPECT_TRUE(theirs == ours);
    ASSERT_FALSE(a.DailyQuestProgress.empty());
}

TEST(SaveFileFormat, RandomStatesRoundTripThroughBytesAndJson) {
    std::mt19937_64 rng(42);
    for (int k = 0; k < 3; ++k) {
        SaveData want = testfix::RandomState(rng);
        SaveData fromFile, fromJson;
        std::string error;
        ASSERT_TRUE(SaveData::FromNrbf(want.ToNrbf(), fromFile, error)) << error;
        ExpectSame(fromFile, want);
        ASSERT_TRUE(SaveData::FromJson(nlohmann::json::parse(want.ToJson().dump()), fromJson, error))
            << error;
        ExpectSame(fromJson, want);
    }
}

TEST(SaveFileFormat, WellFormedStreamsThatAreNotSaves) {
    const std::string reference = ReadFixture("formatter-reference.sav");
    // Edits inside the formatter's file that keep the stream valid but change its meaning.
    auto edited = [&](const std::string& from, const std::string& to, std::size_t shift = 0, char byte = 0) {
        std::string bytes = reference;
        auto at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (byte)
            bytes[at + shift] = byte;
        else
            bytes.replace(at, to.size(), to);
        return bytes;
    };
    // The rectangular array record of ShipsUpgrades: id 4, shape, rank 2, lengths, then its element type.
    const std::string shipsUpgrades("\x07\x04\x00\x00\x00\x02\x02\x00\x00\x00", 10);
    struct Case {
        const char* name;
        std::string bytes;
        bool wantOk;
        const char* wantText; // in the error, or in the warning when the file loads
    };
    for (const Case& c : {
             Case{"another root class", edited("SaveData", "SaveDat0"), false, "not a SaveData"},
             Case{"grid of singles", edited(shipsUpgrades, "", 19, 0x0b), false,
                  "ShipsUpgrades is not a System.Int32"},
             Case{"a grid gone", edited("LevelStar", "LevelStaX"), true, "LevelStar"},
             Case{"a member gone", edited("DailyQuestProgress", "DailyQuestProgresZ"), true,
                  "DailyQuestProgress"},
         }) {
        SCOPED_TRACE(c.name);
        SaveData s;
        std::string error;
        engine::LogCapture log;
        ASSERT_EQ(SaveData::FromNrbf(c.bytes, s, error), c.wantOk) << error;
        if (c.wantOk)
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.wantText));
        else
            EXPECT_NE(error.find(c.wantText), std::string::npos) << error;
    }
}

} // namespace

namespace {

// Hand-written JSON is checked deeper than the game's own: the faults name the quest and its member.
TEST(SaveFileFormat, CheckedJsonNamesEveryBadQuestMember) {
    nlohmann::json j = SaveData().ToJson();
    j["DailyQuestProgress"] = nlohmann::json::parse(R"([
        {"type": 1, "countCurrent": 3, "countNeeded": 5},
        {"type": 9, "countCurrent": 6, "countNeeded": 5, "creditReward": -1, "additionalValues": ["x", 2]},
        {"type": 2, "claimd": true}
    ])");
    engine::json::Faults faults(engine::json::Faults::Unknown::Refuse);
    SaveData s;
    EXPECT_FALSE(SaveData::FromJson(j, s, faults, true));
    std::vector<std::string> texts;
    for (const auto& f : faults.List()) texts.push_back(f.Text());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "DailyQuestProgress[1].type: must be between 0 and 4, not 9",
                         "DailyQuestProgress[1].creditReward: must be at least 0, not -1",
                         "DailyQuestProgress[1].additionalValues[1]: expected a text, not a number",
                         "DailyQuestProgress[1].countCurrent: is more than countNeeded (5)",
                         "DailyQuestProgress[2].claimd: unknown member (did you mean \"claimed\"?)",
                     }));

    // The game's own reading takes any quest kind and progress it once wrote, and only warns about
    // unknown members.
    engine::LogCapture log;
    j["DailyQuestProgress"][1].erase("additionalValues");
    j["DailyQuestProgress"][1]["creditReward"] = 0;
    std::string error;
    ASSERT_TRUE(SaveData::FromJson(j, s, error)) << error;
    ASSERT_EQ(s.DailyQuestProgress.size(), 3u);
    EXPECT_EQ(s.DailyQuestProgress[1]->countCurrent, 6);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "DailyQuestProgress[2].claimd: unknown member"));
}

} // namespace
