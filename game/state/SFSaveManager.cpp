/*
 * Moves the player's state between SFGameData, the save file on disk and the game server. A save
 * takes a snapshot for the binary file, written in the background, then builds a JSON payload from
 * the live fields, keeps it in the preferences and uploads it if the network, the sign-in and the
 * upload hook allow. Loading from disk tries the main file, then the backup; loading from the
 * server merges the answer into copies and commits them only when all of it parsed. The hooks to
 * the rest of the game may be unset, and each is tested before it is called.
 */
#include "game/state/SFSaveManager.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Network.h"
#include "engine/platform/Preferences.h"

using engine::Files;
using nlohmann::json;
using nlohmann::ordered_json;
namespace elog = engine::log;

namespace {

// Reads and decodes one save file without touching SFGameData. On failure the result is empty and
// the caller logs why, then goes on to the next candidate.
std::optional<SaveData> DecodeFile(const std::filesystem::path& path, std::string& why) {
    auto bytes = Files::ReadWhole(path, &why);
    if (!bytes) return std::nullopt;
    SaveData s;
    if (!SaveData::FromNrbf(*bytes, s, why)) return std::nullopt;
    return s;
}

// "corrupt-20261223-083000": sorts by time and is a valid file name everywhere.
std::string AsideTag() {
    engine::CivilTime t = engine::calendar::ToCivil(engine::UtcNow());
    char buf[48];
    std::snprintf(buf, sizeof buf, "corrupt-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// Frees the name for the next save while keeping the undecodable bytes. A failed move is only
// logged, so loading goes on either way.
void MoveAside(const std::filesystem::path& path) {
    std::string why;
    if (auto aside = Files::MoveAside(path, AsideTag(), &why))
        elog::Error("Kept the undecodable file as ", aside->string());
    else
        elog::Error("Could not move the undecodable file aside: ", why);
}

// ---- the cloud payload ----
// Written as text directly: it is rebuilt on every save, and a JSON tree of a full state costs milliseconds.

class PayloadText {
public:
    // The size of buf_ is the room available and at_ is the length written so far. Put writes
    // straight into the buffer without a check, so a Room call that covers the bytes has to come
    // first.
    PayloadText() { buf_.resize(1 << 17); }

    // Cuts the buffer to the written length and gives it away, so this is the last call on the
    // object.
    std::string Take() {
        buf_.resize(at_);
        return std::move(buf_);
    }
    // The 4 extra bytes are a comma, two quotes and a colon. The name is not escaped, so it must
    // hold no quote, backslash or control character. Clearing comma_ lets the value follow the
    // colon directly.
    void Key(std::string_view name) {
        Room(name.size() + 4);
        if (comma_) Put(',');
        Put('"');
        Put(name);
        Put('"');
        Put(':');
        comma_ = false;
    }
    template <class T> void Number(T v) {
        // The longest 64-bit integer takes 20 characters with its sign, 21 with the comma, so 24
        // is enough for the integers passed here.
        Room(24);
        if (comma_) Put(',');
        auto r = std::to_chars(buf_.data() + at_, buf_.data() + buf_.size(), v);
        at_ = static_cast<std::size_t>(r.ptr - buf_.data());
        comma_ = true;
    }
    void Text(const nlohmann::ordered_json& v) {
        // The replace handler swaps invalid UTF-8 for the replacement character, where the default
        // would throw in the middle of a save.
        std::string t = v.dump(-1, ' ', false, json::error_handler_t::replace);
        Room(t.size() + 1);
        if (comma_) Put(',');
        Put(t);
        comma_ = true;
    }
    // A bracket counts as a value to what surrounds it, and no comma may precede the first entry
    // inside it; Close sets comma_ again for the next sibling. Two empty objects in a list thus
    // come out as [{},{}].
    void Open(char c) {
        Room(2);
        if (comma_) Put(',');
        Put(c);
        comma_ = false;
    }
    void Close(char c) {
        Room(1);
        Put(c);
        comma_ = true;
    }
    void EmptyList() {
        Open('[');
        Close(']');
    }

private:
    void Room(std::size_t n) {
        if (at_ + n > buf_.size()) buf_.resize(std::max(buf_.size() * 2, at_ + n));
    }
    void Put(char c) { buf_[at_++] = c; }
    void Put(std::string_view s) {
        std::memcpy(buf_.data() + at_, s.data(), s.size());
        at_ += s.size();
    }

    std::string buf_;
    std::size_t at_ = 0;
    bool comma_ = false;
};

// Writes one object for each catalogue position, owned or not, because MergeItems takes the
// position in the list as the item id. With items 0 and 2 owned out of 3, the middle entry is
// {"upgrades":[]}. Positions beyond a grid read as not owned, so the catalogue may be larger than
// the arrays.
void Items(PayloadText& p, int count, const Grid<bool>& owned, const Grid<std::int32_t>& values,
           const Grid<std::int64_t>& times, int slots) {
    p.Open('[');
    for (int i = 0; i < count; ++i) {
        p.Open('{');
        p.Key("upgrades");
        p.Open('[');
        if (owned.Get(i)) {
            for (int j = 0; j < slots; ++j) {
                p.Open('{');
                p.Key("value");
                p.Number(values.Get(i, j));
                p.Key("timestamp");
                p.Number(times.Get(i, j));
                p.Close('}');
            }
        }
        p.Close(']');
        p.Close('}');
    }
    p.Close(']');
}

// Writes an object for each finished level, with three difficulties of seven stars, each 0 or 1.
// The starsBoss and difficultyBoss lists are written empty; boss progress goes through a second
// call with the boss grids.
void Levels(PayloadText& p, const Grid<bool>& finished, const Grid<bool>& stars) {
    p.Open('[');
    for (int id = 0; id < SFSaveManager::kUploadedLevels; ++id) {
        if (!finished.Get(id)) continue;
        p.Open('{');
        p.Key("isFinished");
        p.Number(1);
        p.Key("difficulty");
        p.Open('[');
        for (int d = 0; d < SFGameData::DIFFICULTIES; ++d) {
            p.Open('{');
            p.Key("stars");
            p.Open('[');
            // Slot 7 is never earned and does not travel.
            for (int slot = 0; slot < 7; ++slot)
                p.Number(stars.Get(id, slot, d) ? 1 : 0);
            p.Close(']');
            p.Key("starsBoss");
            p.EmptyList();
            p.Close('}');
        }
        p.Close(']');
        p.Key("difficultyBoss");
        p.EmptyList();
        p.Close('}');
    }
    p.Close(']');
}

// ---- the server snapshot ----

struct Malformed {
    // Names the offending member for the log; LoadJsonFile catches it and gives up the whole
    // merge.
    std::string what;
};

// Numbers or numeric strings ("the member's text form"), surrounding spaces allowed.
template <class T> T TextInt(const json& v, const char* name) {
    T out{};
    if (IntFromJson(v, out)) return out;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        std::size_t b = 0, e = s.size();
        while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
            ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
            --e;
        // from_chars accepts a minus sign but no plus sign, so a leading plus is skipped here.
        if (b < e && s[b] == '+') ++b;
        auto r = std::from_chars(s.data() + b, s.data() + e, out);
        // The whole text must be used: "12x" stops at the x and is refused, as are an empty text
        // and a number too large for T.
        if (b < e && r.ec == std::errc{} && r.ptr == s.data() + e) return out;
    }
    throw Malformed{elog::Cat(name, " is not a ", sizeof(T) * 8, "-bit integer")};
}

const json& Required(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) throw Malformed{elog::Cat("no ", name)};
    return *it;
}

// An optional list member: absent or null reads as empty.
const json& List(const json& obj, const char* name) {
    // Static because the function returns a reference; a local array would be gone by the time the
    // caller reads it.
    static const json empty = json::array();
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return empty;
    if (!it->is_array()) throw Malformed{elog::Cat(name, " is not a list")};
    return *it;
}

const json& At(const json& list, std::size_t k, const char* name) {
    if (!list.is_array() || k >= list.size()) throw Malformed{elog::Cat(name, " has too few entries")};
    return list[k];
}

// Works on the caller's copies. Owned flags are only ever added, while upgrade values and times
// are overwritten by the server's. A list that is not empty needs at least as many upgrades as
// there are slots; further ones are ignored.
void MergeItems(const json& entries, const char* name, int slots, Grid<bool>& owned,
                Grid<std::int32_t>& values, Grid<std::int64_t>& times) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const json& e = entries[k];
        if (!e.is_object()) throw Malformed{elog::Cat(name, " entry ", k, " is not an object")};
        const json& upgrades = List(e, "upgrades");
        // An empty list is an item not owned on the server: it changes nothing here.
        if (upgrades.empty()) continue;
        int item = static_cast<int>(k);
        // Set returns false outside the grid, so an item the arrays have no room for is skipped
        // before its upgrades are parsed.
        if (!owned.Set(true, item)) {
            elog::Warn("Server save lists ", name, " entry ", k, " beyond this device's catalogue; ignored");
            continue;
        }
        for (int j = 0; j < slots; ++j) {
            const json& u = At(upgrades, static_cast<std::size_t>(j), "upgrades");
            if (!u.is_object()) throw Malformed{"an upgrade is not an object"};
            values.Set(TextInt<std::int32_t>(Required(u, "value"), "value"), item, j);
            times.Set(TextInt<std::int64_t>(Required(u, "timestamp"), "timestamp"), item, j);
        }
    }
}

