/*
 * Dresses the scene with a level's background and then moves it each frame. LoadBackgrounds copies
 * tiles, colours and decoration shapes from the chosen SFBackground into the scene's renderers;
 * Start runs it only if no one has called it by then, and it must come before CreateElement, which
 * picks from the shapes it copied. Update then shakes the camera while CamShake is positive,
 * scrolls both layers from one shared offset, and moves, removes and spawns decorations.
 */
#include "game/levels/presentation/SFCamera.h"

#include "engine/core/Ops.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "game/levels/SFLevel.h"
#include "game/shell/AccessOptions.h"

using namespace engine;

namespace {
// Decorations enter above the top edge and leave below the bottom one, in the main layer's units.
constexpr float kElementSpawnY = 6.5f;
constexpr float kElementRemoveY = -7.0f;

ShapeRef SkyShape(const SkyGradient& sky, Vec2 size) {
    Shape s("Sky");
    s.Add(Shape::Part(Shape::Box(size.x, size.y), sky.Bottom)).Gradient({0, 1}, sky.Bottom, sky.Top).Hard();
    return std::make_shared<const Shape>(std::move(s));
}

void ApplyTile(ScrollingLayer* layer, const ShapeRef& tile, Vec2 worldTileSize) {
    if (!layer) return;
    layer->tile = tile;
    // Tile sizes are given in world units but the layer keeps them in its own, so the scale is
    // divided out: a width of 31 at scale 2 is stored as 15.5. A zero or negative scale leaves the
    // old size.
    const Vec3 s = layer->GetTransform().LossyScale();
    if (s.x > 0 && s.y > 0) layer->tileSize = {worldTileSize.x / s.x, worldTileSize.y / s.y};
}
} // namespace

void SFCamera::LoadBackgrounds() {
    // A handed-over actor without an SFBackground changes nothing: the scene's own background
    // stays in use.
    if (Actor* handed = SFLevel::LevelBackground.Get())
        if (auto* chosen = handed->GetComponent<SFBackground>()) Background = chosen;
    SFBackground* bg = Background.Get();
    if (bg) {
        ApplyTile(Ren.Get(), bg->MainLayer, bg->MainTileSize);
        ApplyTile(Ren2.Get(), bg->SecondLayer, bg->SecondTileSize);
        BGElements = bg->Elements;
        RenderSettings::SetSky(bg->SkyBox.Bottom);
        RenderSettings::SetAmbient(bg->AmbientColor);
        if (ShapeRenderer* sky = Sky.Get()) {
            // The sky is 1.2 times the main layer's world size, or 37.2 by 66 from the fallback
            // area when there is no main layer.
            const Vec2 area = Ren ? Ren->areaSize : Vec2{31, 55};
            const Vec3 s = Ren ? Ren->GetTransform().LossyScale() : Vec3{1, 1, 1};
            sky->shape = SkyShape(bg->SkyBox, {area.x * s.x * 1.2f, area.y * s.y * 1.2f});
        }
        if (Glow* g = Reflection.Get()) {
            // The alpha of ReflectionMap is a strength, not a transparency: 0.35 becomes an
            // intensity of 0.7 and the colour itself is made opaque.
            g->color = bg->ReflectionMap.WithAlpha(1);
            g->intensity = bg->ReflectionMap.a * 2;
            Transform& t = g->GetTransform();
            t.SetLocalPosition({bg->ReflectionAt.x, bg->ReflectionAt.y, t.LocalPosition().z});
        }
    }
    World& w = GetWorld();
    if (Actor* light = w.FindActor("MainLight")) w.Destroy(light);
    // applied again (the boss intro does), the scenery already out there is kept rather than doubled
    if (bg && bg->ObjectsToSpawn && !(_spawned && _spawnedFrom == bg)) {
        // another background replaces the old scenery rather than piling onto it
        if (Actor* old = _spawned.Get()) w.Destroy(old);
        _spawned = w.Instantiate(*bg->ObjectsToSpawn, Vec3{0, 0, 0}, Quat{});
    }
    // Only compared on the next call, never followed.
    _spawnedFrom = bg;
    _bgLoaded = true;
}

