/*
 * Maps the JSON of levels, enemy catalogue, number lists, campaign and endless mode onto structs,
 * and checks such files for mistakes. The ReadJson overloads nest: reading a level document reads
 * its waves, which read their groups. Playing code goes through the loaders, which log faults, and
 * through one shared set of data that is read on first use and kept until ReloadShared. The checks
 * go through CheckShipped, CheckFile and CheckLevel, which append to the caller's list of problems
 * instead of logging, and carry a JSON path down so that each report points at its spot.
 */
#include "game/levels/LevelFiles.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "game/levels/SFLevel.h"

namespace json = engine::json;
using Style = SFE_LevelEditorEnemyGroup::SpawnStyle;

namespace {
// The spellings a level file may use for a spawn style. They belong to the file format, so
// renaming one here breaks files that use it.
constexpr json::EnumName<Style> kStyles[] = {
    {"Random", Style::Random}, {"Iterative", Style::Iterative}, {"Length", Style::Length}};
} // namespace

// The argument has no name because only its type matters: it picks this overload. The span views a
// static array, so it stays valid after the return.
std::span<const json::EnumName<Style>> JsonEnumNames(Style) {
    return kStyles;
}

void ReadJson(json::Reader& r, NumberList& n) {
    r.Member("Numbers", n.Numbers);
}

void ReadJson(json::Reader& r, SFE_LevelEditorEnemyGroup& g) {
    r.Member("EnemiesToSpawn", g.EnemiesToSpawn);
    r.Member("enemyPickStyle", g.enemyPickStyle);
    r.Member("spawnPoints", g.spawnPoints);
    r.Member("pointPickStyle", g.pointPickStyle);
    r.Member("bezierPoints", g.bezierPoints);
    r.Member("bezierCurves", g.bezierCurves);
    r.Member("PresetReference", g.PresetReference);
    r.Member("SecondIntro", g.SecondIntro);
    r.Member("AffectPosition", g.AffectPosition);
    r.Member("AffectRotation", g.AffectRotation);
    r.Member("LockXYRotation", g.LockXYRotation);
    r.Member("ActivateonStart", g.ActivateonStart);
    // The lower limit shuts out zero and negative speeds.
    r.Member("MoveSpeed", g.MoveSpeed, json::Between(0.001f, 100.0f));
    // Only the lower limit can be given here. The upper one depends on how many path points the
    // group has, so CheckLevel tests it once the whole group is read.
    r.Member("LoopAtPoint", g.LoopAtPoint, json::AtLeast(-1));
    r.Member("DelayTime", g.DelayTime);
    r.Member("DelayOffset", g.DelayOffset);
    r.Member("NumberOfSpawns", g.NumberOfSpawns);
    r.Member("DelayAddPerSpawn", g.DelayAddPerSpawn);
    r.Member("RandomizeTime", g.RandomizeTime, json::AtLeast(0.0f));
    r.Member("ChargePlayerOnHit", g.ChargePlayerOnHit);
    r.Member("DestroyOnFinish", g.DestroyOnFinish);
    r.Member("DestroyOutsideScreen", g.DestroyOutsideScreen);
    r.Member("DestroyOutsideForce", g.DestroyOutsideForce);
    r.Member("AsteroidSpawnNumber", g.AsteroidSpawnNumber);
    r.Member("AsteroidSpawnDelay", g.AsteroidSpawnDelay, json::AtLeast(0.0f));
    r.Member("AsteroidSpeed", g.AsteroidSpeed);
}