// Like MergeItems it only adds finished flags, but a star takes the server's value, so a 0 clears
// one held locally. An entry whose isFinished is not 1 is passed over before its difficulty list
// is looked at.
void MergeLevels(const json& entries, const char* name, Grid<bool>& finished, Grid<bool>& stars) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const json& e = entries[k];
        if (!e.is_object()) throw Malformed{elog::Cat(name, " entry ", k, " is not an object")};
        if (TextInt<std::int32_t>(Required(e, "isFinished"), "isFinished") != 1) continue;
        // The entry's position is the level id: the uploader lists the finished run from id 0.
        int id = static_cast<int>(k);
        finished.Set(true, id);
        const json& difficulty = List(e, "difficulty");
        for (int d = 0; d < SFGameData::DIFFICULTIES; ++d) {
            const json& diff = At(difficulty, static_cast<std::size_t>(d), "difficulty");
            if (!diff.is_object()) throw Malformed{"a difficulty is not an object"};
            const json& s = List(diff, "stars");
            for (int slot = 0; slot < 7; ++slot)
                stars.Set(TextInt<std::int32_t>(At(s, static_cast<std::size_t>(slot), "stars"), "stars") == 1,
                          id, slot, d);
        }
    }
}

void WarnOnceWithoutCatalogue() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    elog::Warn("No item catalogue is wired to the save manager; the cloud payload lists no ships or weapons");
}

} // namespace

