/*
 * Turns JSON descriptions into background templates and moves what they show. BackgroundLibrary
 * loads a description by name, lays a level's look over it when asked, and builds it through
 * Reader, which replaces a wrong member with a default and notes the problem. Descriptions, built
 * backgrounds and failures are cached, and a look that cannot be used gives way to the area's
 * plain background. Build also records the area and music, so they are known only after a build.
 * At run time TierBackdrop changes the camera's background with the tier, while SceneryDrift and
 * SceneryScroll move the spawned scenery each frame.
 */
#include "game/content/scenery/Backgrounds.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/render/Drawables.h"
#include "game/content/scenery/LevelRig.h"
#include "game/content/scenery/SceneryArt.h"

using namespace engine;
using nlohmann::json;

namespace scenery {

namespace {

// Reads a description member by member; a wrong member is reported with its path and takes its default.
struct Reader {
    // Readers made by At and Index share this list, so problems found at any depth end up together
    // in Build, whose list has to outlive them.
    std::vector<std::string>& problems;
    std::string path;

    // Members are joined with a dot and indices are not, so the third object's scale is reported
    // as objects[2].scale.
    Reader At(std::string_view member) const {
        return {problems, path.empty() ? std::string(member) : path + "." + std::string(member)};
    }
    Reader Index(std::size_t i) const { return {problems, path + "[" + std::to_string(i) + "]"}; }
    void Problem(const std::string& what) const { problems.push_back(path + ": " + what); }

