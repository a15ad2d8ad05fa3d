/*
 * Checks the save readers and writers against arbitrary bytes, and ends the process as soon as two
 * forms of the same data disagree. Refused input is a normal outcome; what a reader accepts is
 * written out, read back and compared. Both entry points silence the log first and finish accepted
 * save data with the same JSON check.
 */
#include "fuzz/save/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Nrbf.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"
#include "game/state/SaveData.h"

namespace skyrend_fuzz {
namespace {

// Aborts instead of throwing, so no handler can swallow the failure and libFuzzer reports the
// input as a crash.
[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

void Quiet() {
    engine::log::SetLevel(engine::LogLevel::Off);
}

// The fixed order lets snapshots from before and after a merge be compared with a plain !=.
std::vector<std::vector<int>> RecordShapes() {
    return {SFGameData::ShipsOwned.Lengths(),
            SFGameData::ShipsUpgrades.Lengths(),
            SFGameData::ShipsUpgradesTimestamps.Lengths(),
            SFGameData::WeaponsOwned.Lengths(),
            SFGameData::WeaponsUpgrades.Lengths(),
            SFGameData::WeaponsUpgradesTimestamps.Lengths(),
            SFGameData::LevelFinished.Lengths(),
            SFGameData::LevelStar.Lengths(),
            SFGameData::BossFinished.Lengths(),
            SFGameData::BossStar.Lengths()};
}

void CheckJsonRoundTrip(const SaveData& s) {
    SaveData back;
    std::string error;
    if (!SaveData::FromJson(nlohmann::json(s.ToJson()), back, error)) Broken("own JSON refused: " + error);
    if (!back.SameAs(s)) Broken("JSON round trip changed the save data");
}

} // namespace

void NrbfOneInput(const std::uint8_t* data, std::size_t size) {
    Quiet();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::nrbf::Document doc;
    std::string error;
    if (engine::nrbf::Read(bytes, doc, error)) {
        // The input itself is not compared, so the first writing may differ from it; from then on
        // the bytes must stay the same.
        std::string written = engine::nrbf::Write(doc);
        engine::nrbf::Document again;
        if (!engine::nrbf::Read(written, again, error)) Broken("the writer's stream does not read: " + error);
        if (engine::nrbf::Write(again) != written) Broken("writing is not stable");
    }
    // Tried even when the generic read above failed, since FromNrbf takes the raw bytes itself.
    SaveData s;
    if (SaveData::FromNrbf(bytes, s, error)) {
        SaveData back;
        if (!SaveData::FromNrbf(s.ToNrbf(), back, error)) Broken("own save file refused: " + error);
        if (!back.SameAs(s)) Broken("file round trip changed the save data");
        CheckJsonRoundTrip(s);
    }
}

void LoadJsonOneInput(const std::uint8_t* data, std::size_t size) {
    Quiet();
    // With exceptions off, malformed text comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return;

    // The record is static and outlives the call, so it is reset to keep one input's merge from
    // affecting the next.
    SFGameData::ResetGameData();
    // Ship 1 is owned before the merge so that its loss can be detected afterwards.
    SFGameData::ShipsOwned.Set(true, 1);
    SFGameData::Credits = 17;
    // Static, so the hook needs no capture and stays valid after this function returns.
    static int refreshes = 0;
    SFSaveManager::ActiveSceneName = [] { return std::string("MainMenuScene"); };
    SFSaveManager::RefreshTopBar = [] { ++refreshes; };
    auto shapes = RecordShapes();
    SFSaveManager::LoadJsonFile(j);
    if (RecordShapes() != shapes) Broken("a merge changed the record's array sizes");
    if (!SFGameData::ShipsOwned.Get(1)) Broken("a merge took away an owned ship");

    // An object with a saveData key is tried by its inner value, anything else whole: {"saveData":
    // 5} tries 5, [5] tries the array.
    const nlohmann::json& candidate = j.is_object() && j.contains("saveData") ? j["saveData"] : j;
    SaveData s;
    std::string error;
    if (SaveData::FromJson(candidate, s, error)) {
        SaveData back;
        if (!SaveData::FromNrbf(s.ToNrbf(), back, error)) Broken("file from JSON refused: " + error);
        if (!back.SameAs(s)) Broken("JSON to file changed the save data");
        CheckJsonRoundTrip(s);
    }
}

} // namespace skyrend_fuzz
