#include "game/content/gallery/Gallery.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "engine/render/Particles.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "game/content/gallery/Art.h"
#include "game/content/gallery/GalleryDialogs.h"
#include "game/content/gallery/GalleryLayout.h"
#include "game/content/language/LanguagePicker.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/content/style/UiStyle.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/shell/ShellBack.h"
#include "game/shell/TPopUpManager.h"

namespace gallery {

using namespace engine;
using namespace engine::ui;
using orlivane::translation::TranslationFontHandler;
using orlivane::translation::TranslationManager;
using orlivane::translation::TranslationTextHandler;

namespace {

constexpr const char* kBody = "Fonts/NotoSansDisplay-CondensedBlack";
constexpr const char* kDisplay = "Fonts/EN/Audiowide-Regular";
using shapekit::C;
using ui_style::kCyan;
using ui_style::kInk;
using ui_style::kMuted;

// ---------------------------------------------------------------- behaviour

// Background layers scroll at different speeds; the far stars slowest.
class GalleryScroller final : public Component {
public:
    Ref<ScrollingLayer> nebula, farStars, nearStars;
    float speed = 5;
    void Update() override {
        offset_ += speed / 1000.0f * static_cast<float>(GetWorld().Time().DeltaTime);
        if (auto* l = nebula.Get()) l->SetTextureOffset("_MainTex", {0, offset_});
        if (auto* l = farStars.Get()) l->SetTextureOffset("_MainTex", {0, offset_ * 2});
        if (auto* l = nearStars.Get()) l->SetTextureOffset("_MainTex", {0, offset_ * 3});
    }

private:
    float offset_ = 0;
};

// A drone circling the ship, leaving a trail.
class GalleryOrbit final : public Component {
public:
    Vec3 centre{};
    float radius = 2.2f, speed = 1.6f, angle = 0;
    void Update() override {
        angle += speed * static_cast<float>(GetWorld().Time().DeltaTime);
        GetTransform().SetPosition(centre +
                                   Vec3{std::cos(angle) * radius, std::sin(angle) * radius * 0.45f, -0.1f});
        GetTransform().SetLocalEulerAngles({0, 0, angle * kRad2Deg});
    }
};

// The laser flickers and the barrier it hits ripples.
class GalleryBeam final : public Component {
public:
    Ref<LineRenderer> laser, barrier;
    Ref<Glow> impact;
    float barrierY = 5.3f;
    void Update() override {
        t_ += static_cast<float>(GetWorld().Time().DeltaTime);
        if (auto* l = laser.Get()) l->widthMultiplier = 0.16f + 0.04f * std::sin(t_ * 40);
        if (auto* g = impact.Get()) g->intensity = 1.1f + 0.3f * std::sin(t_ * 23);
        if (auto* b = barrier.Get()) {
            const int n = b->PositionCount();
            for (int i = 0; i < n; ++i) {
                const float x = -4.2f + 8.4f * float(i) / float(n - 1);
                const float fall = std::exp(-x * x * 0.35f); // bulges where the laser presses on it
                b->SetPosition(i, {x, barrierY + 0.08f * std::sin(x * 2.5f + t_ * 3) + 0.25f * fall, 0});
            }
        }
    }

private:
    float t_ = 0;
};

// A section's rule starts after its caption, whose width changes with the language.
class GalleryCaptionRule final : public Component {
public:
    Ref<Text> caption;
    Ref<RectTransform> rule;
    float left = 40, right = 1030, gap = 24;
    void Place() {
        auto* t = caption.Get();
        auto* r = rule.Get();
        if (!t || !r) return;
        const float width = std::min(t->PreferredWidth(), 900.0f);
        const float x0 = left + width + gap;
        r->Place({0, 0}, {(x0 + right) / 2, r->anchoredPosition.y}, {std::max(0.0f, right - x0), 3});
    }

protected:
    void Created() override {
        subscription_ =
            TranslationManager::Instance().LanguageChangedEvent.Add([self = Ref<GalleryCaptionRule>(this)] {
                if (auto* c = self.Get()) c->Place();
            });
    }
    void Destroyed() override { TranslationManager::Instance().LanguageChangedEvent.Remove(subscription_); }

private:
    Event<>::Id subscription_ = 0;
};

// Enemy shots drifting down the screen and wrapping, to show how readable they are.
class GalleryDrift final : public Component {
public:
    float speed = 1.2f, top = 5.0f, bottom = 2.2f;
    void Update() override {
        Vec3 p = GetTransform().Position();
        p.y -= speed * static_cast<float>(GetWorld().Time().DeltaTime);
        if (p.y < bottom) p.y += top - bottom; // wrapping keeps the spacing between shots
        GetTransform().SetPosition(p);
    }
};

} // namespace

// The screen's controller: button, toggle, slider and field handlers, sounds and the status line.
class GalleryController final : public Component {
public:
    Ref<Text> status, volumeLabel, energyLabel;
    Ref<TranslationTextHandler> statusText;
    Ref<AudioSource> audio;
    Ref<Image> energy;