    // A missing member takes the default silently; only one that is present in the wrong form is
    // reported, and the other single-value readers do the same. On a value that is not an object,
    // find gives end(), so a list entry that is a bare number reads as a description with nothing
    // in it.
    Color ColorOf(const json& j, std::string_view key, Color def) const {
        auto it = j.find(key);
        if (it == j.end()) return def;
        if (it->is_string())
            if (auto c = Color::FromHex(it->get<std::string>())) return *c;
        At(key).Problem("expected a colour such as \"#3A8CFF\"");
        return def;
    }
    float Number(const json& j, std::string_view key, float def) const {
        auto it = j.find(key);
        if (it == j.end()) return def;
        if (it->is_number()) return it->get<float>();
        At(key).Problem("expected a number");
        return def;
    }
    int Int(const json& j, std::string_view key, int def) const {
        auto it = j.find(key);
        if (it == j.end()) return def;
        // The parser keeps 3.0 as a floating-point number, so it is refused here although its
        // value is whole.
        if (it->is_number_integer()) return it->get<int>();
        At(key).Problem("expected a whole number");
        return def;
    }
    std::string Text(const json& j, std::string_view key, std::string def) const {
        auto it = j.find(key);
        if (it == j.end()) return def;
        if (it->is_string()) return it->get<std::string>();
        At(key).Problem("expected a text");
        return def;
    }
    Vec2 Pair(const json& j, std::string_view key, Vec2 def) const {
        auto it = j.find(key);
        if (it == j.end()) return def;
        // The size is tested first because indexing a const array past its end is not checked by
        // the library.
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
            return {(*it)[0].get<float>(), (*it)[1].get<float>()};
        At(key).Problem("expected two numbers");
        return def;
    }
    // A bad entry is reported and left out, not replaced, so the result can be shorter than the
    // list in the file, or empty.
    std::vector<Color> Colors(const json& j, std::string_view key) const {
        std::vector<Color> out;
        auto it = j.find(key);
        if (it == j.end()) return out;
        if (!it->is_array()) {
            At(key).Problem("expected a list of colours");
            return out;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            if (c.is_string())
                if (auto col = Color::FromHex(c.get<std::string>())) {
                    out.push_back(*col);
                    continue;
                }
            At(key).Index(i).Problem("expected a colour");
        }
        return out;
    }
    // Null stands for both a missing and a wrong member, so callers need one test. The pointer
    // leads into j and is good only while that description lives.
    const json* Object(const json& j, std::string_view key) const {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (it->is_object()) return &*it;
        At(key).Problem("expected an object");
        return nullptr;
    }
};

constexpr float kLayerWidth = rig::kBackgroundWidth;

// A layer tile: clouds under stars.
ShapeRef LayerTile(const std::string& name, const Reader& r, const json& j, float tileHeight) {
    const float aspect = kLayerWidth / tileHeight;
    const std::uint32_t seed = static_cast<std::uint32_t>(r.Int(j, "seed", 1));
    ShapeRef clouds;
    const int cloudCount = r.Int(j, "clouds", 0);
    if (cloudCount > 0) {
        const Vec2 radius = r.Pair(j, "cloudRadius", {0.12f, 0.3f});
        // The clouds get a seed worked out from the layer's own, 2 giving 2 * 7 + 3 = 17, so that
        // clouds and stars do not start from the same number.
        clouds = art::NebulaTile((name + "Clouds").c_str(),
                                 art::RandomClouds(seed * 7 + 3, cloudCount, r.Colors(j, "cloudColors"),
                                                   radius.x, radius.y, r.Number(j, "cloudAlpha", 0.2f)),
                                 aspect);
    }
    const int stars = r.Int(j, "stars", 0);
    // Without stars the clouds are the whole tile, and without either the result is an empty
    // ShapeRef. Otherwise the clouds, which may be empty, go into the star tile.
    if (stars <= 0) return clouds;
    return art::StarTile(name.c_str(), seed, stars, r.Number(j, "starSize", 0.004f), aspect,
                         r.ColorOf(j, "starTint", Color::White()), clouds);
}

// Seed and colours are read before the kind is tested, so their mistakes are reported even when
// the kind is unknown. A missing kind reads as an empty text and is reported as unknown too; the
// caller skips the null.
ShapeRef ElementShape(const Reader& r, const json& e) {
    const std::string kind = r.Text(e, "kind", "");
    const auto seed = static_cast<std::uint32_t>(r.Int(e, "seed", 1));
    const Color a = r.ColorOf(e, "color", Color::Rgb(0x556080));
    const Color b = r.ColorOf(e, "light", Color::Rgb(0xA0B0D0));
    if (kind == "rock") return art::Rock(seed, a, b);
    if (kind == "shard") return art::Shard(seed, a);
    if (kind == "plate") return art::Plate(seed, a, b);
    if (kind == "girder") return art::Girder(a);
    if (kind == "comet") return art::Comet(a, b);
    r.At("kind").Problem("unknown decoration kind \"" + kind + "\" (rock, shard, plate, girder, comet)");
    return nullptr;
}

// Each default is the value k already holds, so a preset made by ObjectShape survives unless the
// description overrides it: a moon without "craters" keeps 7, and one with "craters": 3 gets 3.
art::PlanetLook PlanetOf(const Reader& r, const json& o, art::PlanetLook k) {
    k.body = r.ColorOf(o, "body", k.body);
    k.light = r.ColorOf(o, "light", k.light);
    k.ring = r.ColorOf(o, "ring", k.ring);
    k.ringTilt = r.Number(o, "ringTilt", k.ringTilt);
    k.bands = r.Int(o, "bands", k.bands);
    k.craters = r.Int(o, "craters", k.craters);
    k.clouds = r.Int(o, "clouds", k.clouds);
    k.cracks = r.Int(o, "cracks", k.cracks);
    // The description's names part from the field names here: "crackColor" sets glowColor, while
    // "halo" further down sets glow.
    k.glowColor = r.ColorOf(o, "crackColor", k.glowColor);
    k.cities = r.Int(o, "cities", k.cities);
    k.cityColor = r.ColorOf(o, "cityColor", k.cityColor);
    k.citySize = r.Number(o, "citySize", k.citySize);
    k.night = r.Number(o, "night", k.night);
    k.glow = r.Number(o, "halo", k.glow);
    k.seed = static_cast<std::uint32_t>(r.Int(o, "seed", int(k.seed)));
    return k;
}

art::FieldLook FieldOf(const Reader& r, const json& o, bool wreckage) {
    art::FieldLook k;
    k.wreckage = wreckage;
    k.seed = static_cast<std::uint32_t>(r.Int(o, "seed", 1));
    // The count is held to 1 to 200, so 0 becomes 1 and 5000 becomes 200, which bounds the work of
    // drawing a field.
    k.count = std::clamp(r.Int(o, "count", k.count), 1, 200);
    k.length = r.Number(o, "length", k.length);
    k.width = r.Number(o, "width", k.width);
    k.curve = r.Number(o, "curve", k.curve);
    k.dark = r.ColorOf(o, "body", k.dark);
    k.light = r.ColorOf(o, "light", k.light);
    k.dust = r.ColorOf(o, "dust", k.dust);
    return k;
}

ShapeRef ObjectShape(const Reader& r, const json& o) {
    const std::string kind = r.Text(o, "kind", "");
    const Color body = r.ColorOf(o, "body", Color::Rgb(0x3B2A8C));
    const Color light = r.ColorOf(o, "light", Color::Rgb(0xC9B8FF));
    const Color trim = r.ColorOf(o, "trim", Color::Rgb(0x7FD9FF));
    const auto seed = static_cast<std::uint32_t>(r.Int(o, "seed", 1));
    if (kind == "planet") return art::Planet(PlanetOf(r, o, {}));
    if (kind == "ringedPlanet") {
        art::PlanetLook k;
        k.bands = 6;
        // The ring's colour is thus "ring" if given, since PlanetOf reads it afterwards, otherwise
        // "light", otherwise the look's own light colour.
        k.ring = r.ColorOf(o, "light", k.light);
        k.seed = 11;
        return art::Planet(PlanetOf(r, o, k));
    }
    if (kind == "moon") {
        art::PlanetLook k;
        k.craters = 7;
        k.night = 0.6f;
        k.glow = 0.18f;
        k.seed = 5;
        return art::Planet(PlanetOf(r, o, k));
    }
    if (kind == "station") return art::Station(body, trim, light);
    if (kind == "wreck") return art::Wreck(seed, body, trim);
    if (kind == "sun") return art::Star(body, light);
    if (kind == "belt") return art::Field(FieldOf(r, o, false));
    if (kind == "wreckField") return art::Field(FieldOf(r, o, true));
    if (kind == "band")
        return art::NebulaBand(seed, body, light, r.Number(o, "length", 4), r.Number(o, "width", 0.6f));
    if (kind == "greatComet") return art::GreatComet(body, light);
    if (kind == "gate") return art::Gate(body, trim, light);
    if (kind == "blackHole") return art::BlackHole(body, light);
    if (kind == "shipyard") return art::Shipyard(seed, body, trim, light);
    r.At("kind").Problem("unknown object kind \"" + kind +
                         "\" (planet, ringedPlanet, moon, station, wreck, sun, belt, wreckField, band, greatComet, "
                         "gate, blackHole, shipyard)");
    return nullptr;
}

} // namespace

// Null comes back only when d is not an object; any other problem is collected, logged as a
// warning at the end and built around. `error` may be null, as Fallback passes it.
SFBackground* BackgroundLibrary::Build(const std::string& name, const json& d, std::string* error) {
    if (!d.is_object()) {
        if (error) *error = "the description is not a JSON object";
        return nullptr;
    }
    std::vector<std::string> problems;
    const Reader r{problems, ""};

    Actor* holder = world_.CreateTemplate("Background_" + name);
    auto* bg = holder->AddComponent<SFBackground>();
    if (const json* sky = r.Object(d, "sky")) {
        // The defaults are the values the new component came with, so a sky that gives only "top"
        // keeps the component's own bottom colour.
        bg->SkyBox.Top = r.At("sky").ColorOf(*sky, "top", bg->SkyBox.Top);
        bg->SkyBox.Bottom = r.At("sky").ColorOf(*sky, "bottom", bg->SkyBox.Bottom);
    }
    bg->AmbientColor = r.ColorOf(d, "ambient", Color::White());
    if (const json* refl = r.Object(d, "reflection")) {
        const Reader rr = r.At("reflection");
        // The strength is carried in the alpha of the reflection colour, replacing whatever alpha
        // the colour had.
        bg->ReflectionMap =
            rr.ColorOf(*refl, "color", bg->ReflectionMap).WithAlpha(rr.Number(*refl, "strength", 0.35f));
        bg->ReflectionAt = rr.Pair(*refl, "at", bg->ReflectionAt);
    }
    if (const json* main = r.Object(d, "mainLayer")) {
        const Reader rr = r.At("mainLayer");
        const float h = rr.Number(*main, "tileHeight", 40);
        // The one height sets both the tile's size and, inside LayerTile, the aspect it is drawn
        // for; with two different heights the stars would come out stretched.
        bg->MainTileSize = {kLayerWidth, h};
        bg->MainLayer = LayerTile(name + "Main", rr, *main, h);
    }
    if (const json* second = r.Object(d, "secondLayer")) {
        const Reader rr = r.At("secondLayer");
        const float h = rr.Number(*second, "tileHeight", 28);
        bg->SecondTileSize = {kLayerWidth, h};
        bg->SecondLayer = LayerTile(name + "Second", rr, *second, h);
    }
    if (auto it = d.find("elements"); it != d.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i)
            if (ShapeRef s = ElementShape(r.At("elements").Index(i), (*it)[i]))
                bg->Elements.push_back(std::move(s));
    }
    // This is a warning, not a failure: the background is still returned, with an empty list.
    if (bg->Elements.empty()) problems.push_back("elements: at least one decoration is needed");

