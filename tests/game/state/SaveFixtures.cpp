/*
 * Builds the save states that the tests compare against and loads the stored fixture files.
 * ReferenceState fills a SaveData from fixed formulas, so its serialized bytes can be matched with
 * a stored file, while RandomState fills one from the caller's generator for round-trip checks.
 * Both start from a default SaveData and overwrite its members, and neither touches the disk.
 */
#include "tests/game/state/SaveFixtures.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace testfix {

// The source root comes from a build-time macro, so the tests find their fixtures from any working
// directory.
std::string FixturePath(const std::string& name) {
    return std::string(SKYREND_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name;
}

// Binary mode keeps the bytes unchanged for the byte-for-byte comparisons. A file that can't be
// opened throws, so it can't pass for an empty save.
std::string ReadFixture(const std::string& name) {
    std::ifstream f(FixturePath(name), std::ios::binary);
    if (!f) throw std::runtime_error("missing fixture " + name);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

namespace {
std::shared_ptr<SFQuest> Quest(QuestType t, int current, int needed, bool completed, bool claimed, int tokens,
                               int credits, int energy, std::vector<std::string> values) {
    auto q = std::make_shared<SFQuest>(t, needed, tokens, credits, energy, std::move(values));
    // Progress isn't a constructor argument, so these three are set afterwards.
    q->countCurrent = current;
    q->completed = completed;
    q->claimed = claimed;
    return q;
}
} // namespace

// A changed value or formula here no longer matches formatter-reference.sav until that file is
// regenerated. With withBosses false, the boss members keep their SaveData defaults.
SaveData ReferenceState(bool withBosses, int weaponSlots) {
    SaveData s;
    s.NoAdSubscriptionExpirationTS = 638712345678901234LL;
    s.LastFreeTokensClaimTS = -5;
    s.Credits = 123456;
    s.Energy = 87;
    s.Tokens = 42;
    s.LastEnergyTimestamp = 638700000000000000LL;
    s.Stars = 57;
    s.ActiveShip = 3;
    s.ActiveWeapon = 2;
    for (int i = 0; i < 200; ++i)
        s.ShipsOwned.Set(i % 3 == 0, i);
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 4; ++j) {
            // Different factors per index make swapped or shifted cells show up: i=2, j=1 gives 17
            // % 11 = 6.
            s.ShipsUpgrades.Set((i * 7 + j * 3) % 11, i, j);
            s.ShipsUpgradesTimestamps.Set((i + j) % 5 == 0 ? 638000000000000000LL + i * 1000 + j : 0, i, j);
        }
    for (int i = 0; i < 200; ++i)
        s.WeaponsOwned.Set(i % 4 == 1, i);
    // The grids are replaced before filling, because weaponSlots sets their second dimension and
    // the loops below run up to it.
    s.WeaponsUpgrades = Grid<std::int32_t>{200, weaponSlots};
    s.WeaponsUpgradesTimestamps = Grid<std::int64_t>{200, weaponSlots};
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < weaponSlots; ++j) {
            // The hundreds show the slot: i=2, j=1 gives 11 % 9 + 100 = 102.
            s.WeaponsUpgrades.Set((i * 5 + j) % 9 + j * 100, i, j);
            // Values just under the 64-bit maximum expose any narrowing: i=2, j=1 stores the
            // maximum minus 21.
            s.WeaponsUpgradesTimestamps.Set(
                (i * 3 + j) % 7 == 0 ? std::numeric_limits<std::int64_t>::max() - i * 10 - j : 0, i, j);
        }
    for (int i = 0; i < 500; ++i)
        s.LevelFinished.Set(i < 37, i);
    for (int l = 0; l < 500; ++l)
        for (int o = 0; o < 7; ++o)
            for (int d = 0; d < 3; ++d)
                s.LevelStar.Set(((l * 8 + o) * 3 + d) % 5 == 0, l, o, d);
    if (withBosses) {
        for (int i = 0; i < 500; ++i)
            s.BossFinished.Set(i < 5, i);
        for (int l = 0; l < 500; ++l)
            for (int o = 0; o < 7; ++o)
                for (int d = 0; d < 3; ++d)
                    s.BossStar.Set((l + o + d) % 4 == 1, l, o, d);
    }
    // Covers open, completed and claimed quests, an empty value list, an empty string, non-ASCII
    // text and a string that two quests share.
    s.DailyQuestProgress = {
        Quest(QuestType::KillEnemies, 12, 30, false, false, 5, 100, 10, {"a", "shared"}),
        Quest(QuestType::FinishLevels, 3, 3, true, false, 1, 0, 0, {}),
        Quest(QuestType::CollectCoins, 10, 10, true, true, 0, 2500, 20,
              {"\u00fcn\u00efc\u00f6de \u2713", "", "shared"}),
    };
    s.LastDailyQuestsTimestamp = 638711000000000000LL;
    return s;
}

SaveData RandomState(std::mt19937_64& rng) {
    auto i64 = [&] { return static_cast<std::int64_t>(rng()); };
    // The cast keeps the low 32 bits, so negative numbers occur too.
    auto i32 = [&] { return static_cast<std::int32_t>(rng()); };
    auto flag = [&] { return (rng() & 1) != 0; };
    SaveData s;
    s.NoAdSubscriptionExpirationTS = i64();
    s.LastFreeTokensClaimTS = i64();
    s.Credits = i32();
    s.Energy = i32();
    s.Tokens = i32();
    s.LastEnergyTimestamp = i64();
    s.Stars = i32();
    s.ActiveShip = i32();
    s.ActiveWeapon = i32();
    for (auto& c : s.ShipsOwned.Cells())
        c = flag();
    for (auto& c : s.ShipsUpgrades.Cells())
        c = i32();
    for (auto& c : s.ShipsUpgradesTimestamps.Cells())
        c = i64();
    for (auto& c : s.WeaponsOwned.Cells())
        c = flag();
    for (auto& c : s.WeaponsUpgrades.Cells())
        c = i32();
    for (auto& c : s.WeaponsUpgradesTimestamps.Cells())
        c = i64();
    for (auto& c : s.LevelFinished.Cells())
        c = flag();
    for (auto& c : s.LevelStar.Cells())
        c = flag();
    for (auto& c : s.BossFinished.Cells())
        c = flag();
    for (auto& c : s.BossStar.Cells())
        c = flag();
    const std::vector<std::string> words = {"",    "x",        "\u00e9t\u00e9", "\xe6\x97\xa5\xe6\x9c\xac",
                                            "a b", "long text"};
    // Zero to five quests, so an empty list can occur.
    int quests = static_cast<int>(rng() % 6);
    for (int q = 0; q < quests; ++q) {
        std::vector<std::string> values;
        for (int v = static_cast<int>(rng() % 4); v > 0; --v)
            values.push_back(words[rng() % words.size()]);
        // Kinds stay within 0 to 4, but counts and rewards are unbounded. Progress may exceed the
        // need and rewards may be negative, which the checked JSON reading refuses.
        auto quest = std::make_shared<SFQuest>(static_cast<QuestType>(rng() % 5), i32(), i32(), i32(), i32(),
                                               std::move(values));
        quest->countCurrent = i32();
        quest->completed = flag();
        quest->claimed = flag();
        s.DailyQuestProgress.push_back(std::move(quest));
    }
    s.LastDailyQuestsTimestamp = i64();
    return s;
}

} // namespace testfix
