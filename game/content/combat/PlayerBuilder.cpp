// The player in a level: the ship controller with its hit box and magnet, the revive shield, its hit and
// death effects, and the interface under the ship: hit points, power-up lines and the ego meter.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/SFItemLibrary.h"
#include "game/combat/SFPlayer.h"
#include "game/content/combat/CombatArt.h"
#include "game/content/combat/CombatContent.h"
#include "game/content/combat/ContentKit.h"
#include "game/content/combat/Effects.h"
#include "game/shell/AccessOptions.h"

namespace combat::content {

using namespace engine;
using art::C;

namespace {

ui::Image* Panel(World& w, const char* name, Actor* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color color) {
    Actor* a = ui::CreateElement(w, name, parent);
    a->GetComponent<ui::RectTransform>()->Place(anchor, pos, size);
    auto* img = a->AddComponent<ui::Image>();
    img->color = color;
    img->raycastTarget = false;
    return img;
}

std::shared_ptr<const AnimatorController> HudController() {
    static auto controller = [] {
        auto hold = [](const char* name, const char* path, float a) {
            return ClipBuilder(name, 1).Loop().Curve(path, "Image.alpha", {{0, a}, {1, a}}).Build();
        };
        ControllerBuilder b("PlayerHud");
        b.Bool("SemiPause").Bool("LowHp").Trigger("Damage").Trigger("PowerUpUpgrade").Trigger("EgoUpgrade");
        // slow motion dims the edges
        b.State("Running", hold("clear", "SlowVeil", 0));
        b.State("Slow", ClipBuilder("veil", 0.25f).Curve("SlowVeil", "Image.alpha", {{0, 0}, {0.25f, 0.45f}}).Build());
        b.Transition("Running", "Slow").When("SemiPause").Duration(0.1f);
        b.Transition("Slow", "Running").When("!SemiPause").Duration(0.1f);
        b.Layer("Low");
        b.State("Fine", hold("fine", "Bar/Warn", 0));
        b.State("Warning", ClipBuilder("warn", 0.7f)
                               .Loop()
                               .Curve("Bar/Warn", "Image.alpha", {{0, 0.1f}, {0.35f, 0.9f}, {0.7f, 0.1f}}, Interp::Smooth)
                               .Build());
        b.Transition("Fine", "Warning").When("LowHp");
        b.Transition("Warning", "Fine").When("!LowHp");
        b.Layer("Hit");
        b.State("Calm", hold("calm", "HitFlash", 0));
        b.State("Flash", ClipBuilder("flash", 0.35f).Curve("HitFlash", "Image.alpha", {{0, 0.45f}, {0.35f, 0}}).Build());
        b.Transition("Calm", "Flash").When("Damage");
        b.AnyTransition("Flash", true).When("Damage");
        b.Transition("Flash", "Calm").ExitTime(1);
        b.Layer("Power");
        b.State("Idle", hold("idle", "Lines/Glow", 0));
        b.State("Up", ClipBuilder("up", 0.5f).Curve("Lines/Glow", "Image.alpha", {{0, 0.9f}, {0.5f, 0}}).Build());
        b.Transition("Idle", "Up").When("PowerUpUpgrade");
        b.Transition("Up", "Idle").ExitTime(1);
        b.Layer("Ego");
        b.State("Still", hold("still", "Ego/Burst", 0));
        b.State("Burst", ClipBuilder("burst", 0.6f).Curve("Ego/Burst", "Image.alpha", {{0, 1}, {0.6f, 0}}).Build());
        b.Transition("Still", "Burst").When("EgoUpgrade");
        b.Transition("Burst", "Still").ExitTime(1);
        return b.Build();
    }();
    return controller;
}

void BuildHud(World& w, Actor* player, SFPlayer& p) {
    // above every field sprite (shots are 70), under the level interface's pause and end screens (100)
    ui::Canvas* canvas = ui::CreateCanvas(w, "PlayerHud", Camera::Main(w), 90);
    Actor* root = &canvas->GetActor();
    root->GetTransform().SetParent(&player->GetTransform(), false);
    p.Canv = canvas;
    // whole-screen overlays for slow motion and hits
    for (const char* name : {"SlowVeil", "HitFlash"}) {
        Actor* a = ui::CreateElement(w, name, root);
        a->GetComponent<ui::RectTransform>()->Stretch();
        auto* img = a->AddComponent<ui::Image>();
        img->raycastTarget = false;
        img->color = name[0] == 'S' ? C(0x0A1440, 0) : C(0xFF2A2A, 0);
        img->gradient = true;
        img->color2 = name[0] == 'S' ? C(0x2A3A90, 0) : C(0x800000, 0);
        if (name[0] == 'H') a->AddComponent<FlashDimmer>();
    }
    // hit points: a bevelled frame with the 512-wide bar inside
    ui::Image* frame = Panel(w, "Bar", root, {0.5f, 0}, {0, 70}, {548, 44}, C(0x060B1F, 0.85f));
    frame->bevel = 10;
    frame->outlineWidth = 3;
    frame->outlineColor = C(0x4A6BB0);
    Actor* barRoot = &frame->GetActor();
    ui::Image* bar = Panel(w, "HP", barRoot, {0.5f, 0.5f}, {0, 0}, {512, 22}, C(0x3AF0A0));
    bar->gradient = true;
    bar->color2 = C(0x0E8A60);
    bar->bevel = 5;
    p.HPBar = bar;
    ui::Image* warn = Panel(w, "Warn", barRoot, {0.5f, 0.5f}, {0, 0}, {548, 44}, C(0xFF2A4A, 0));
    warn->bevel = 10;
    warn->additive = true;
    warn->GetActor().AddComponent<FlashDimmer>(); // the low-health pulse is softened with the flashes
    // power-up lines: one per level the ship allows, lit up to the weapon's level
    Actor* lines = ui::CreateElement(w, "Lines", root);
    lines->GetComponent<ui::RectTransform>()->Place({0.5f, 0}, {0, 112}, {548, 24});
    Panel(w, "Glow", lines, {0.5f, 0.5f}, {0, 0}, {560, 30}, C(0x7CFFB0, 0))->additive = true;
    Actor* row = ui::CreateElement(w, "Row", lines);
    row->GetComponent<ui::RectTransform>()->Stretch();
    auto* group = row->AddComponent<ui::LayoutGroup>();
    group->axis = ui::LayoutGroup::Axis::Horizontal;
    group->spacing = 6;
    group->childAlignment = ui::LayoutGroup::Align::Center;
    group->controlChildHeight = true;
    group->expandChildren = true;
    p.PowerUpLimitParent = row;
    // as lasting as the player's template, which is built once and used again by every later level
    Actor* prefab = w.CreateTemplate("PowerUpLine");
    prefab->AddComponent<ui::RectTransform>()->sizeDelta = {20, 14};
    prefab->AddComponent<ui::LayoutElement>()->flexibleWidth = 1;
    auto* lineImg = prefab->AddComponent<ui::Image>();
    lineImg->color = C(0x233A5A);
    lineImg->bevel = 3;
    lineImg->raycastTarget = false;
    p.PowerUpLinePrefab = prefab;
    p.PowerUpActiveColor = C(0x7CFFB0);
    // the ego meter: a ring that fills, five tints for its levels
    Actor* ego = ui::CreateElement(w, "Ego", root);
    ego->GetComponent<ui::RectTransform>()->Place({1, 0}, {-110, 110}, {130, 130});
    ego->SetActive(false);
    p.EgoMeterParent = ego;
    Panel(w, "Back", ego, {0.5f, 0.5f}, {0, 0}, {130, 130}, C(0x060B1F, 0.8f))->sprite = art::SoftGlow(0x101A3A);
    ui::Image* fill = Panel(w, "Fill", ego, {0.5f, 0.5f}, {0, 0}, {120, 120}, C(0xFFC857));
    fill->sprite = art::RingShape(0xFFFFFF, 0.14f);
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Radial360;
    fill->fillOrigin = 2;
    p.EgoMeter = fill;
    ui::Image* icon = Panel(w, "Icon", ego, {0.5f, 0.5f}, {0, 0}, {60, 60}, C(0x9FB4D8));
    icon->sprite = art::Sparkle();
    p.EgoIcon = icon;
    p.EgoIcons = {C(0x9FB4D8), C(0x5FE6FF), C(0x7CFFB0), C(0xFFC857), C(0xFF5AA8)};
    ui::Image* burst = Panel(w, "Burst", ego, {0.5f, 0.5f}, {0, 0}, {190, 190}, C(0xFFF0C0, 0));
    burst->sprite = art::SoftGlow(0xFFFFFF);
    burst->additive = true;

    // endless mode: a marker per wave of the tier, the last one a checkpoint, and the arrow at the current wave
    Actor* endless = ui::CreateElement(w, "Endless", root);
    endless->GetComponent<ui::RectTransform>()->Place({0.5f, 1}, {0, -150}, {820, 70});
    endless->SetActive(false);
    p.InfiniteUI = endless;
    auto marker = [&](const char* name, ShapeRef shape, Color c, float size) {
        ui::Image* img = Panel(w, name, endless, {0, 0.5f}, {0, 8}, {size, size}, c);
        img->sprite = std::move(shape);
        return &img->GetActor();
    };
    Actor* first = marker("FirstWave", art::PowerUp(), C(0x7CFFB0), 50);
    first->GetComponent<ui::RectTransform>()->anchoredPosition.x = 40;
    p.FirstInfiniteWave = first;
    p.InfiniteWave = marker("Wave", art::Sparkle(), C(0x9FB4D8), 44);
    p.InfiniteWaveCheckpoint = marker("Checkpoint", art::PowerUpMax(), C(0xFFC857), 56);
    Actor* arrow = marker("Arrow", art::RingShape(0x5FE6FF, 0.12f), C(0x5FE6FF), 64);
    p.InfinitePlayerArrow = arrow;

    auto* anim = root->AddComponent<Animator>();
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    anim->SetController(HudController());
    p.UiAnim = anim;
}

} // namespace

Actor* PlayerTemplate(World& w) {
    Effects& fx = Effects::Of(w);
    Actor* a = w.CreateTemplate("Player");
    a->SetTag("Player");
    auto* p = a->AddComponent<SFPlayer>();
    p->ItemLibrary = w.FindFirst<SFItemLibrary>(true);
    p->SmallExplosion = fx.SmallExplosion;
    p->Explosion = fx.PlayerExplosion;
    p->HitColor = C(0xFF5A3A);

    Actor* hit = w.CreateActor("Hitbox", &a->GetTransform());
    hit->SetLayer(kPlayerLayer);
    hit->AddComponent<CircleCollider2D>()->SetRadius(0.42f);
    hit->AddComponent<SFPlayerHitbox>();

    Actor* magnet = w.CreateActor("Magnet", &a->GetTransform());
    magnet->SetLayer(kMagnetLayer);
    auto* m = magnet->AddComponent<CircleCollider2D>();
    m->SetTrigger(true);
    m->SetRadius(3);
    p->MagnetCollider = m;

    Actor* shield = w.CreateActor("ReviveShield", &a->GetTransform());
    kit::Sprite(w, shield, "Bubble", art::Shield(), 1, 20);
    kit::PulseAnimation(shield, 0.6f, 0.94f, 1.06f);
    shield->SetActive(false);
    p->ReviveShieldGo = shield;

    BuildHud(w, a, *p);
    return a;
}

Actor* SpawnPlayer(World& w, Vec3 at) {
    static Ref<Actor> tpl;
    if (!tpl.Get()) tpl = PlayerTemplate(w);
    return w.Instantiate(*tpl.Get(), at);
}

} // namespace combat::content