    // the scenery spawned with the background: slow nebula layers and the big objects
    Actor* spawn = world_.CreateTemplate("Scenery_" + name);
    if (auto it = d.find("nebulaLayers"); it != d.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& n = (*it)[i];
            const Reader rr = r.At("nebulaLayers").Index(i);
            const float h = rr.Number(n, "tileHeight", 60);
            Actor* a = world_.CreateActor("Nebula" + std::to_string(i), &spawn->GetTransform());
            a->GetTransform().SetLocalPosition({0, rig::kViewCentreY, rr.Number(n, "depth", 85)});
            auto* layer = a->AddComponent<ScrollingLayer>();
            layer->tile = LayerTile(name + "Nebula" + std::to_string(i), rr, n, h);
            // The tile size is the piece that repeats and the area size is what it has to cover,
            // so a lower tile repeats more often up the same height.
            layer->tileSize = {kLayerWidth, h};
            layer->areaSize = {kLayerWidth, rig::kBackgroundHeight};
            layer->sortingOrder = rr.Int(n, "order", rig::kOrderDeepNebula);
            layer->lit = false;
            // Any text other than "additive", misspellings included, leaves the layer's own blend
            // mode in place and is not reported.
            if (rr.Text(n, "blend", "alpha") == "additive") layer->blend = BlendMode::Additive;
            a->AddComponent<SceneryScroll>()->Speed = rr.Number(n, "speed", 0.25f);
        }
    }
    if (auto it = d.find("objects"); it != d.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& o = (*it)[i];
            const Reader rr = r.At("objects").Index(i);
            ShapeRef s = ObjectShape(rr, o);
            // ObjectShape has already reported the unknown kind, so the entry is dropped before an
            // actor is made for it.
            if (!s) continue;
            Actor* a = world_.CreateActor(rr.Text(o, "kind", "Object"), &spawn->GetTransform());
            const Vec2 at = rr.Pair(o, "position", {0, 30});
            a->GetTransform().SetLocalPosition({at.x, at.y, rr.Number(o, "depth", 70)});
            const float scale = rr.Number(o, "scale", 4);
            a->GetTransform().SetLocalScale({scale, scale, 1});
            a->GetTransform().SetLocalEulerAngles({0, 0, rr.Number(o, "angle", 0)});
            auto* sr = a->AddComponent<ShapeRenderer>();
            sr->shape = std::move(s);
            sr->sortingOrder = rr.Int(o, "order", rig::kOrderScenery);
            sr->lit = false;
            // scenery sits back: a little dimmer than anything that plays
            const float dim = rr.Number(o, "brightness", 0.72f);
            // The shape's colours are multiplied by this grey, so a "brightness" of 1 leaves them
            // as drawn.
            sr->color = Color(dim, dim, dim, 1);
            auto* drift = a->AddComponent<SceneryDrift>();
            drift->Speed = rr.Number(o, "speed", 0.12f);
            drift->Spin = rr.Number(o, "spin", 0);
        }
    }
    // The template is set even when no layer or object was added to it; it then has no children.
    bg->ObjectsToSpawn = spawn;

    BackgroundInfo info;
    info.name = name;
    info.area = r.Int(d, "area", 0);
    info.music = r.Text(d, "music", "Theme");
    // The key is the name given to Build. A look is recorded under its own key, such as
    // Azure/Level3, and does not overwrite the entry of its area.
    info_[name] = info;
    for (const auto& p : problems)
        log::Warn("Backgrounds/", name, ": ", p);
    return bg;
}

