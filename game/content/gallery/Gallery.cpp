/*
 * Builds the gallery screen and keeps it moving. Build makes the camera and background, then the
 * controller, then the ship display and the interface, since the canvas needs the camera and the
 * handlers need the controller. After that small components animate the scene on their own each
 * frame, while clicks and slider moves go through callbacks into the controller and the volume
 * component. These callbacks hold Refs and check them before use, so one that outlives its target
 * does nothing. A language change reaches the caption rules and the status line through the
 * translation manager's event.
 */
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
#include "game/content/gallery/Loadout.h"
#include "game/content/gallery/Wallet.h"
#include "game/content/language/LanguagePicker.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/content/style/UiStyle.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/shell/SettingsManager.h"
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
        // At speed 5 the offset grows by 0.005 per second. The nebula moves by that amount, the
        // far stars by twice and the near stars by three times as much, so one counter keeps the
        // layers in step.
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
        // The path is an ellipse, 2.2 to each side and 0.99 up and down, which reads as a circle
        // seen at a slant; z -0.1 brings it slightly towards the camera at z -10.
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
        // The width swings between 0.12 and 0.20 about six times a second.
        if (auto* l = laser.Get()) l->widthMultiplier = 0.16f + 0.04f * std::sin(t_ * 40);
        if (auto* g = impact.Get()) g->intensity = 1.1f + 0.3f * std::sin(t_ * 23);
        if (auto* b = barrier.Get()) {
            // Two points or more are needed for the division by n - 1; BuildShowcase sets 40. An
            // empty line skips the loop.
            const int n = b->PositionCount();
            for (int i = 0; i < n; ++i) {
                const float x = -4.2f + 8.4f * float(i) / float(n - 1);
                const float fall = std::exp(-x * x * 0.35f); // bulges where the laser presses on it
                // In the middle, fall is 1 and the line lies at 5.3 + 0.25 = 5.55, give or take
                // the 0.08 ripple, which is where the laser ends and the impact glow sits. At x =
                // 1 the bulge is down to about 0.18.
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
    // Called by Section once the references are set and again on a language change. A caption 300
    // wide starts the rule at 40 + 300 + 24 = 364, so its centre is 697 and its length 666.
    void Place() {
        auto* t = caption.Get();
        auto* r = rule.Get();
        if (!t || !r) return;
        // Section gives the caption a box 900 wide, so a longer preferred width must not push the
        // rule further; at the cap 66 units of rule remain.
        const float width = std::min(t->PreferredWidth(), 900.0f);
        const float x0 = left + width + gap;
        r->Place({0, 0}, {(x0 + right) / 2, r->anchoredPosition.y}, {std::max(0.0f, right - x0), 3});
    }

protected:
    void Created() override {
        // The lambda holds a Ref, not this, so a call that arrives after the component is gone
        // finds null. Destroyed must still remove it, or dead handlers would pile up in the shared
        // manager.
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
        // One wrap per frame is enough as long as a step is shorter than top - bottom, 2.8 units
        // by default; a shot at 2.15 comes back at 4.95.
        p.y -= speed * static_cast<float>(GetWorld().Time().DeltaTime);
        if (p.y < bottom) p.y += top - bottom; // wrapping keeps the spacing between shots
        GetTransform().SetPosition(p);
    }
};

// The music volume: the slider is the stored volume, the switch shows whether music plays at all and, turned
// back on, brings the volume it was silenced at.
class GalleryVolume final : public Component {
public:
    // Slider and switch drive each other: the switch calls Switch, which sets the slider, and the
    // slider's change callback calls Show, which updates the number and the switch. The slider's
    // value decides, so there is no separate muted flag to keep in step.
    Ref<Slider> slider;
    Ref<Toggle> toggle;
    Ref<TranslationTextHandler> label;
    Ref<SettingsManager> settings;

    void Switch(bool on) {
        Slider* s = slider.Get();
        if (!s) return;
        // Saved only above zero, so switching off twice does not lose the volume to return to.
        if (!on && s->Value() > 0) silencedAt_ = s->Value();
        // Silenced at 0.3, the music comes back at 0.3. With nothing saved, as when the slider
        // stood at zero from the start, it comes back at full volume.
        s->SetValue(on ? (silencedAt_ > 0 ? silencedAt_ : 1.0f) : 0.0f);
    }
    void Show() {
        Slider* s = slider.Get();
        if (!s) return;
        if (auto* h = label.Get()) h->SetValues({std::to_string(static_cast<int>(std::lround(s->Value() * 100)))});
        // The switch is touched only when it disagrees with the slider, which stops the two from
        // calling each other for ever; dragging the slider up from zero turns it on.
        if (Toggle* t = toggle.Get(); t && t->IsOn() != (s->Value() > 0)) t->SetIsOn(s->Value() > 0, false);
    }

protected:
    void Start() override {
        // Settings are loaded first so that Show reads the loaded volume. Show is called here as
        // well because loading a value equal to the slider's own need not raise a change.
        if (SettingsManager* m = settings.Get()) m->LoadSliders();
        Show();
    }

private:
    float silencedAt_ = 0;
};

} // namespace