std::string SFSaveManager::SavePath() {
    return Files::DataFolder().string();
}

std::filesystem::path SFSaveManager::SaveFile() {
    return SavePath() + kSaveFileName;
}

void SFSaveManager::WriteSaveFile() {
    Write(engine::LogLevel::Info);
}

void SFSaveManager::WriteSaveFileQuietly() {
    Write(engine::LogLevel::Debug);
}

// The level doubles as the mode: Info is a normal save, Debug a quiet one. SaveJsonFile builds its
// payload from SFGameData, not from the snapshot, so nothing may change the fields between the two
// steps if both copies are to agree.
void SFSaveManager::Write(engine::LogLevel routine) {
    elog::Write(routine, "#########  Writing Save File  ############");
    SaveData snapshot = SaveData::FromGameData();
    // Encoded here, put on disk by the background writer: the flush to the device can take milliseconds.
    Files::WriteWholeInBackground(SaveFile(), snapshot.ToNrbf(), Files::WriteOptions{.keepBackup = true});
    currentData = std::move(snapshot);
    // a quiet save is its one debug line: the cloud copy's routine outcome goes unsaid
    SaveJsonFile(routine == engine::LogLevel::Debug ? engine::LogLevel::Off : routine);
}

void SFSaveManager::FlushWrites() {
    Files::WaitForBackgroundWrites();
}