// The returned pointer leads into the cached copy, which descriptions_ keeps alive. Only successes
// are cached, so a failed name is looked up again on the next call. `error` is written without a
// test and must not be null.
const json* BackgroundLibrary::Description(std::string_view name, std::string* error) {
    if (auto it = descriptions_.find(name); it != descriptions_.end()) return it->second.get();
    const std::string key(name);
    std::shared_ptr<const json> d;
    // A name that IsSafePath refuses is never joined to the folder or looked up.
    if (!Resources::IsSafePath(key))
        *error = "not a background name";
    else if (auto j = Resources::LoadJson(std::string(kFolder) + "/" + key))
        d = std::make_shared<const json>(std::move(*j));
    else
        *error = "no such file";
    if (!d) return nullptr;
    descriptions_[key] = d;
    return d.get();
}

// `key` names the result in the caches, `file` the description it comes from, and `look`, if not
// null, the changes to lay over that description.
SFBackground* BackgroundLibrary::BuildOnce(const std::string& key, std::string_view file, const json* look) {
    // The cache holds handles, so a background that no longer exists gives null here and is built
    // again.
    if (auto it = built_.find(key); it != built_.end())
        if (SFBackground* bg = it->second.Get()) return bg;
    // A key that failed is not tried again, which also keeps the error below from being logged at
    // each request.
    if (failed_.count(key)) return nullptr;
    std::string error;
    SFBackground* bg = nullptr;
    if (const json* d = Description(file, &error)) {
        if (look && d->is_object()) {
            // The patch goes onto a copy, because the cached description is shared by the plain
            // background and its other looks.
            json merged = *d;
            merged.erase(kLevelLooks);
            merged.erase(kBossLooks);
            // A merge patch joins objects member by member but replaces lists whole: a look with
            // only a sky "top" keeps the area's "bottom", while one with "objects" loses all of
            // the area's objects. A null member removes the area's value.
            merged.merge_patch(*look);
            bg = Build(key, merged, &error);
        } else {
            bg = Build(key, *d, &error);
        }
    }
    if (!bg) {
        log::Error("background ", key, " cannot be used (", error, "); the default background is shown");
        failed_[key] = true;
        return nullptr;
    }
    built_[key] = bg;
    return bg;
}