// The screen's controller: button, toggle, slider and field handlers, sounds and the status line.
class GalleryController final : public Component {
public:
    Ref<Text> status, volumeLabel;
    Ref<TranslationTextHandler> statusText;
    Ref<AudioSource> audio;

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
    // Runs on the language event and reads the new language back from the manager. A code with no
    // entry in the native names is shown as the code itself.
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
        // Anchored at (0, 0), so centre counts from the parent's lower left corner: the middle of
        // the parent is half its size, as MakeButton gives for its text.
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
        // The key stands in as text until the handler writes the translation. The handler goes on
        // the same actor as the Text, and BuildUi later fetches it from there to change key or
        // values.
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
        // The panel spans x 20 to 1060. For 841 to 1150 it is 309 high with its centre at 995.5,
        // and the caption sits at 1116, 34 below the top.
        Panel("Section", {540, (bottom + top) / 2}, {1040, top - bottom});
        auto* t = Localised("Caption", captionKey, {40 + 450, top - 34}, {900, 40}, 28, kCyan);
        if (!rule) return;
        // The width of 100 is a placeholder; Place below sets the real one from the caption.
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
        // The colours act on the target graphic, so focus tints the plate and leaves the text
        // alone.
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
        // The fill is a child of the box: 74 inside 104 leaves 15 on each side, and 52 is the
        // box's middle.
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
};

void BuildBackground(World& w) {
    Actor* bg = w.CreateActor("Background");
    auto* scroller = bg->AddComponent<GalleryScroller>();
    // Depth falls and sorting order rises from nebula to near stars, so nearer layers cover
    // farther ones.
    auto layer = [&](const char* name, ShapeRef tile, Vec2 tileSize, float z, int order) {
        Actor* a = w.CreateActor(name, &bg->GetTransform());
        a->GetTransform().SetPosition({0, 0, z});
        auto* l = a->AddComponent<ScrollingLayer>();
        l->tile = std::move(tile);
        l->tileSize = tileSize;
        // The height matches the camera of BuildSpace, which shows 2 * 9.6 = 19.2 units; a larger
        // camera size needs a larger area here.
        l->areaSize = {11, 19.2f};
        l->sortingOrder = order;
        return l;
    };
    scroller->nebula = layer("Nebula", art::NebulaTile(), {14, 16}, 30, -100);
    // Fixed seeds give the same sky on each run. Star sizes are fractions of the tile, so 0.0035
    // on a tile of 11 is about 0.04 units.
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
    // The glow hangs on the background rather than the planet, whose scale of 2.3 is therefore not
    // passed on to it. Its range of 3.6 reaches past the planet's radius of 2.3, and order -75
    // puts it behind the planet and in front of the stars.
    halo->GetTransform().SetPosition({-4.4f, 7.6f, 5});
    auto* hg = halo->AddComponent<Glow>();
    hg->color = C(0x6A4CFF);
    hg->range = 3.6f;
    hg->intensity = 0.45f;
    hg->sortingOrder = -75;
}