void SFSaveManager::LoadSaveFile() {
    // A save still in the queue must reach the disk first, or an older file would be read.
    FlushWrites();
    auto path = SaveFile();
    auto backup = Files::BackupPath(path);
    bool haveMain = Files::Exists(path);
    // Without the main file only a backup left over from an interrupted recovery is worth loading.
    if (!haveMain && !Files::Exists(backup)) return;
    elog::Info("Loading Save File");
    std::string why;
    if (haveMain) {
        if (auto s = DecodeFile(path, why)) {
            std::move(*s).CopyToGameData();
            return;
        }
        elog::Error("The save file ", path.string(), " cannot be read: ", why);
        // From here until the next save the backup may be the only readable copy, which is the
        // case the test at the top lets through.
        MoveAside(path);
    }
    if (Files::Exists(backup)) {
        if (auto s = DecodeFile(backup, why)) {
            elog::Warn("Loaded the previous save file ", backup.string());
            std::move(*s).CopyToGameData();
            return;
        }
        elog::Error("The backup save file ", backup.string(), " cannot be read either: ", why);
        MoveAside(backup);
    }
    // SFGameData has not been touched on this path; this method does not reset it.
    elog::Error("No readable save file; the game starts from its initial state");
}

// Removes the files only: SFGameData keeps its values, and a later save writes them out again
// unless ResetGameData has run.
void SFSaveManager::DeleteSaveFile() {
    elog::Info("Deleting Save File");
    // A write still under way would bring the file back.
    FlushWrites();
    std::string why;
    auto path = SaveFile();
    // The backup goes too, or the next load would bring the deleted game back.
    if (!Files::Delete(path, &why) || !Files::Delete(Files::BackupPath(path), &why))
        elog::Error("Save file not deleted: ", why);
}

// Each scalar that LoadJsonFile requires is written even when it is 0, because a missing one makes
// that method refuse the snapshot. A new field has to be added in both places to make the round
// trip.
std::string SFSaveManager::BuildPayload() {
    CatalogueSizes sizes;
    if (Catalogue)
        sizes = Catalogue();
    else
        WarnOnceWithoutCatalogue();

    PayloadText p;
    p.Open('{');
    p.Key("userId");
    p.Text(SFGameData::userId ? nlohmann::ordered_json(*SFGameData::userId)
                              : nlohmann::ordered_json(nullptr));
    p.Key("version");
    p.Text(kPayloadVersion);
    p.Key("saveData");
    p.Open('{');
    p.Key("NoAdSubscriptionExpirationTS");
    p.Number(SFGameData::NoAdSubscriptionExpirationTS);
    p.Key("LastFreeTokensClaimTS");
    p.Number(SFGameData::LastFreeTokensClaimTS);
    p.Key("Credits");
    p.Number(SFGameData::Credits);
    p.Key("Energy");
    p.Number(SFGameData::Energy);
    p.Key("Tokens");
    p.Number(SFGameData::Tokens);
    p.Key("LastEnergyTimestamp");
    p.Number(SFGameData::LastEnergyTimestamp);
    p.Key("Stars");
    p.Number(SFGameData::Stars);
    p.Key("ActiveShip");
    p.Number(SFGameData::ActiveShip);
    p.Key("ActiveWeapon");
    p.Number(SFGameData::ActiveWeapon);
    p.Key("shipsOwned");
    Items(p, sizes.ships, SFGameData::ShipsOwned, SFGameData::ShipsUpgrades,
          SFGameData::ShipsUpgradesTimestamps, SFGameData::SHIP_UPGRADE_SLOTS);
    p.Key("weaponsOwned");
    Items(p, sizes.weapons, SFGameData::WeaponsOwned, SFGameData::WeaponsUpgrades,
          SFGameData::WeaponsUpgradesTimestamps, SFGameData::WEAPON_UPGRADE_SLOTS);
    p.Key("levels");
    Levels(p, SFGameData::LevelFinished, SFGameData::LevelStar);
    p.Key("levelsBoss");
    Levels(p, SFGameData::BossFinished, SFGameData::BossStar);
    p.Key("DailyQuestProgress");
    p.Open('[');
    // Empty pointers in the list are left out rather than written as null.
    for (const auto& q : SFGameData::DailyQuestProgress)
        if (q) p.Text(QuestToJson(*q));
    p.Close(']');
    p.Key("LastDailyQuestsTimestamp");
    p.Number(SFGameData::LastDailyQuestsTimestamp);
    p.Close('}');
    p.Close('}');
    return p.Take();
}