SFBackground* BackgroundLibrary::Get(std::string_view name) {
    return BuildOnce(std::string(name), name, nullptr);
}

// Zero covers an unusable description, no list of looks and a member that is not a list, so
// ForLevel needs a single test for all of them.
int BackgroundLibrary::LookCount(std::string_view name, bool boss) {
    std::string error;
    const json* d = Description(name, &error);
    if (!d || !d->is_object()) return 0;
    auto it = d->find(boss ? kBossLooks : kLevelLooks);
    if (it == d->end()) return 0;
    if (!it->is_array()) {
        log::Warn("Backgrounds/", name, ": ", boss ? kBossLooks : kLevelLooks, ": expected a list of looks");
        return 0;
    }
    return int(it->size());
}

SFBackground* BackgroundLibrary::ForLevel(std::string_view name, int id, bool boss) {
    const int n = LookCount(name, boss);
    if (n <= 0 || id < 0) return Get(name);
    // Ids beyond the last look start again: with 3 looks, id 5 gives index 2 and the key ends in
    // 3. The key uses the index and not the id, so ids 2 and 5 share one built background.
    const int i = id % n;
    std::string error;
    // Description is dereferenced without a test because a count above 0 shows that it loaded, is
    // cached and holds this list.
    const json& look = (*Description(name, &error))[boss ? kBossLooks : kLevelLooks][std::size_t(i)];
    if (!look.is_object()) {
        log::Warn("Backgrounds/", name, ": ", boss ? kBossLooks : kLevelLooks, "[", i, "]: expected an object");
        return Get(name);
    }
    const std::string key = std::string(name) + (boss ? "/Boss" : "/Level") + std::to_string(i + 1);
    if (SFBackground* bg = BuildOnce(key, name, &look)) return bg;
    // This can still be null, when the area's own description is unusable too, so callers have to
    // test the result.
    return Get(name);
}

// The description is written in code, so it needs no file, and as it is an object Build cannot
// refuse it. A later call builds it again only if the template is gone.
SFBackground* BackgroundLibrary::Fallback() {
    if (SFBackground* bg = fallback_.Get()) return bg;
    const json d = {
        {"sky", {{"top", "#0A1238"}, {"bottom", "#02030B"}}},
        {"mainLayer",
         {{"seed", 2},
          {"clouds", 5},
          {"cloudColors", {"#2A3FA8", "#5B2BC8"}},
          {"stars", 80},
          {"starSize", 0.0035}}},
        {"secondLayer", {{"seed", 5}, {"stars", 24}, {"starSize", 0.006}}},
        {"elements", {{{"kind", "rock"}, {"seed", 3}, {"color", "#3A4260"}, {"light", "#8C9AC8"}}}},
    };
    fallback_ = Build("Default", d, nullptr);
    return fallback_.Get();
}