void BuildShowcase(World& w) {
    // Ship, aura, laser start and drone orbit are placed from this one point; the barrier and the
    // impact keep fixed heights, so moving the ship up or down changes the length of the laser.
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
    // Flames are children of the ship and follow its place and scale. They are turned by 180
    // degrees to blow downward, and sort below the hull at 9 while their glow sorts above it at
    // 11.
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
    // The start at y 4.7 lies just inside the nose, which at scale 0.95 reaches about 4.77. The
    // laser sorts below the ship, so the hull hides where it begins.
    laser->SetPositions({shipPos + Vec3{0, 1.5f, 0}, {0, 5.55f, 0}});
    laser->startColor = C(0xE8FFFF);
    laser->endColor = C(0x35E0FF, 0.85f);
    laser->blend = BlendMode::Additive;
    laser->sortingOrder = 8;
    Actor* coreA = w.CreateActor("LaserCore");
    auto* core = coreA->AddComponent<LineRenderer>();
    // Same ends as the laser, but this line is not handed to GalleryBeam, so the white core keeps
    // its width while the beam around it flickers.
    core->SetPositions({shipPos + Vec3{0, 1.5f, 0}, {0, 5.55f, 0}});
    core->widthMultiplier = 0.05f;
    core->startColor = core->endColor = Color::White();
    core->sortingOrder = 9;
    Actor* barrierA = w.CreateActor("Barrier");
    auto* barrier = barrierA->AddComponent<LineRenderer>();
    // Just the count is set here; GalleryBeam fills in the positions in its Update.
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
        // LateUpdate comes after GalleryBeam's Update, so the core copies this frame's ripple
        // instead of the last one's. The count is copied too, which lets the barrier change its
        // number of points.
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
        // Even shots go left and odd ones right, in lanes 3.3, 3.9 and 4.5 from the middle: shots
        // 0 to 5 get x -3.3, 3.9, -4.5, 3.3, -3.9 and 4.5. That keeps them clear of the ship and
        // its laser.
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (3.3f + 0.6f * float(i % 3));
        // Starting heights run from 2.0 to 4.5; the first shot is already under GalleryDrift's
        // bottom of 2.2 and wraps to about 4.8 on its first update.
        b->GetTransform().SetPosition({x, 2.0f + 0.5f * float(i), 0});
        auto* br = b->AddComponent<ShapeRenderer>();
        br->shape = art::EnemyBullet();
        br->sortingOrder = 15;
        b->AddComponent<GalleryDrift>()->speed = 0.9f + 0.15f * float(i % 3);
    }
}