// The ranges here look at one value at a time. How MinPowerups and MaxPowerups relate is left to
// CheckLevel. The HP and attack multipliers may be 0, while the speed multiplier starts at 0.001.
void ReadJson(json::Reader& r, SFE_LevelEditorLevelInstance::Wave& w) {
    r.Member("id", w.id);
    r.Member("enemyGroups", w.enemyGroups);
    r.Member("music", w.music);
    r.Member("BossWave", w.BossWave);
    r.Member("BossName", w.BossName);
    r.Member("MinPowerups", w.MinPowerups);
    r.Member("MaxPowerups", w.MaxPowerups);
    r.Member("HpMultiplier", w.HpMultiplier, json::AtLeast(0.0f));
    r.Member("AttacksMultiplier", w.AttacksMultiplier, json::AtLeast(0.0f));
    r.Member("SpeedMultiplier", w.SpeedMultiplier, json::Between(0.001f, 100.0f));
}

void ReadJson(json::Reader& r, SFE_LevelEditorLevelInstance& l) {
    r.Required("waves", l.waves);
}

void ReadJson(json::Reader& r, SFE_LevelEditorData::NameObjectPair& p) {
    r.Required("objName", p.objName);
    r.Required("objInstance", p.objInstance);
}

void ReadJson(json::Reader& r, SFE_LevelEditorData::EnemyData& e) {
    r.Member("enemyName", e.enemyName);
    r.Required("coreEnemy", e.coreEnemy);
    r.Member("variations", e.variations);
}

void ReadJson(json::Reader& r, SFE_LevelEditorData::EnemyType& t) {
    r.Member("enemyTeam", t.enemyTeam);
    r.Member("enemies", t.enemies);
}

void ReadJson(json::Reader& r, SFE_LevelEditorData& d) {
    r.Required("enemyTypes", d.enemyTypes);
}