// An exact area wins at once; otherwise the nearest lower one is taken. With areas 1, 3 and 6,
// asking for 5 gives 3, and asking for 0 gives the fallback because nothing lies below it. Each
// background passed on the way is built.
SFBackground* BackgroundLibrary::ForArea(int area) {
    SFBackground* best = nullptr;
    int bestArea = -1;
    for (const std::string& n : Names()) {
        SFBackground* bg = Get(n);
        const BackgroundInfo* i = Info(n);
        if (!bg || !i) continue;
        if (i->area == area) return bg;
        if (i->area < area && i->area > bestArea) {
            best = bg;
            bestArea = i->area;
        }
    }
    return best ? best : Fallback();
}

std::vector<SFBackground*> BackgroundLibrary::ForTiers(int tiers) {
    // area files by area
    std::vector<std::pair<int, std::string>> areas;
    for (const std::string& n : Names())
        if (Get(n))
            if (const BackgroundInfo* i = Info(n)) areas.emplace_back(i->area, n);
    // Pairs sort by area and then by name, so areas with the same number keep a fixed order
    // however the files are listed.
    std::sort(areas.begin(), areas.end());
    std::vector<SFBackground*> out;
    if (areas.empty()) {
        out.assign(std::size_t(std::max(tiers, 0)), Fallback());
        return out;
    }
    const int n = int(areas.size());
    for (int t = 0; t < tiers; ++t) {
        // The round starts at the highest area: with three areas, tiers 0 to 3 take indices 2, 0,
        // 1 and 2.
        const std::string& name = areas[std::size_t((n - 1 + t) % n)].second;
        // a different look each time round the areas
        SFBackground* bg = ForLevel(name, 2 + 3 * t, false);
        out.push_back(bg ? bg : Fallback());
    }
    return out;
}

const BackgroundInfo* BackgroundLibrary::Info(std::string_view name) {
    // Called for its side effect: Build fills info_, so without this an area not yet built would
    // seem to have no info.
    Get(name);
    auto it = info_.find(name);
    return it == info_.end() ? nullptr : &it->second;
}

std::vector<std::string> BackgroundLibrary::Names() const {
    std::vector<std::string> out;
    for (std::string p : Resources::List(kFolder, ".json")) {
        // Get puts the folder in front of the name again, so a path left whole would have the
        // folder twice.
        if (auto slash = p.rfind('/'); slash != std::string::npos) p = p.substr(slash + 1);
        out.push_back(p);
    }
    return out;
}

void TierBackdrop::Update() {
    if (const SFLevel* level = Level.Get()) Show(level->GetCurrentTier());
}

void TierBackdrop::Show(int tier) {
    SFCamera* cam = Camera.Get();
    // Leaving before _shown is set means a missing camera costs nothing: the next Update tries the
    // same tier again.
    if (!cam || Looks.empty()) return;
    // Tiers past the end stay on the last look: with 3 looks, tier 5 shows index 2.
    const int look = std::clamp(tier, 0, int(Looks.size()) - 1);
    if (look == _shown) return;
    // Recording the look keeps LoadBackgrounds from running each frame. It is set before the
    // handle is tested, so if that background is gone the current one stays and is not asked for
    // again until the look changes.
    _shown = look;
    if (SFBackground* bg = Looks[std::size_t(look)].Get()) {
        cam->Background = bg;
        cam->LoadBackgrounds();
    }
}

void SceneryDrift::Update() {
    Transform& t = GetTransform();
    const float dt = float(GetWorld().Time().DeltaTime);
    Vec3 p = t.LocalPosition();
    p.y -= Speed * dt;
    // The object is put at WrapTo outright, whatever distance it had gone past WrapBelow.
    if (p.y < WrapBelow) p.y = WrapTo;
    t.SetLocalPosition(p);
    if (Spin != 0) t.Rotate({0, 0, 1}, Spin * dt);
}

void SceneryScroll::Update() {
    auto* layer = GetComponent<ScrollingLayer>();
    // A layer with no tile height is left still, since the height is the divisor below.
    if (!layer || layer->tileSize.y <= 0) return;
    // Dividing by the tile's height turns a speed in units into a share of the tile: 0.25 on a
    // tile 60 high moves 1/240 of it a second, a full round in 240 seconds.
    _offset += Speed / layer->tileSize.y * float(GetWorld().Time().DeltaTime);
    // A whole tile of offset looks the same as none, so taking 1 off does not show, and it keeps
    // the number small enough to stay precise.
    if (_offset > 1) _offset -= 1;
    layer->SetTextureOffset("_MainTex", {0, _offset});
}

} // namespace scenery