void SFCamera::Start() {
    if (!_bgLoaded) LoadBackgrounds();
    // Shake offsets are added to this rest position, so it has to be read before the first shaken
    // frame.
    if (Transform* cam = Cam.Get()) _camBase = cam->LocalPosition();
    CreateElement();
    _nextBGElement = GetWorld().Time().GameTime + GameRandom().Range(2.0f, 8.0f);
}

void SFCamera::Update() {
    const FrameTime& t = GetWorld().Time();
    const float dt = float(t.DeltaTime);
    if (CamShake > 0) {
        if (Transform* cam = Cam.Get()) {
            Random& r = GameRandom();
            const float amp = CamShake * AccessOptions::ShakeScale(); // the player may tone it down
            const float x = r.Range(-amp, amp);
            const float y = r.Range(-amp, amp);
            const float z = r.Range(-amp, amp);
            cam->SetLocalPosition(_camBase + Vec3{x, y, z});
        }
        // The countdown uses the raw value and not the toned-down amplitude, so the player's
        // setting changes the strength of a shake but not its length.
        CamShake -= dt;
        if (CamShake <= 0) {
            // Without this the camera would stay at its last random offset.
            if (Transform* cam = Cam.Get()) cam->SetLocalPosition(_camBase);
            CamShake = 0;
        }
    }

    // At speed 5 the main layer's offset grows by 0.005 a second and the second layer's by 0.015.
    _bgOffset += BackgroundSpeed / 1000 * dt;
    if (ScrollingLayer* r = Ren.Get()) r->SetTextureOffset("_MainTex", {0, _bgOffset});
    if (ScrollingLayer* r = Ren2.Get()) r->SetTextureOffset("_MainTex", {0, 3 * _bgOffset});

    // Removal moves the last entry into the gap and does not advance the index, so the moved entry
    // is still handled this frame. The list's order is not kept.
    for (std::size_t i = 0; i < Element.size();) {
        ShapeRenderer* e = Element[i].Get();
        if (!e) {
            Element[i] = Element.back();
            Element.pop_back();
            continue;
        }
        Transform& tr = e->GetTransform();
        Vec3 p = tr.LocalPosition();
        // The negative local z doubles as the falling speed: at speed 5, a z of -0.5 to -0.8 gives
        // 0.125 to 0.2 units a second, so a decoration takes about 68 to 108 seconds to cross.
        p.y += p.z * dt * BackgroundSpeed / 20;
        tr.SetLocalPosition(p);
        if (p.y < kElementRemoveY) {
            GetWorld().Destroy(&e->GetActor());
            Element[i] = Element.back();
            Element.pop_back();
            continue;
        }
        ++i;
    }
    if (t.GameTime > _nextBGElement) {
        CreateElement();
        _nextBGElement = t.GameTime + GameRandom().Range(2.0f, 8.0f);
    }
}

void SFCamera::CreateElement() {
    ShapeRenderer* dummy = DummyElement.Get();
    if (!dummy || BGElements.empty()) return;
    Transform& dt = dummy->GetTransform();
    Actor* copy = GetWorld().Instantiate(dummy->GetActor(), dt.Position(), dt.Rotation());
    if (!copy) return;
    auto* r = copy->GetComponent<ShapeRenderer>();
    Random& rnd = GameRandom();
    r->shape = BGElements[std::size_t(rnd.Index(int(BGElements.size())))];
    copy->SetActive(true);
    Transform& ct = copy->GetTransform();
    // The parent is set first because the scale and position below are meant in the main layer's
    // units.
    if (Ren) ct.SetParent(&Ren->GetTransform(), false);
    ct.SetLocalScale({1, 1, 1});
    const float x = rnd.Range(-2.2f, 2.2f);
    const float z = -0.5f - rnd.Range(0.0f, 0.3f);
    ct.SetLocalPosition({x, kElementSpawnY, z});
    Element.push_back(r);
}

void SFCamera::RegisterOps() {
    static const bool once = [] {
        Ops::Register<SFCamera>("LoadBackgrounds", &SFCamera::LoadBackgrounds);
        return true;
    }();
    (void)once;
}