    // The campaign: the level list, which opens on the next level to play.
    void Launch() {
        log::Info("gallery: launch");
        Play("Shot");
        GetWorld().LoadScene(kCampaignScene);
    }
    // The gallery stands in for the main menu: back asks whether to quit.
    void Back() {
        if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->ShowOtherGamesPopUp_Exit();
    }
    // The status line keeps its key, so a language change rewrites it in the new language.
    void Say(const char* key, std::vector<std::string> values = {}) {
        if (auto* h = statusText.Get()) h->SetKey(key, std::move(values));
    }
    void OnChangeLanguage() {
        TranslationManager& tm = TranslationManager::Instance();
        const std::string code = tm.CurrentLanguageCode();
        auto native = tm.AvailableLanguagesNative().find(code);
        Say("gallery_status_language",
            {native != tm.AvailableLanguagesNative().end() ? native->second : code});
        Play("Click");
    }
    void Play(const char* clip) {
        if (auto* a = audio.Get()) a->PlayOneShot(SoundBank::Get(clip));
    }
    void Update() override {
        // the energy gauge refills slowly so the radial fill is seen moving
        if (auto* e = energy.Get()) {
            float f = e->fillAmount + 0.04f * static_cast<float>(GetWorld().Time().DeltaTime);
            if (f > 1) f = 0.35f;
            e->SetFillAmount(f);
            if (auto* l = energyLabel.Get())
                l->text = std::to_string(static_cast<int>(std::lround(f * 100))) + "%";
        }
    }

protected:
    void Created() override {
        subscription_ =
            TranslationManager::Instance().LanguageChangedEvent.Add([self = Ref<GalleryController>(this)] {
                if (auto* c = self.Get()) c->OnChangeLanguage();
            });
    }
    void Destroyed() override { TranslationManager::Instance().LanguageChangedEvent.Remove(subscription_); }

private:
    Event<>::Id subscription_ = 0;
};

namespace {

// ---------------------------------------------------------------- builders

struct Builder {
    World& w;
    Actor* canvas;