namespace levels {

void ReadJson(json::Reader& r, NumberLists& n) {
    r.Member("CreditMultiplierList", n.CreditMultiplierList);
    r.Member("HPMultiplierList", n.HPMultiplierList);
    r.Member("AttacksMultiplierList", n.AttacksMultiplierList);
    // CheckFile also recognises a number list file by this key. Without it the file would be taken
    // for another kind, in the end for a plain level.
    r.Required("PowerUpAmountList", n.PowerUpAmountList);
    r.Member("CompletionTimeEasyList", n.CompletionTimeEasyList);
    r.Member("CompletionTimeEasyListBoss", n.CompletionTimeEasyListBoss);
    r.Member("CompletionTimeHardList", n.CompletionTimeHardList);
    r.Member("CompletionTimeHardListBoss", n.CompletionTimeHardListBoss);
}

void ReadJson(json::Reader& r, CampaignLevel& c) {
    // An id need not be unique by itself: a normal and a boss level may share it, and CheckFile
    // only rejects a repeated pair of id and boss.
    r.Required("id", c.id, json::Between(0, 499));
    r.Member("boss", c.boss);
    r.Required("scene", c.scene);
    r.Member("name", c.name);
    r.Required("file", c.file);
    r.Member("music", c.music);
    r.Member("background", c.background);
    // The range starts at -1, one below the lowest level id, so this field can hold a value that
    // matches no level.
    r.Member("bossBeatenNeeded", c.bossBeatenNeeded, json::Between(-1, 499));
    r.Member("starsNeeded", c.starsNeeded, json::AtLeast(0));
}

void ReadJson(json::Reader& r, Campaign& c) {
    r.Required("levels", c.levels);
}

void ReadJson(json::Reader& r, EndlessTier& t) {
    r.Required("waves", t.waves);
}

void ReadJson(json::Reader& r, Endless& e) {
    r.Member("WavesPerTier", e.WavesPerTier, json::AtLeast(1));
    r.Member("music", e.music);
    r.Required("tiers", e.tiers);
}

// Overwrites all eight lists of the level, even with empty ones, so anything set on them before is
// lost. A new list needs a line here as well as in ReadJson, and one in CheckLists if it should be
// checked.
void NumberLists::ApplyTo(SFLevel& l) const {
    l.CreditMultiplierList = CreditMultiplierList;
    l.HPMultiplierList = HPMultiplierList;
    l.AttacksMultiplierList = AttacksMultiplierList;
    l.PowerUpAmountList = PowerUpAmountList;
    l.CompletionTimeEasyList = CompletionTimeEasyList;
    l.CompletionTimeEasyListBoss = CompletionTimeEasyListBoss;
    l.CompletionTimeHardList = CompletionTimeHardList;
    l.CompletionTimeHardListBoss = CompletionTimeHardListBoss;
}

// Both id and boss must match, as the two kinds of level share ids. Returns null when there is no
// match. The pointer leads into `levels`, so it must not outlive a change to that list.
const CampaignLevel* Campaign::Find(std::int32_t id, bool boss) const {
    for (const auto& l : levels)
        if (l.id == id && l.boss == boss) return &l;
    return nullptr;
}

// The comparison is exact, including case, and the first match wins; CheckFile reports scenes that
// are used twice. Null means that no level has this scene.
const CampaignLevel* Campaign::FindScene(std::string_view scene) const {
    for (const auto& l : levels)
        if (l.scene == scene) return &l;
    return nullptr;
}

// Returns null only if the file can't be read or parsed. Faults in single members are logged, but
// the level still comes back with what could be read, so a non-null result doesn't mean a
// faultless file.
std::shared_ptr<const SFE_LevelEditorLevelInstance> LoadLevelFile(const std::filesystem::path& file) {
    std::string error;
    auto text = engine::Files::ReadWhole(file, &error);
    if (!text) {
        engine::log::Error("level file ", file.string(), ": ", error);
        return nullptr;
    }
    // Parsing and reading add to the same collection, so the one Log call below reports both. It
    // has to come before the null return, or a syntax error would go unreported.
    json::Faults faults;
    auto doc = json::Parse(*text, faults);
    auto level = std::make_shared<SFE_LevelEditorLevelInstance>();
    level->source = file.string();
    if (doc) json::ReadDocument(*doc, *level, faults);
    faults.Log(file.string());
    if (!doc) return nullptr;
    return level;
}

// `file` is relative to the levels folder in the resources. A missing resource gets its own
// message here, and failures after that are reported by LoadLevelFile.
std::shared_ptr<const SFE_LevelEditorLevelInstance> LoadLevelResource(std::string_view file) {
    const std::string path = std::string(kFolder) + "/" + std::string(file);
    auto found = engine::Resources::Find(path);
    if (!found) {
        engine::log::Error("no level definition ", path);
        return nullptr;
    }
    return LoadLevelFile(*found);
}

namespace {
// A default-constructed value counts as not loaded yet, which is what ReloadShared relies on.
struct Shared {
    bool loaded = false;
    SFE_LevelEditorData catalogue;
    NumberLists lists;
    Campaign campaign;
    Endless endless;
};
Shared& Data() {
    static Shared s;
    if (!s.loaded) {
        // Set before loading, so that a file that fails to load isn't tried again on each call.
        // Only ReloadShared brings another attempt.
        s.loaded = true;
        json::LoadResource(kCatalogueFile, s.catalogue);
        json::LoadResource(kNumberListsFile, s.lists);
        json::LoadResource(kCampaignFile, s.campaign);
        json::LoadResource(kEndlessFile, s.endless);
    }
    return s;
}
} // namespace

const SFE_LevelEditorData& Catalogue() {
    return Data().catalogue;
}
const NumberLists& Lists() {
    return Data().lists;
}
const Campaign& CampaignList() {
    return Data().campaign;
}
const Endless& EndlessTiers() {
    return Data().endless;
}
// Puts back an empty, unloaded state; the files are read at the next access, not here. References
// from Catalogue() and the other accessors still name the same objects, but pointers to their
// elements, such as those from Campaign::Find, must not be kept across this call.
void ReloadShared() {
    Data() = Shared{};
}

// ---- checks

std::string Problem::Text() const {
    // Gives for example "a.json: waves[0].MaxPowerups: warning: below MinPowerups". An empty path
    // drops out together with its colon, and errors carry no extra word.
    std::string s = file;
    if (!path.empty()) s += ": " + path;
    s += ": ";
    if (!error) s += "warning: ";
    return s + message;
}

namespace {

// Index("", "waves", 2) gives "waves[2]", and Index("tiers[1]", "waves", 0) gives
// "tiers[1].waves[0]".
std::string Index(std::string_view base, std::string_view member, std::size_t i) {
    return engine::log::Cat(base, base.empty() ? "" : ".", member, "[", i, "]");
}

// A name in a level may be a catalogue entry or a template itself. The catalogue is asked first,
// so an entry hides a template of the same name. An unknown name ends the check, as there is no
// template left to test for a path. Tests whose callback is unset in `ctx` are skipped.
void CheckName(const std::string& name, bool mustBePath, const CheckContext& ctx, const std::string& where,
               const std::string& path, std::vector<Problem>& out) {
    std::string tpl = name;
    if (ctx.catalogue)
        if (const auto* e = ctx.catalogue->Find(name)) tpl = e->objInstance;
    if (ctx.templateExists && !ctx.templateExists(tpl)) {
        out.push_back({where, path, "unknown enemy or template \"" + name + "\""});
        return;
    }
    if (mustBePath && ctx.templateIsPath && !ctx.templateIsPath(tpl))
        out.push_back({where, path, "\"" + name + "\" is not a path preset (it has no enemy intro)"});
}

} // namespace

// Adds to `out` without clearing it, and goes on after a problem so that one run shows them all.
// `prefix` is the JSON path of the object that holds the waves, and is empty for a level file.
void CheckLevel(const SFE_LevelEditorLevelInstance& level, const std::string& where, const CheckContext& ctx,
                std::vector<Problem>& out, std::string_view prefix) {
    const std::string wavesPath = std::string(prefix).empty() ? "waves" : std::string(prefix) + ".waves";
    if (level.waves.empty()) out.push_back({where, wavesPath, "a level needs at least one wave"});
    for (std::size_t w = 0; w < level.waves.size(); ++w) {
        const auto& wave = level.waves[w];
        const std::string wp = Index(prefix, "waves", w);
        if (wave.enemyGroups.empty()) out.push_back({where, wp + ".enemyGroups", "a wave needs at least one group"});
        if (!wave.music.empty() && ctx.clipExists && !ctx.clipExists(wave.music))
            out.push_back({where, wp + ".music", "unknown sound \"" + wave.music + "\""});
        // The trailing false makes this a warning rather than an error.
        if (wave.MinPowerups > wave.MaxPowerups)
            out.push_back({where, wp + ".MaxPowerups", "below MinPowerups", false});
        for (std::size_t g = 0; g < wave.enemyGroups.size(); ++g) {
            const auto& grp = wave.enemyGroups[g];
            const std::string gp = Index(wp, "enemyGroups", g);
            if (grp.EnemiesToSpawn.empty()) out.push_back({where, gp + ".EnemiesToSpawn", "must not be empty"});
            for (std::size_t e = 0; e < grp.EnemiesToSpawn.size(); ++e)
                CheckName(grp.EnemiesToSpawn[e], false, ctx, where, Index(gp, "EnemiesToSpawn", e), out);
            if (grp.spawnPoints.empty()) out.push_back({where, gp + ".spawnPoints", "must not be empty"});
            // A preset brings its own path, so the group's points and handles only matter, and are
            // only checked, without one.
            if (!grp.PresetReference.empty()) {
                CheckName(grp.PresetReference, true, ctx, where, gp + ".PresetReference", out);
            } else {
                if (grp.bezierPoints.size() < 2)
                    out.push_back({where, gp + ".bezierPoints", "a path needs at least two points"});
                // Three points with two handles are reported; spare handles are accepted.
                if (grp.bezierCurves.size() < grp.bezierPoints.size())
                    out.push_back({where, gp + ".bezierCurves",
                                   "needs a handle for every path point (" + std::to_string(grp.bezierCurves.size()) +
                                       " handles for " + std::to_string(grp.bezierPoints.size()) + " points)"});
            }
            if (!grp.SecondIntro.empty()) CheckName(grp.SecondIntro, true, ctx, where, gp + ".SecondIntro", out);
            // The cast keeps the comparison signed. Against an unsigned size, -1 would turn into a
            // huge number and be reported. With four points, 3 still passes and 4 is past the end.
            if (grp.LoopAtPoint >= static_cast<std::int32_t>(grp.bezierPoints.size()) && grp.PresetReference.empty())
                out.push_back({where, gp + ".LoopAtPoint", "past the last path point"});
        }
    }
}

namespace {

void AddFaults(const std::string& file, const json::Faults& faults, std::vector<Problem>& out) {
    for (const json::Fault& f : faults.List()) out.push_back({file, f.path, f.message, f.IsError()});
}

// Works on the document that is already parsed; `file` only supplies the name for the reports. It
// returns true whatever was found, so the outcome is in `problems`.
template <class T>
bool ReadFile(const std::filesystem::path& file, const json::Json& doc, T& out, std::vector<Problem>& problems) {
    json::Faults faults;
    json::ReadDocument(doc, out, faults);
    AddFaults(file.string(), faults, problems);
    return true;
}

// A campaign level without a power-up entry is an error, while an empty list among the others is
// only a warning. With no ids in `ctx`, the power-up test has nothing to go through.
void CheckLists(const std::string& where, const NumberLists& lists, const CheckContext& ctx,
                std::vector<Problem>& out) {
    for (std::int32_t id : ctx.campaignLevelIds)
        if (!lists.PowerUpAmountList.Has(id))
            out.push_back({where, "PowerUpAmountList.Numbers",
                           "no entry for campaign level id " + std::to_string(id)});
    const std::pair<const char*, const NumberList*> others[] = {
        {"CreditMultiplierList", &lists.CreditMultiplierList},
        {"HPMultiplierList", &lists.HPMultiplierList},
        {"AttacksMultiplierList", &lists.AttacksMultiplierList},
        {"CompletionTimeEasyList", &lists.CompletionTimeEasyList},
        {"CompletionTimeHardList", &lists.CompletionTimeHardList},
        {"CompletionTimeEasyListBoss", &lists.CompletionTimeEasyListBoss},
        {"CompletionTimeHardListBoss", &lists.CompletionTimeHardListBoss}};
    for (auto [name, list] : others)
        if (list->Numbers.empty()) out.push_back({where, std::string(name) + ".Numbers", "empty: the defaults apply", false});
}

} // namespace

// The kind of file is told by its top-level keys, not its name, and the first match in the order
// below wins. A file with none of these keys is checked as a level, so a misspelt "tiers" shows up
// as a complaint about missing waves.
void CheckFile(const std::filesystem::path& file, const CheckContext& ctx, std::vector<Problem>& out) {
    const std::string where = file.string();
    std::string error;
    auto text = engine::Files::ReadWhole(file, &error);
    if (!text) {
        out.push_back({where, "", error});
        return;
    }
    json::Faults faults;
    auto doc = json::Parse(*text, faults);
    if (!doc) {
        AddFaults(where, faults, out);
        return;
    }
    // An array or a bare value has no keys to tell its kind by, and would otherwise end up in the
    // level branch.
    if (!doc->is_object()) {
        out.push_back({where, "", "expected an object"});
        return;
    }
    if (doc->contains("enemyTypes")) {
        SFE_LevelEditorData d;
        ReadFile(file, *doc, d, out);
        std::set<std::string> seen;
        for (const auto* e : d.All()) {
            // insert gives false in `second` when the name is already there, so the first use
            // passes and each repeat is reported.
            if (!seen.insert(e->objName).second) out.push_back({where, "enemyTypes", "\"" + e->objName + "\" is listed twice"});
            if (ctx.templateExists && !ctx.templateExists(e->objInstance))
                out.push_back({where, "enemyTypes", "\"" + e->objName + "\" names no template \"" + e->objInstance + "\""});
        }
    } else if (doc->contains("PowerUpAmountList")) {
        NumberLists lists;
        ReadFile(file, *doc, lists, out);
        CheckLists(where, lists, ctx, out);
    } else if (doc->contains("tiers")) {
        Endless e;
        ReadFile(file, *doc, e, out);
        // The empty test must come first, because front() on an empty list is undefined.
        if (e.tiers.empty() || e.tiers.front().waves.empty())
            out.push_back({where, "tiers", "the endless mode needs a first tier with at least one wave"});
        if (!e.music.empty() && ctx.clipExists && !ctx.clipExists(e.music))
            out.push_back({where, "music", "unknown sound \"" + e.music + "\""});
        for (std::size_t t = 0; t < e.tiers.size(); ++t) {
            // Each tier's waves are wrapped in a temporary level so they go through the same
            // checks as a level file. The prefix makes the paths read like
            // "tiers[1].waves[0].music".
            SFE_LevelEditorLevelInstance asLevel;
            asLevel.waves = e.tiers[t].waves;
            CheckLevel(asLevel, where, ctx, out, "tiers[" + std::to_string(t) + "]");
        }
    } else if (doc->contains("levels")) {
        Campaign c;
        ReadFile(file, *doc, c, out);
        // Keyed by the same pair that Campaign::Find looks up, so id 3 may appear once as a normal
        // level and once as a boss level.
        std::set<std::pair<std::int32_t, bool>> ids;
        std::set<std::string> scenes;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            const auto& l = c.levels[i];
            const std::string p = "levels[" + std::to_string(i) + "]";
            if (!ids.insert({l.id, l.boss}).second) out.push_back({where, p + ".id", "used twice"});
            if (!scenes.insert(l.scene).second) out.push_back({where, p + ".scene", "used twice"});
            if (!l.music.empty() && ctx.clipExists && !ctx.clipExists(l.music))
                out.push_back({where, p + ".music", "unknown sound \"" + l.music + "\""});
            // The definition is looked for in the campaign file's own folder, so a list outside
            // the resources can be checked with its levels beside it. A name that fails IsSafePath
            // gives the same report without looking on disk.
            const auto def = file.parent_path() / l.file;
            if (!engine::Resources::IsSafePath(l.file) || !std::filesystem::exists(def))
                out.push_back({where, p + ".file", "no definition \"" + l.file + "\" beside the campaign list"});
        }
    } else {
        SFE_LevelEditorLevelInstance level;
        ReadFile(file, *doc, level, out);
        CheckLevel(level, where, ctx, out);
    }
}

void CheckShipped(const CheckContext& ctx, std::vector<Problem>& out) {
    const auto folder = engine::Resources::Folder() / kFolder;
    // directory_iterator throws on a folder that doesn't exist, so this is reported and left
    // early.
    if (!std::filesystem::is_directory(folder)) {
        out.push_back({folder.string(), "", "no Levels folder in the resources"});
        return;
    }
    std::vector<std::filesystem::path> files;
    // Only files directly in the folder are taken, not those in subfolders, and the extension must
    // be lower case.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // The order of directory iteration is unspecified; sorting keeps the reports in the same order
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) CheckFile(f, ctx, out);
    // The loop above only sees files that exist, so the absence of a required one has to be looked
    // for by name.
    for (const char* must : {"Enemies.json", "NumberLists.json", "Campaign.json", "Endless.json"})
        if (!std::filesystem::exists(folder / must)) out.push_back({(folder / must).string(), "", "missing"});
}

} // namespace levels