void SFSaveManager::SaveJsonFile(engine::LogLevel routine) {
    std::string payload = BuildPayload();
    // Stored before the network and sign-in tests, so the preferences get the latest payload even
    // when the upload is skipped.
    engine::Preferences::SetString(kJsonSaveKey, payload);
    engine::Preferences::SaveInBackground();
    if (!engine::Network::IsReachable()) {
        elog::Write(routine, "NOT REACHABLE NETWORK");
        return;
    }
    // An unset hook counts as not signed in.
    if (!IsSignedIn || !IsSignedIn()) {
        // a player who is not signed in meets this on every save
        elog::Write(routine == engine::LogLevel::Info ? engine::LogLevel::Error : routine, "Couldn't save data to cloud :(");
        return;
    }
    if (!SaveGameToServer) {
        elog::Warn("No game-server client to upload the save to");
        return;
    }
    if (routine != engine::LogLevel::Info) {
        // A quiet save logs the answer at Debug level in place of SaveGameCallback, which logs it
        // at Info.
        SaveGameToServer(payload, [](const json& answer) {
            elog::Debug("Save data sent response : ", answer.dump(-1, ' ', false, json::error_handler_t::replace));
        });
        return;
    }
    SaveGameToServer(payload, SaveGameCallback);
}

void SFSaveManager::SaveGameCallback(const json& answer) {
    elog::Info("Save data sent response : ", answer.dump(-1, ' ', false, json::error_handler_t::replace));
}

void SFSaveManager::LoadGameDataServer() {
    if (!LoadGameFromServer) {
        elog::Warn("No game-server client to load the save from");
        return;
    }
    LoadGameFromServer(LoadJsonFile);
}

// Expects the shape {"1":{"data":{"saveData":{}}}}; an answer that lacks one of these levels, or
// carries a logout member, returns without a log line. When data is a list, nothing is merged but
// OnloadRan still runs.
void SFSaveManager::LoadJsonFile(const json& answer) {
    if (!answer.is_object() || answer.contains("logout")) return;
    auto one = answer.find("1");
    if (one == answer.end() || !one->is_object()) return;
    auto d = one->find("data");
    if (d == one->end()) return;
    if (!d->is_array()) {
        if (!d->is_object() || !d->contains("saveData")) return;
        // The contains test above is needed: operator[] on a const json must not be given a
        // missing key.
        const json& s = (*d)["saveData"];
        // Everything is merged into copies first: a malformed snapshot changes nothing at all.
        try {
            if (!s.is_object()) throw Malformed{"saveData is not an object"};
            auto noAds = TextInt<std::int64_t>(Required(s, "NoAdSubscriptionExpirationTS"),
                                               "NoAdSubscriptionExpirationTS");
            auto freeTokens =
                TextInt<std::int64_t>(Required(s, "LastFreeTokensClaimTS"), "LastFreeTokensClaimTS");
            auto energyTs = TextInt<std::int64_t>(Required(s, "LastEnergyTimestamp"), "LastEnergyTimestamp");
            auto credits = TextInt<std::int32_t>(Required(s, "Credits"), "Credits");
            auto energy = TextInt<std::int32_t>(Required(s, "Energy"), "Energy");
            auto tokens = TextInt<std::int32_t>(Required(s, "Tokens"), "Tokens");
            auto stars = TextInt<std::int32_t>(Required(s, "Stars"), "Stars");
            auto ship = TextInt<std::int32_t>(Required(s, "ActiveShip"), "ActiveShip");
            auto weapon = TextInt<std::int32_t>(Required(s, "ActiveWeapon"), "ActiveWeapon");

            // Copies, not references: the merge writes into them, and items or levels the server
            // does not mention keep their local state.
            auto shipsOwned = SFGameData::ShipsOwned;
            auto shipsUpgrades = SFGameData::ShipsUpgrades;
            auto shipsTimes = SFGameData::ShipsUpgradesTimestamps;
            MergeItems(List(s, "shipsOwned"), "shipsOwned", SFGameData::SHIP_UPGRADE_SLOTS, shipsOwned,
                       shipsUpgrades, shipsTimes);
            auto weaponsOwned = SFGameData::WeaponsOwned;
            auto weaponsUpgrades = SFGameData::WeaponsUpgrades;
            auto weaponsTimes = SFGameData::WeaponsUpgradesTimestamps;
            MergeItems(List(s, "weaponsOwned"), "weaponsOwned", SFGameData::WEAPON_UPGRADE_SLOTS,
                       weaponsOwned, weaponsUpgrades, weaponsTimes);
            auto levelFinished = SFGameData::LevelFinished;
            auto levelStar = SFGameData::LevelStar;
            MergeLevels(List(s, "levels"), "levels", levelFinished, levelStar);
            auto bossFinished = SFGameData::BossFinished;
            auto bossStar = SFGameData::BossStar;
            MergeLevels(List(s, "levelsBoss"), "levelsBoss", bossFinished, bossStar);

            // A payload without quests leaves today's quests as they are.
            std::optional<SFQuestList> quests;
            if (auto q = s.find("DailyQuestProgress"); q != s.end() && !q->is_null()) {
                if (!q->is_array()) throw Malformed{"DailyQuestProgress is not a list"};
                // Present but empty differs from absent: an empty list replaces today's quests
                // with none.
                quests.emplace();
                for (const json& e : *q) {
                    auto quest = std::make_shared<SFQuest>();
                    std::string why;
                    if (!QuestFromJson(e, *quest, why)) throw Malformed{why};
                    quests->push_back(std::move(quest));
                }
            }
            std::optional<std::int64_t> questsTs;
            if (auto t = s.find("LastDailyQuestsTimestamp"); t != s.end() && !t->is_null())
                questsTs = TextInt<std::int64_t>(*t, "LastDailyQuestsTimestamp");

            // From here on nothing throws Malformed, so bad data cannot stop the commit halfway.
            // The scalars take the server's values even where the local ones are higher, and no
            // save is written here.
            SFGameData::NoAdSubscriptionExpirationTS = noAds;
            SFGameData::LastFreeTokensClaimTS = freeTokens;
            SFGameData::LastEnergyTimestamp = energyTs;
            SFGameData::Credits = credits;
            SFGameData::Energy = energy;
            SFGameData::Tokens = tokens;
            SFGameData::Stars = stars;
            SFGameData::ActiveShip = ship;
            SFGameData::ActiveWeapon = weapon;
            SFGameData::ShipsOwned = std::move(shipsOwned);
            SFGameData::ShipsUpgrades = std::move(shipsUpgrades);
            SFGameData::ShipsUpgradesTimestamps = std::move(shipsTimes);
            SFGameData::WeaponsOwned = std::move(weaponsOwned);
            SFGameData::WeaponsUpgrades = std::move(weaponsUpgrades);
            SFGameData::WeaponsUpgradesTimestamps = std::move(weaponsTimes);
            SFGameData::LevelFinished = std::move(levelFinished);
            SFGameData::LevelStar = std::move(levelStar);
            SFGameData::BossFinished = std::move(bossFinished);
            SFGameData::BossStar = std::move(bossStar);
            if (quests) SFGameData::DailyQuestProgress = std::move(*quests);
            if (questsTs) SFGameData::LastDailyQuestsTimestamp = *questsTs;
        } catch (const Malformed& m) {
            elog::Error("Server save data is malformed (", m.what, "); the local game is kept unchanged");
            return;
        }
        elog::Info("SAVE FILE LOADED FROM SERVER");
    }
    OnloadRan();
}

