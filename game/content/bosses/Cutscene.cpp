/*
 * Builds the boss intro as a template actor and supplies the two callbacks that fill it in.
 * BuildCutscene assembles a stage with its own camera, scrolling backdrop, ship holder and name
 * plate, and one animator clip drives them all. RegisterCutsceneHooks hands MakeShip and SetUp to
 * the cutscene and level loader classes, so it must run before either of them calls its hook.
 * SetUp then writes the boss, music and name into a cutscene, and MakeShip puts the active ship
 * and weapon under a given parent. The clip finds its targets by actor path and property name, so
 * renaming a stage actor also means changing the curves.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/SoundBank.h"
#include "engine/render/Camera.h"
#include "engine/render/Particles.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/bosses/SFBoss.h"
#include "game/combat/bosses/SFModularBoss.h"
#include "game/content/bosses/BossKit.h"
#include "game/content/bosses/Bosses.h"
#include "game/content/gallery/Art.h"
#include "game/content/scenery/LevelRig.h"
#include "game/levels/SFE_LevelEditorLoader.h"
#include "game/levels/cutscene/SFCutscene.h"
#include "game/levels/presentation/SFCamera.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/state/SFGameData.h"

using namespace engine;
using namespace engine::ui;
using orlivane::translation::TranslationManager;
using orlivane::translation::TranslationTextHandler;

namespace bosses {

namespace {

// The stage sits far from the play field, so its camera sees only the intro.
constexpr Vec3 kStage{0, 600, 0};
// Both the clip's length and the time of its closing event. The last motion keys sit at 3.9 s, so
// a value below that would cut into the ship's exit.
constexpr float kIntroLength = 4.4f;
constexpr float kShipScale = 2.6f;

// Streams the level's own background past the intro camera, much faster than in play.
class CutsceneBackdrop final : public Component {
public:
    Ref<ScrollingLayer> Far, Near;
    Ref<ShapeRenderer> Sky;
    // The far layer runs at 0.3 of this, 7.2 units per second at the default.
    float Speed = 24; // units per second of the near layer

protected:
    // Looks up the level's camera when the intro starts, not when the template is built. Without a
    // camera or a background it returns before touching anything, so sky and layers keep what they
    // were built with.
    void Start() override {
        World& w = GetWorld();
        SFCamera* rig = w.FindFirst<SFCamera>(true);
        const SFBackground* bg = rig ? rig->Background.Get() : nullptr;
        if (!bg) return;
        if (ShapeRenderer* sky = Sky.Get(); sky && rig->Sky) sky->shape = rig->Sky->shape;
        if (ScrollingLayer* f = Far.Get()) {
            f->tile = bg->MainLayer;
            f->tileSize = bg->MainTileSize;
        }
        if (ScrollingLayer* n = Near.Get()) {
            n->tile = bg->SecondLayer;
            n->tileSize = bg->SecondTileSize;
        }
    }
    // Turns distance travelled into tile counts, since the offset is divided by the tile height.
    // With 48-unit tiles, after 2 s the near layer has moved 48 units, an offset of 1, and the far
    // layer 14.4 units, an offset of 0.3. The height test prevents a division by zero when a layer
    // has no tile size.
    void Update() override {
        const float dt = float(GetWorld().Time().DeltaTime);
        offset_ += dt;
        if (ScrollingLayer* f = Far.Get(); f && f->tileSize.y > 0)
            f->SetTextureOffset("_MainTex", {0, offset_ * Speed * 0.3f / f->tileSize.y});
        if (ScrollingLayer* n = Near.Get(); n && n->tileSize.y > 0)
            n->SetTextureOffset("_MainTex", {0, offset_ * Speed / n->tileSize.y});
    }

private:
    // Elapsed seconds, not distance: Speed is multiplied in on use, so changing Speed midway makes
    // the layers jump.
    float offset_ = 0;
};

// The stage camera is orthographic, so z does not shrink a layer or slow it down; the sense of
// depth comes from the different scroll speeds in CutsceneBackdrop.
ScrollingLayer* StageLayer(World& w, Actor* stage, const char* name, float z, int order) {
    Actor* a = w.CreateActor(name, &stage->GetTransform());
    a->GetTransform().SetLocalPosition({0, 0, z});
    auto* l = a->AddComponent<ScrollingLayer>();
    l->areaSize = {scenery::rig::kBackgroundWidth, scenery::rig::kBackgroundHeight};
    l->sortingOrder = order;
    l->lit = false;
    return l;
}

// Anchors at the middle of the parent, so centre is an offset from there and not from a corner.
Actor* El(World& w, const char* name, Actor* parent, Vec2 centre, Vec2 size) {
    Actor* a = CreateElement(w, name, parent);
    a->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, centre, size);
    return a;
}

// Text stays on one line and shrinks to fit its box, from fontSize down to 16. A long translated
// boss name therefore gets smaller instead of wrapping into the line below.
Text* Label(World& w, const char* name, Actor* parent, Vec2 centre, Vec2 size, int fontSize, Color c,
            const char* font) {
    auto* t = El(w, name, parent, centre, size)->AddComponent<Text>();
    t->font = font;
    t->fontSize = fontSize;
    t->color = c;
    t->hAlign = HAlign::Center;
    t->vAlign = VAlign::Middle;
    t->wrap = false;
    t->bestFit = true;
    t->minSize = 16;
    t->maxSize = fontSize;
    t->outlineWidth = 2;
    t->shadowOffset = {0, -4};
    return t;
}

// The player's ship as the garage shows it: the catalogue ship with its weapon at the mount.
Actor* MakeShip(World& w, Transform& parent) {
    // The empty-list tests here and for the weapons come before the clamp, which needs its lower
    // bound not to exceed its upper one; an empty list would give 0 and -1.
    SFItemLibrary* lib = w.FindFirst<SFItemLibrary>(true);
    Actor* ship = nullptr;
    if (lib && !lib->Ships.empty()) {
        // A saved index outside the catalogue picks the nearest entry: with three ships, 7 becomes
        // 2 and -1 becomes 0.
        const std::size_t si =
            std::size_t(std::clamp<int>(SFGameData::ActiveShip, 0, int(lib->Ships.size()) - 1));
        if (SFPlayerShip* tpl = lib->Ships[si].Get()) ship = w.Instantiate(tpl->GetActor(), &parent, false);
    }
    // With no library, no ships or an empty slot, a bare actor takes the ship's place, so the
    // steps below have something to work on and the caller still gets an actor.
    if (!ship) ship = w.CreateActor("Ship", &parent);
    ship->SetActive(true);
    ship->GetTransform().SetLocalPosition({0, 0, 0});
    ship->GetTransform().SetLocalScale({kShipScale, kShipScale, 1});
    // The weapon hangs on the ship's root unless the ship names a mount of its own.
    Transform* mount = &ship->GetTransform();
    if (auto* rec = ship->GetComponent<SFPlayerShip>(); rec && rec->WeaponParent)
        mount = rec->WeaponParent.Get();
    if (lib && !lib->Weapons.empty()) {
        const std::size_t wi =
            std::size_t(std::clamp<int>(SFGameData::ActiveWeapon, 0, int(lib->Weapons.size()) - 1));
        if (SFWeapon* tpl = lib->Weapons[wi].Get())
            if (Actor* gun = w.Instantiate(tpl->GetActor(), mount, false)) {
                gun->SetActive(true);
                // flat art faces the camera already; only the size follows the garage's display
                gun->GetTransform().SetLocalScale({0.75f, 0.75f, 1});
            }
    }
    std::vector<Renderer*> drawn;
    ship->GetComponentsInChildren<Renderer>(drawn, true);
    if (drawn.empty()) {
        // the catalogue has no art for this ship yet: the hangar's interceptor stands in
        auto* sr = ship->AddComponent<ShapeRenderer>();
        sr->shape = gallery::art::Interceptor();
        sr->sortingOrder = kit::kOrderBoss;
        for (float x : {-0.23f, 0.23f}) {
            Actor* e = w.CreateActor("EngineFlame", &ship->GetTransform());
            e->GetTransform().SetLocalPosition({x, -1.2f, 0});
            e->GetTransform().SetLocalEulerAngles({0, 0, 180});
            auto* ps = e->AddComponent<ParticleSystem>();
            // With lifetimes averaging 0.29 s, this keeps about 26 particles alive in each flame.
            ps->rateOverTime = 90;
            ps->startLifetime = {0.22f, 0.36f};
            ps->startSpeed = {12, 16};
            ps->startSize = {0.7f, 1.0f};
            ps->angle = 6;
            ps->radius = 0.05f;
            ps->sizeOverLifetime = Curve{{0.0f, 1.0f}, {1.0f, 0.15f}};
            ps->colorOverLifetime =
                Gradient({{0, Color::White()}, {0.3f, Color::Rgb(0x7FEFFF)}, {1, Color::Rgb(0x2050FF)}},
                         {{0, 1}, {0.6f, 0.7f}, {1, 0}});
            // One step behind the hull, so the flame comes out from under it, while the glow below
            // is drawn one step in front.
            ps->sortingOrder = kit::kOrderBoss - 1;
            kit::AddGlow(e, Color::Rgb(0x46D8FF), 0.9f, 1.4f, kit::kOrderBoss + 1);
        }
    }
    return ship;
}

// Fills in one cutscene for one boss; an actor without SFCutscene is left untouched.
void SetUp(Actor& cutscene, Component* boss, Component* bossMod, const std::string& bossName,
           const std::string& music) {
    auto* cs = cutscene.GetComponent<SFCutscene>();
    if (!cs) return;
    // Both casts give null for a null pointer or another type, so a caller may pass either kind of
    // boss, and a value from an earlier setup does not linger.
    cs->Boss = dynamic_cast<SFBoss*>(boss);
    cs->BossMod = dynamic_cast<SFModularBoss*>(bossMod);
    // Levels that name no music get the "Boss" track.
    cs->BossMusic = SoundBank::Get(music.empty() ? "Boss" : music);
    if (Text* t = cs->txtName.Get()) {
        const std::string name = bossName.empty() ? std::string("UNKNOWN") : bossName;
        // a proper name without a translation shows as written
        t->SetText(TranslationManager::Instance().GetText(name));
        // Replaces the "boss_name" key given in BuildCutscene, so that the handler and the text
        // set above agree on the name.
        if (auto* h = t->GetActor().GetComponent<TranslationTextHandler>()) h->SetKey(name);
    }
}

} // namespace

// Returns the root of the template. SFCutscene and the Animator both sit on that root, which is
// why the clip reaches the cutscene's fields through an empty path.
Actor* BuildCutscene(World& w) {
    Actor* root = w.CreateTemplate("BossIntro");
    auto* cs = root->AddComponent<SFCutscene>();
    Actor* stage = w.CreateActor("Stage", &root->GetTransform());
    stage->GetTransform().SetLocalPosition(kStage);

    Actor* camA = w.CreateActor("IntroCamera", &stage->GetTransform());
    camA->GetTransform().SetLocalPosition({0, 0, -20});
    auto* cam = camA->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = scenery::rig::kViewHalfHeight;
    cam->useSceneSky = true;
    cam->depth = 5;

    auto* backdrop = stage->AddComponent<CutsceneBackdrop>();
    backdrop->Far = StageLayer(w, stage, "Far", 100, scenery::rig::kOrderMainLayer);
    backdrop->Near = StageLayer(w, stage, "Near", 60, scenery::rig::kOrderSecondLayer);
    Actor* skyA = w.CreateActor("Sky", &stage->GetTransform());
    skyA->GetTransform().SetLocalPosition({0, 0, 120});
    auto* sky = skyA->AddComponent<ShapeRenderer>();
    sky->sortingOrder = scenery::rig::kOrderSky;
    sky->lit = false;
    backdrop->Sky = sky;
    // speed lines rushing past the ship
    Actor* linesA = w.CreateActor("SpeedLines", &stage->GetTransform());
    // The emitter sits above the ship and is turned over so the lines fall. They cover between 55
    // x 0.8 = 44 and 80 x 1.2 = 96 units, so even the shortest run ends at y = -12, past the
    // middle of the stage.
    linesA->GetTransform().SetLocalPosition({0, 32, 10});
    linesA->GetTransform().SetLocalEulerAngles({0, 0, 180});
    auto* lines = linesA->AddComponent<ParticleSystem>();
    lines->rateOverTime = 45;
    lines->shape = ParticleSystem::EmitShape::Cone;
    lines->radius = 15;
    // No spread: the lines stay parallel over the 30-unit width that the radius gives.
    lines->angle = 0;
    lines->startSpeed = {55, 80};
    lines->startLifetime = {0.8f, 1.2f};
    lines->startSize = {0.15f, 0.3f};
    lines->look = ParticleSystem::Look::Spark;
    lines->stretch = 0.12f;
    lines->startColor = Color(0.8f, 0.9f, 1.0f, 0.7f);
    lines->colorOverLifetime =
        Gradient({{0, Color::White()}, {1, Color::Rgb(0x80B0FF)}}, {{0, 0.0f}, {0.2f, 0.8f}, {1, 0.6f}});
    lines->sortingOrder = scenery::rig::kOrderHaze + 10;

    Actor* shipParent = w.CreateActor("ShipParent", &stage->GetTransform());
    cs->ShipParent = &shipParent->GetTransform();
    // A child of the holder, not of the ship model, so the light follows the animated path
    // whichever ship is put in.
    Actor* shipGlow = w.CreateActor("ShipLight", &shipParent->GetTransform());
    kit::AddGlow(shipGlow, Color::Rgb(0x3F8CFF), 9, 0.5f, kit::kOrderBossBack);

    // the name plate
    Canvas* canvas = CreateCanvas(w, "NamePlate", cam, 50, 0.5f);
    // The plate must hang under the stage, because the clip addresses it as
    // "Stage/NamePlate/Plate".
    canvas->GetTransform().SetParent(&stage->GetTransform(), false);
    Actor* plate = El(w, "Plate", &canvas->GetActor(), {0, 330}, {1080, 300});
    auto* group = plate->AddComponent<CanvasGroup>();
    // Hidden from the start; the clip raises the alpha between 0.9 and 1.3 s.
    group->alpha = 0;
    // The band reaches 115 above and below the plate's middle. The warning's box tops out at 72 +
    // 35 = 107 and the subtitle's ends at -78 - 25 = -103, so a taller label or a larger offset
    // soon leaves the band.
    auto* band = El(w, "Band", plate, {0, 0}, {1180, 230})->AddComponent<Image>();
    band->color = Color::Rgb(0x1A0410, 0.82f);
    band->gradient = true;
    band->color2 = Color::Rgb(0x05020A, 0.9f);
    band->outlineWidth = 4;
    band->outlineColor = Color::Rgb(0xFF3C6E, 0.9f);
    band->raycastTarget = false;
    Text* warning = Label(w, "Warning", plate, {0, 72}, {900, 70}, 58, Color::Rgb(0xFF5A6E),
                          "Fonts/NotoSansDisplay-CondensedBlack");
    warning->GetActor().AddComponent<TranslationTextHandler>("boss_warning", std::vector<std::string>{},
                                                             true);
    Text* name = Label(w, "Name", plate, {0, -4}, {1000, 96}, 84, Color::White(),
                       "Fonts/NotoSansDisplay-CondensedBlack");
    name->GetActor().AddComponent<TranslationTextHandler>("boss_name", std::vector<std::string>{}, true);
    // SetUp writes the boss's name through this reference and skips the name when it is not set.
    cs->txtName = name;
    Text* sub = Label(w, "Subtitle", plate, {0, -78}, {900, 50}, 36, Color::Rgb(0xFFC0D0),
                      "Fonts/NotoSansDisplay-CondensedBlack");
    sub->GetActor().AddComponent<TranslationTextHandler>("boss_approaching", std::vector<std::string>{},
                                                         true);

    // the intro: the ship climbs in banking, holds while the plate shows, then rushes ahead
    auto* anim = root->AddComponent<Animator>();
    ControllerBuilder c("BossIntro");
    // The plate unfolds by 1.25 s, holds, and folds away by 3.9 s, just as the ship reaches y =
    // 40. That leaves half a second of empty backdrop before ActivateObjects fires at 4.4 s. The
    // horizontal and vertical curves feed SFCutscene separately from the position keys, so a
    // change to the path needs a matching change there.
    c.State("Intro",
            ClipBuilder("Intro", kIntroLength)
                .Curve("Stage/ShipParent", "Transform.localPosition",
                       {{0, Vec3{-6, -34, 0}},
                        {1.3f, Vec3{1.5f, -10, 0}},
                        {2.2f, Vec3{-1, -8, 0}},
                        {3.0f, Vec3{0.5f, -9, 0}},
                        {3.9f, Vec3{0, 40, 0}}},
                       Interp::Auto)
                .Curve("", "SFCutscene.AnimHorizontal",
                       {{0, 0.0f}, {0.6f, 1.0f}, {1.4f, -0.6f}, {2.2f, -0.8f}, {3.0f, 0.3f}, {3.6f, 0.0f}},
                       Interp::Smooth)
                .Curve("", "SFCutscene.AnimVertical", {{0, 1.0f}, {1.3f, 0.2f}, {3.0f, 0.0f}, {3.4f, 1.0f}},
                       Interp::Smooth)
                .Curve("Stage/NamePlate/Plate", "CanvasGroup.alpha",
                       {{0, 0.0f}, {0.9f, 0.0f}, {1.3f, 1.0f}, {3.4f, 1.0f}, {3.9f, 0.0f}})
                .Curve("Stage/NamePlate/Plate", "Transform.localScale",
                       {{0, Vec3{1.4f, 0.2f, 1}},
                        {0.9f, Vec3{1.4f, 0.2f, 1}},
                        {1.25f, Vec3{1, 1, 1}},
                        {3.5f, Vec3{1, 1, 1}},
                        {3.9f, Vec3{1.1f, 0.1f, 1}}},
                       Interp::Smooth)
                .Event(kIntroLength, "ActivateObjects")
                .Build());
    anim->SetController(c.Build());
    return root;
}

// Sets static members, so one call serves all cutscenes, and calling it again changes nothing.
void RegisterCutsceneHooks() {
    SFCutscene::MakeShipModel = MakeShip;
    SFE_LevelEditorLoader::SetUpCutscene = SetUp;
}

} // namespace bosses