// Lays out the canvas from top to bottom and hands the finished elements to Wallet, Loadout and
// GalleryVolume, which work on them from then on. The controller must exist already, as its status
// fields and callbacks are bound here.
void BuildUi(World& w, Camera* cam, GalleryController& ctl) {
    Canvas* canvas = CreateCanvas(w, "Canvas", cam, 100, 0.5f); // above every world sprite
    canvas->planeDistance = 5;
    Builder b{w, &canvas->GetActor()};

    // top bar: the player's credits, tokens and energy, with the time to the next energy point
    auto* wallet = b.canvas->AddComponent<Wallet>();
    auto counter = [&](const char* name, Vec2 centre, float width, Color color) {
        Text* t = b.Label(name, "", centre, {width, 60}, 46, color);
        t->bestFit = true; // a big balance shrinks inside its box
        t->maxSize = 46;
        t->minSize = 20;
        return t;
    };
    b.Panel("TopBar", {540, 1862}, {1040, 96}, C(0x2FD8FF, 0.35f))->bevel = 22;
    b.Icon("CoinIcon", art::Coin(), {70, 1862}, 62);
    wallet->Credits = counter("Credits", {237, 1862}, 230, C(0xFFE08A));
    b.Icon("GemIcon", art::Gem(), {390, 1862}, 62);
    wallet->Tokens = counter("Tokens", {517, 1862}, 170, C(0xD9C2FF));
    b.Icon("BoltIcon", art::Bolt(), {640, 1862}, 58);
    auto* energyBack = b.El("EnergyBar", kEnergyBar, kEnergyBarSize)->AddComponent<Image>();
    energyBack->color = C(0x0A1430);
    energyBack->outlineWidth = 2;
    energyBack->outlineColor = C(0x2FD06A, 0.6f);
    energyBack->bevel = 8;
    // Smaller by 8 each way, so 4 units of the dark back show as a frame.
    auto* energyFill = b.El("EnergyFill", kEnergyBar, kEnergyBarSize - Vec2{8, 8})->AddComponent<Image>();
    energyFill->color = C(0x7CFF6B);
    energyFill->gradient = true;
    energyFill->color2 = C(0x1E9E50);
    energyFill->bevel = 6;
    energyFill->type = Image::Type::Filled;
    energyFill->raycastTarget = false;
    wallet->EnergyFill = energyFill;
    wallet->Energy = b.Label("EnergyValue", "", kEnergyBar, kEnergyBarSize, 26, kInk, HAlign::Center);
    wallet->EnergyTimer = b.Label("EnergyTimer", "", {985, 1862}, {110, 40}, 28, kMuted, HAlign::Center);

    // title, on a soft glow
    auto* titleGlow = b.Icon("TitleGlow", art::Halo(), kTitle, 1000);
    // Icon makes a square that keeps its proportions; both are overridden here to stretch the
    // round halo into a wide oval. With preserveAspect left on, the new size alone would not
    // stretch it.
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
    // The handler is looked up by name, so the string must match the one given to Ops::Register in
    // RegisterGalleryScene.
    launch->onClick.AddCall(&ctl, "Launch");
    ctl.status =
        b.Localised("Status", "gallery_status_nominal", kStatusLine, {1000, 50}, 34, kMuted, HAlign::Center);
    ctl.statusText = ctl.status->GetComponent<TranslationTextHandler>();

    // the music: the same stored volume the options panel sets; the switch silences it and brings it back
    b.Section("gallery_audio", 641, 828, false);
    // The true is a first guess; GalleryVolume's Start sets the switch from the slider. The
    // handlers are attached further down, so setting it here sets off none of them.
    auto* music = b.MakeToggle("MusicToggle", "gallery_music", kMusicToggle, true);
    auto* track = b.El("VolumeSlider", kVolumeSlider, kVolumeSize);
    auto* slider = ui_style::DressSlider(w, track, 92);
    auto* vol = b.Localised("VolumeValue", "gallery_volume", {760, 794}, {520, 44}, 30, Color::White(),
                            HAlign::Right, kBody, nullptr, {"0"});
    ctl.volumeLabel = vol;
    auto* settings = track->AddComponent<SettingsManager>();
    settings->musicSlider = slider;
    auto* volume = track->AddComponent<GalleryVolume>();
    volume->slider = slider;
    volume->toggle = music;
    volume->label = vol->GetComponent<TranslationTextHandler>();
    volume->settings = settings;
    // Refs are captured, as the toggle does not own the controller or the volume component. The
    // volume is switched first, then the sound and the status line report it.
    music->onValueChanged.Add([c = Ref<GalleryController>(&ctl), v = Ref<GalleryVolume>(volume)](bool on) {
        if (auto* g = v.Get()) g->Switch(on);
        if (auto* g = c.Get()) {
            g->Play("Pickup");
            g->Say(on ? "gallery_music_on" : "gallery_music_off");
        }
    });
    // The new value is ignored because Show reads the slider itself; a drag and a call to Switch
    // thus end in the same update.
    slider->onValueChanged.Add([v = Ref<GalleryVolume>(volume)](float) {
        if (auto* g = v.Get()) g->Show();
    });

    // the ship and weapon the player flies, with the level of each upgrade
    b.Section("gallery_ship_status", 228, 628);
    auto* loadout = b.canvas->AddComponent<Loadout>();
    loadout->ShipName = b.Label("ShipName", "", {285, 540}, {470, 60}, 44, Color::White());
    loadout->WeaponName = b.Label("WeaponName", "", {795, 540}, {470, 60}, 44, Color::White());
    for (Text* t : {loadout->ShipName.Get(), loadout->WeaponName.Get()}) {
        t->bestFit = true;
        t->maxSize = 44;
        t->minSize = 22;
    }
    // Keys, colours, bars and level texts share one index: 0 to 3 are the ship's stats, 4 to 6 the
    // weapon's. Loadout receives the bars and levels in this order, so a new stat needs the same
    // place in both lists and a higher count in the loop.
    const char* statKeys[] = {"ads_house_stat_hull",   "ads_house_stat_speed", "gallery_stat_magnet",
                              "gallery_stat_powerups", "ads_house_stat_damage", "ads_house_stat_rate",
                              "gallery_stat_coins"};
    const Color statColors[] = {C(0x7CFF6B), kCyan, C(0xB58CFF), C(0xFFC542), C(0xFF3D9A), C(0xFF8A3D), C(0xFFE08A)};
    for (int i = 0; i < 7; ++i) {
        const bool weapon = i >= 4;
        // Stat 5 is the weapon's second row: x0 560 and y 478 - 62 = 416. The lowest row, stat 3,
        // lands at 292, still above the panel's bottom of 228.
        const float x0 = weapon ? 560.0f : 50.0f, y = 478 - 62.0f * float(weapon ? i - 4 : i);
        b.Localised("StatName", statKeys[i], {x0 + 95, y}, {190, 44}, 28, kMuted);
        auto* back = b.El("StatBack", {x0 + 293, y}, {164, 26})->AddComponent<Image>();
        back->color = C(0x0A1430);
        back->bevel = 7;
        back->outlineWidth = 2;
        back->outlineColor = C(0x2A3E70);
        auto* bar = b.El("Stat", {x0 + 293, y}, {156, 18})->AddComponent<Image>();
        bar->color = statColors[i];
        bar->gradient = true;
        bar->color2 = statColors[i] * Color(0.55f, 0.55f, 0.7f);
        bar->bevel = 5;
        bar->type = Image::Type::Filled;
        bar->fillAmount = 0;
        bar->raycastTarget = false;
        loadout->Bars.push_back(bar);
        Text* level = b.Label("StatLevel", "", {x0 + 425, y}, {90, 44}, 28, Color::White(), HAlign::Right);
        level->GetActor().AddComponent<TranslationTextHandler>("", std::vector<std::string>{}, true);
        loadout->Levels.push_back(level);
    }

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
    // In explicit mode focus goes just where it is told, so both directions are set: launch up to
    // the link and the link back down. Leaving out the second would strand the focus on the link.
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
    // Half the visible height in world units, so the view runs from y -9.6 to 9.6.
    cam->orthographicSize = 9.6f;
    cam->background = C(0x050817);
    BuildBackground(w);
    return cam;
}

void RegisterGalleryScene(World& world) {
    // The static makes the registration run once per program, however often this function is
    // called. It comes before the scene is registered, so the name is known by the time BuildUi
    // binds the launch button.
    static const bool ops = [] {
        Ops::Register<GalleryController>("Launch", &GalleryController::Launch);
        return true;
    }();
    (void)ops;
    world.RegisterScene(kSceneName, Build);
    RegisterDialogsScene(world);
}

} // namespace gallery