void SFSaveManager::OnloadRan() {
    // Both hooks are tested before the scene name is asked for; outside the main menu nothing is
    // refreshed.
    if (ActiveSceneName && RefreshTopBar && ActiveSceneName() == "MainMenuScene") RefreshTopBar();
}

void SFSaveManager::LoadLocalSaveFile() {
    elog::Info("Loading Local Save File");
    std::filesystem::path path = SavePath() + kLocalImportFileName;
    if (!Files::Exists(path)) {
        elog::Error("Couldn't find SkyrendSaveLocal.sav in path ", SavePath());
        return;
    }
    std::string why;
    auto text = Files::ReadWhole(path, &why);
    if (!text) {
        elog::Error("Local save file not read: ", why);
        return;
    }
    // With exceptions turned off, bad text gives a discarded value, which the next test has to
    // catch before doc is used.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("saveData")) {
        elog::Error("Local save file ", path.string(), " is not JSON with a saveData member");
        return;
    }
    // Decoded into a local first, so a failure leaves SFGameData as it was. Unlike the server
    // path, this one does not go through MergeItems or MergeLevels and does not call OnloadRan.
    SaveData s;
    if (!SaveData::FromJson(doc["saveData"], s, why)) {
        elog::Error("Local save file ", path.string(), " not loaded: ", why);
        return;
    }
    std::move(s).CopyToGameData();
}