    Actor* El(const char* name, Vec2 centre, Vec2 size, Actor* parent = nullptr) {
        Actor* a = CreateElement(w, name, parent ? parent : canvas);
        a->GetComponent<RectTransform>()->Place({0, 0}, centre, size);
        return a;
    }
    Image* Panel(const char* name, Vec2 centre, Vec2 size, Color edge = C(0x2FD8FF, 0.55f)) {
        auto* img = El(name, centre, size)->AddComponent<Image>();
        ui_style::PlateLook(*img, C(0x111C40, 0.88f), C(0x070C22, 0.92f), 28, 3, edge);
        return img;
    }
    Text* Label(const char* name, const std::string& text, Vec2 centre, Vec2 size, int fontSize, Color color,
                HAlign h = HAlign::Left, const char* font = kBody, Actor* parent = nullptr) {
        auto* t = El(name, centre, size, parent)->AddComponent<Text>();
        t->text = text;
        t->font = font;
        t->fontSize = fontSize;
        t->color = color;
        t->hAlign = h;
        t->vAlign = VAlign::Middle;
        t->wrap = false;
        return t;
    }
    // A label that shows the text of `key` in the current language, shrinking to fit where a translation is
    // longer than the English.
    Text* Localised(const char* name, const char* key, Vec2 centre, Vec2 size, int fontSize, Color color,
                    HAlign h = HAlign::Left, const char* font = kBody, Actor* parent = nullptr,
                    std::vector<std::string> values = {}) {
        Text* t = Label(name, key, centre, size, fontSize, color, h, font, parent);
        t->GetActor().AddComponent<TranslationTextHandler>(key, std::move(values), true);
        return t;
    }
    Image* Icon(const char* name, ShapeRef sprite, Vec2 centre, float size, Actor* parent = nullptr) {
        auto* img = El(name, centre, {size, size}, parent)->AddComponent<Image>();
        img->sprite = std::move(sprite);
        img->preserveAspect = true;
        img->raycastTarget = false;
        return img;
    }
    // A section: a bevelled panel from `bottom` to `top` with its caption and a rule after it.
    void Section(const char* captionKey, float bottom, float top, bool rule = true) {
        Panel("Section", {540, (bottom + top) / 2}, {1040, top - bottom});
        auto* t = Localised("Caption", captionKey, {40 + 450, top - 34}, {900, 40}, 28, kCyan);
        if (!rule) return;
        auto* r = El("Rule", {540, top - 34}, {100, 3})->AddComponent<Image>();
        r->color = C(0x2FD8FF, 0.3f);
        r->raycastTarget = false;
        auto* follow = t->GetActor().AddComponent<GalleryCaptionRule>();
        follow->caption = t;
        follow->rule = r->GetComponent<RectTransform>();
        follow->Place();
    }
    Button* MakeButton(const char* name, const char* key, Vec2 centre, Vec2 size, bool primary) {
        Actor* a = El(name, centre, size);
        auto* bg = a->AddComponent<Image>();
        ui_style::ButtonFace(*bg, primary);
        auto* b = a->AddComponent<Button>();
        b->targetGraphic = bg;
        b->colors = ui_style::FocusColors();
        auto* t = Localised("Text", key, {size.x / 2, size.y / 2}, size, 58, primary ? kInk : kCyan,
                            HAlign::Center, kBody, a);
        t->GetComponent<RectTransform>()->Stretch(24, 0, 24, 0);
        return b;
    }
    Toggle* MakeToggle(const char* name, const char* key, Vec2 centre, bool on) {
        Actor* a = El(name, centre, {104, 104});
        auto* box = a->AddComponent<Image>();
        box->color = C(0x0B1636);
        box->bevel = 18;
        box->outlineWidth = 4;
        box->outlineColor = kCyan;
        auto* tg = a->AddComponent<Toggle>();
        tg->targetGraphic = box;
        tg->colors = ui_style::FocusColors();
        Actor* fill = El("Fill", {52, 52}, {74, 74}, a);
        auto* f = fill->AddComponent<Image>();
        f->color = kCyan;
        f->bevel = 12;
        f->raycastTarget = false;
        Icon("Check", art::Check(), {37, 37}, 62, fill);
        tg->graphic = f;
        tg->SetIsOn(on, false);
        Localised("Label", key, {centre.x + 170, centre.y}, {200, 60}, 40, Color::White());
        return tg;
    }
    InputField* MakeField(const char* name, const char* placeholderKey, Vec2 centre, bool password) {
        Actor* a = El(name, centre, kFieldSize);
        auto* bg = a->AddComponent<Image>();
        bg->color = C(0x060B1F, 0.95f);
        bg->bevel = 20;
        bg->outlineWidth = 3;
        bg->outlineColor = C(0x4A6BB0);
        auto* f = a->AddComponent<InputField>();
        f->targetGraphic = bg;
        f->colors = ui_style::FocusColors();
        f->caretColor = kCyan;
        Actor* textA =
            El("Text", {kFieldSize.x / 2, kFieldSize.y / 2}, {kFieldSize.x - 50, kFieldSize.y - 20}, a);
        auto* t = textA->AddComponent<Text>();
        t->font = kBody;
        t->fontSize = 42;
        textA->AddComponent<TranslationFontHandler>();
        t->vAlign = VAlign::Middle;
        t->wrap = false;
        Actor* phA = El("Placeholder", {kFieldSize.x / 2, kFieldSize.y / 2},
                        {kFieldSize.x - 50, kFieldSize.y - 20}, a);
        auto* ph = phA->AddComponent<Text>();
        ph->text = placeholderKey;
        ph->font = kBody;
        ph->fontSize = 38;
        phA->AddComponent<TranslationTextHandler>(placeholderKey, std::vector<std::string>{}, true);
        ph->color = C(0x5A6A92);
        ph->vAlign = VAlign::Middle;
        ph->wrap = false;
        f->textComponent = t;
        f->placeholder = ph;
        f->contentType = password ? InputField::ContentType::Password : InputField::ContentType::Standard;
        f->characterLimit = 16;
        return f;
    }
};

void BuildBackground(World& w) {
    Actor* bg = w.CreateActor("Background");
    auto* scroller = bg->AddComponent<GalleryScroller>();
    auto layer = [&](const char* name, ShapeRef tile, Vec2 tileSize, float z, int order) {
        Actor* a = w.CreateActor(name, &bg->GetTransform());
        a->GetTransform().SetPosition({0, 0, z});
        auto* l = a->AddComponent<ScrollingLayer>();
        l->tile = std::move(tile);
        l->tileSize = tileSize;
        l->areaSize = {11, 19.2f};
        l->sortingOrder = order;
        return l;
    };
    scroller->nebula = layer("Nebula", art::NebulaTile(), {14, 16}, 30, -100);
    scroller->farStars = layer("FarStars", art::StarTile(7, 70, 0.0035f), {11, 11}, 20, -90);
    scroller->nearStars = layer("NearStars", art::StarTile(19, 22, 0.006f), {11, 14}, 10, -80);
    // a planet low on the left, half off screen, with its glow
    Actor* planet = w.CreateActor("Planet", &bg->GetTransform());
    planet->GetTransform().SetPosition({-4.4f, 7.6f, 5});
    planet->GetTransform().SetLocalScale({2.3f, 2.3f, 1});
    auto* pr = planet->AddComponent<ShapeRenderer>();
    pr->shape = art::Planet();
    pr->sortingOrder = -70;
    Actor* halo = w.CreateActor("PlanetGlow", &bg->GetTransform());
    halo->GetTransform().SetPosition({-4.4f, 7.6f, 5});
    auto* hg = halo->AddComponent<Glow>();
    hg->color = C(0x6A4CFF);
    hg->range = 3.6f;
    hg->intensity = 0.45f;
    hg->sortingOrder = -75;
}

void BuildShowcase(World& w) {
    const Vec3 shipPos{0, 3.2f, 0};
    Actor* ship = w.CreateActor("Interceptor");
    ship->GetTransform().SetPosition(shipPos);
    ship->GetTransform().SetLocalScale({0.95f, 0.95f, 1});
    auto* sr = ship->AddComponent<ShapeRenderer>();
    sr->shape = art::Interceptor();
    sr->sortingOrder = 10;
    // glow beneath and engine flames
    Actor* aura = w.CreateActor("ShipGlow");
    aura->GetTransform().SetPosition(shipPos + Vec3{0, -0.2f, 0.1f});
    auto* ag = aura->AddComponent<Glow>();
    ag->color = C(0x2F7BFF);
    ag->range = 2.6f;
    ag->intensity = 0.55f;
    ag->sortingOrder = 5;
    for (float x : {-0.23f, 0.23f}) {
        Actor* e = w.CreateActor("EngineFlame", &ship->GetTransform());
        e->GetTransform().SetLocalPosition({x, -1.2f, 0});
        e->GetTransform().SetLocalEulerAngles({0, 0, 180});
        auto* ps = e->AddComponent<ParticleSystem>();
        ps->rateOverTime = 90;
        ps->startLifetime = {0.22f, 0.36f};
        ps->startSpeed = {5, 7.5f};
        ps->startSize = {0.34f, 0.46f};
        ps->angle = 6;
        ps->radius = 0.04f;
        ps->sizeOverLifetime = Curve{{0.0f, 1.0f}, {1.0f, 0.15f}};
        ps->colorOverLifetime = Gradient({{0, C(0xFFFFFF)}, {0.3f, C(0x7FEFFF)}, {1, C(0x2050FF)}},
                                         {{0, 1}, {0.6f, 0.7f}, {1, 0}});
        ps->startColor = C(0xCFF8FF);
        ps->sortingOrder = 9;
        auto* g = e->AddComponent<Glow>();
        g->color = C(0x46D8FF);
        g->range = 0.7f;
        g->intensity = 1.3f;
        g->sortingOrder = 11;
    }
    // laser from the nose into an energy barrier, with sparks where it hits
    auto* beam = ship->AddComponent<GalleryBeam>();
    Actor* laserA = w.CreateActor("Laser");
    auto* laser = laserA->AddComponent<LineRenderer>();
    laser->SetPositions({shipPos + Vec3{0, 1.5f, 0}, {0, 5.55f, 0}});
    laser->startColor = C(0xE8FFFF);
    laser->endColor = C(0x35E0FF, 0.85f);
    laser->blend = BlendMode::Additive;
    laser->sortingOrder = 8;
    Actor* coreA = w.CreateActor("LaserCore");
    auto* core = coreA->AddComponent<LineRenderer>();
    core->SetPositions({shipPos + Vec3{0, 1.5f, 0}, {0, 5.55f, 0}});
    core->widthMultiplier = 0.05f;
    core->startColor = core->endColor = Color::White();
    core->sortingOrder = 9;
    Actor* barrierA = w.CreateActor("Barrier");
    auto* barrier = barrierA->AddComponent<LineRenderer>();
    barrier->SetPositionCount(40);
    barrier->widthMultiplier = 0.07f;
    barrier->widthCurve = Curve{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    barrier->startColor = C(0xFF3D9A, 0.2f);
    barrier->endColor = C(0xFF3D9A, 0.2f);
    barrier->blend = BlendMode::Additive;
    barrier->sortingOrder = 7;
    Actor* barrierB = w.CreateActor("BarrierCore");
    auto* barrierCore = barrierB->AddComponent<LineRenderer>();
    barrierCore->SetPositionCount(40);
    barrierCore->widthMultiplier = 0.03f;
    barrierCore->widthCurve = Curve{{0.0f, 0.0f}, {0.3f, 1.0f}, {0.7f, 1.0f}, {1.0f, 0.0f}};
    barrierCore->startColor = barrierCore->endColor = C(0xFF8CC6);
    barrierCore->sortingOrder = 7;
    beam->laser = laser;
    beam->barrier = barrier;
    Actor* hit = w.CreateActor("Impact");
    hit->GetTransform().SetPosition({0, 5.55f, 0});
    auto* hg = hit->AddComponent<Glow>();
    hg->color = C(0xFF77C8);
    hg->range = 1.1f;
    beam->impact = hg;
    auto* sparks = hit->AddComponent<ParticleSystem>();
    sparks->rateOverTime = 60;
    sparks->startLifetime = {0.2f, 0.45f};
    sparks->startSpeed = {3, 7};
    sparks->startSize = {0.12f, 0.2f};
    sparks->angle = 70;
    sparks->gravity = 6;
    sparks->look = ParticleSystem::Look::Spark;
    sparks->startColor = C(0xFFD0F0);
    sparks->colorOverLifetime = Gradient({{0, C(0xFFFFFF)}, {1, C(0xFF3D9A)}}, {{0, 1}, {1, 0}});
    sparks->sortingOrder = 12;
    // the barrier core follows the same ripple
    class Follow final : public Component {
    public:
        Ref<LineRenderer> from, to;
        void LateUpdate() override {
            if (!from.Get() || !to.Get()) return;
            to->SetPositionCount(from->PositionCount());
            for (int i = 0; i < from->PositionCount(); ++i)
                to->SetPosition(i, from->GetPosition(i));
        }
    };
    auto* follow = barrierB->AddComponent<Follow>();
    follow->from = barrier;
    follow->to = barrierCore;
    // a drone on an orbit with its trail
    Actor* drone = w.CreateActor("Drone");
    auto* orbit = drone->AddComponent<GalleryOrbit>();
    orbit->centre = shipPos;
    auto* dr = drone->AddComponent<ShapeRenderer>();
    dr->shape = art::Drone();
    dr->sortingOrder = 14;
    auto* trail = drone->AddComponent<TrailRenderer>();
    trail->time = 0.6f;
    trail->startWidth = 0.16f;
    trail->endWidth = 0;
    trail->startColor = C(0x9FF6FF, 0.9f);
    trail->endColor = C(0x2050FF, 0);
    trail->blend = BlendMode::Additive;
    trail->sortingOrder = 13;
    // enemy shots drifting by on both sides
    for (int i = 0; i < 6; ++i) {
        Actor* b = w.CreateActor("EnemyShot");
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (3.3f + 0.6f * float(i % 3));
        b->GetTransform().SetPosition({x, 2.0f + 0.5f * float(i), 0});
        auto* br = b->AddComponent<ShapeRenderer>();
        br->shape = art::EnemyBullet();
        br->sortingOrder = 15;
        b->AddComponent<GalleryDrift>()->speed = 0.9f + 0.15f * float(i % 3);
    }
}

void BuildUi(World& w, Camera* cam, GalleryController& ctl) {
    Canvas* canvas = CreateCanvas(w, "Canvas", cam, 100, 0.5f); // above every world sprite
    canvas->planeDistance = 5;
    Builder b{w, &canvas->GetActor()};

    // top bar: currencies and energy
    b.Panel("TopBar", {540, 1862}, {1040, 96}, C(0x2FD8FF, 0.35f))->bevel = 22;
    b.Icon("CoinIcon", art::Coin(), {70, 1862}, 62);
    b.Label("Credits", "12 450", {215, 1862}, {220, 60}, 46, C(0xFFE08A));
    b.Icon("GemIcon", art::Gem(), {390, 1862}, 62);
    b.Label("Tokens", "85", {480, 1862}, {120, 60}, 46, C(0xD9C2FF));
    b.Icon("BoltIcon", art::Bolt(), {640, 1862}, 58);
    auto* energyBack = b.El("EnergyBar", {845, 1862}, {330, 34})->AddComponent<Image>();
    energyBack->color = C(0x0A1430);
    energyBack->outlineWidth = 2;
    energyBack->outlineColor = C(0x2FD06A, 0.6f);
    energyBack->bevel = 8;
    auto* energyFill = b.El("EnergyFill", {845, 1862}, {322, 26})->AddComponent<Image>();
    energyFill->color = C(0x7CFF6B);
    energyFill->gradient = true;
    energyFill->color2 = C(0x1E9E50);
    energyFill->bevel = 6;
    energyFill->type = Image::Type::Filled;
    energyFill->fillAmount = 0.8f;
    b.Label("EnergyValue", "80 / 100", {845, 1862}, {330, 34}, 26, kInk, HAlign::Center);

    // title, on a soft glow
    auto* titleGlow = b.Icon("TitleGlow", art::Halo(), kTitle, 1000);
    titleGlow->GetComponent<RectTransform>()->sizeDelta = {1100, 330};
    titleGlow->preserveAspect = false;
    titleGlow->color = C(0x1E7BFF, 0.45f);
    titleGlow->additive = true;
    auto* title =
        b.Label("Title", "SKYREND", kTitle, {1000, 170}, 150, C(0xE8FBFF), HAlign::Center, kDisplay);
    title->shadowOffset = {0, -6};
    title->shadowColor = C(0x1268D0, 0.85f);
    title->outlineWidth = 2;
    title->outlineColor = C(0x35E0FF, 0.6f);
    // the name is never translated; only English has the display font
    title->GetActor().AddComponent<TranslationFontHandler>();
    b.Localised("Subtitle", "gallery_subtitle", {540, 1628}, {900, 56}, 38, kCyan, HAlign::Center);
    Button* dialogs = AddDialogsLink(w, b.canvas);
    for (const auto& add : AddLinks) add(w, b.canvas);

    // actions
    b.Section("gallery_flight", 841, 1150);
    auto* launchGlow = b.Icon("LaunchGlow", art::Halo(), kLaunchButton, 600);
    launchGlow->GetComponent<RectTransform>()->sizeDelta = {kButtonSize.x + 180, 300};
    launchGlow->preserveAspect = false;
    launchGlow->color = C(0x35E0FF, 0.35f);
    launchGlow->additive = true;
    auto* launch = b.MakeButton("LaunchButton", "gallery_launch", kLaunchButton, kButtonSize, true);
    launch->onClick.AddCall(&ctl, "Launch");
    ctl.status =
        b.Localised("Status", "gallery_status_nominal", kStatusLine, {1000, 50}, 34, kMuted, HAlign::Center);
    ctl.statusText = ctl.status->GetComponent<TranslationTextHandler>();

    // settings
    b.Section("gallery_audio", 641, 828, false);
    auto* music = b.MakeToggle("MusicToggle", "gallery_music", kMusicToggle, true);
    music->onValueChanged.Add([c = Ref<GalleryController>(&ctl)](bool on) {
        if (auto* g = c.Get()) {
            g->Play("Pickup");
            g->Say(on ? "gallery_music_on" : "gallery_music_off");
        }
    });
    auto* track = b.El("VolumeSlider", kVolumeSlider, kVolumeSize);
    auto* slider = ui_style::DressSlider(w, track, 92);
    slider->SetValue(0.7f, false);
    auto* vol = b.Localised("VolumeValue", "gallery_volume", {760, 794}, {520, 44}, 30, Color::White(),
                            HAlign::Right, kBody, nullptr, {"70"});
    ctl.volumeLabel = vol;
    slider->onValueChanged.Add(
        [v = Ref<TranslationTextHandler>(vol->GetComponent<TranslationTextHandler>())](float x) {
            if (auto* h = v.Get()) h->SetValues({std::to_string(static_cast<int>(std::lround(x * 100)))});
        });

    // pilot
    b.Section("gallery_pilot", 453, 628);
    auto* callSign = b.MakeField("CallSignField", "gallery_call_sign", kCallSignField, false);
    callSign->SetText("ACE-7");
    auto* pass = b.MakeField("PasswordField", "gallery_password", kPasswordField, true);
    pass->SetText("hunter22");

    // gauges
    b.Section("gallery_ship_status", 228, 440);
    auto* ringBack = b.Icon("EnergyRingBack", art::Ring(0.15f), kEnergyGauge, 140);
    ringBack->color = C(0x1A2A55);
    auto* ring = b.Icon("EnergyRing", art::Ring(0.15f), kEnergyGauge, 140);
    ring->color = C(0x7CFF6B);
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->fillAmount = 0.72f;
    ctl.energy = ring;
    ctl.energyLabel =
        b.Label("EnergyPercent", "72%", kEnergyGauge, {150, 60}, 38, Color::White(), HAlign::Center);
    const char* names[] = {"gallery_shield", "gallery_hull", "gallery_weapon"};
    const float amounts[] = {0.85f, 0.6f, 0.4f};
    const Color colors[] = {kCyan, C(0xFFC542), C(0xFF3D9A)};
    for (int i = 0; i < 3; ++i) {
        const float y = 370 - 56.0f * float(i);
        b.Localised("GaugeName", names[i], {385, y}, {170, 44}, 30, kMuted);
        auto* back = b.El("GaugeBack", {700, y}, {440, 30})->AddComponent<Image>();
        back->color = C(0x0A1430);
        back->bevel = 8;
        back->outlineWidth = 2;
        back->outlineColor = C(0x2A3E70);
        auto* bar = b.El("Gauge", {700, y}, {432, 22})->AddComponent<Image>();
        bar->color = colors[i];
        bar->gradient = true;
        bar->color2 = colors[i] * Color(0.55f, 0.55f, 0.7f);
        bar->bevel = 6;
        bar->type = Image::Type::Filled;
        bar->fillAmount = amounts[i];
    }
    // engine heat: a vertical gauge that fills from the bottom
    b.Localised("HeatName", "gallery_heat", {990, 383}, {100, 34}, 24, kMuted, HAlign::Center);
    auto* heatBack = b.El("HeatBack", {990, 300}, {46, 124})->AddComponent<Image>();
    heatBack->color = C(0x0A1430);
    heatBack->bevel = 10;
    heatBack->outlineWidth = 2;
    heatBack->outlineColor = C(0x2A3E70);
    auto* heat = b.El("Heat", {990, 300}, {38, 116})->AddComponent<Image>();
    heat->color = C(0xFF6A3D);
    heat->gradient = true;
    heat->color2 = C(0xFFC542);
    heat->bevel = 8;
    heat->type = Image::Type::Filled;
    heat->fillMethod = Image::FillMethod::Vertical;
    heat->fillAmount = 0.55f;

    // languages: the game's picker, a sideways list of cards in their own scripts
    b.Section("language_title", 14, 215);
    language_picker::PickerStyle picker;
    picker.centre = kLanguageList;
    picker.size = kLanguageListSize;
    picker.normal = C(0x0E1838);
    picker.highlighted = C(0x1D4FA0);
    picker.edge = kCyan;
    picker.muted = kMuted;
    picker.focusOnStart = false; // the screen starts on its launch button
    language_picker::BuildLanguagePicker(w, b.canvas, picker);

    Actor* es = w.CreateActor("EventSystem");
    auto* events = es->AddComponent<EventSystem>();
    events->firstSelected = &launch->GetActor();
    // explicit navigation from the big button up to the links and down into the settings
    launch->navigation.mode = Navigation::Mode::Explicit;
    launch->navigation.up = dialogs;
    launch->navigation.down = music;
    dialogs->navigation.mode = Navigation::Mode::Explicit;
    dialogs->navigation.down = launch;
    auto* back = es->AddComponent<ShellBack>();
    back->onBack = [c = Ref<GalleryController>(&ctl)] {
        if (auto* g = c.Get()) g->Back();
    };
}

void Build(World& w) {
    Camera* cam = BuildSpace(w);
    Actor* ctlA = w.CreateActor("Gallery");
    auto* ctl = ctlA->AddComponent<GalleryController>();
    ctl->audio = ctlA->AddComponent<AudioSource>();
    BuildShowcase(w);
    BuildUi(w, cam, *ctl);
}

} // namespace

Camera* BuildSpace(World& w) {
    Actor* camA = w.CreateActor("Main Camera");
    camA->SetTag("MainCamera");
    camA->GetTransform().SetPosition({0, 0, -10});
    auto* cam = camA->AddComponent<Camera>();
    cam->orthographicSize = 9.6f;
    cam->background = C(0x050817);
    BuildBackground(w);
    return cam;
}

void RegisterGalleryScene(World& world) {
    static const bool ops = [] {
        Ops::Register<GalleryController>("Launch", &GalleryController::Launch);
        return true;
    }();
    (void)ops;
    world.RegisterScene(kSceneName, Build);
    RegisterDialogsScene(world);
}

} // namespace gallery
