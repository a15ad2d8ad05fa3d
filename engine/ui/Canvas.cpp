#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

bool Canvas::IsOverlay() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return true;
    // a camera canvas whose camera is gone or off draws over everything, as an overlay would
    if (renderMode == RenderMode::ScreenSpaceCamera) {
        const Camera* c = worldCamera.Get();
        return !c || !c->IsActiveAndEnabled();
    }
    return false;
}

const Camera* Canvas::BoundCamera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    const Camera* c = worldCamera.Get();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

float Canvas::SortDistance(const Camera& cam) const {
    if (renderMode == RenderMode::ScreenSpaceCamera) return planeDistance;
    return Renderer::SortDistance(cam);
}

const Camera* Canvas::EventCamera() const {
    if (const Camera* c = worldCamera.Get(); c && c->IsActiveAndEnabled()) return c;
    return Camera::Main(GetWorld());
}

Rect Canvas::ScreenRect() const {
    if (const Camera* c = BoundCamera()) return c->PixelRect();
    return {0, 0, float(Screen::Width()), float(Screen::Height())};
}

float Canvas::EffectiveScale() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    if (const auto* s = GetComponent<CanvasScaler>()) {
        const Rect r = ScreenRect();
        return s->ScaleFor({r.w, r.h});
    }
    return scaleFactor > 0 ? scaleFactor : 1;
}

Canvas* Canvas::Of(const Actor& actor) {
    for (const Transform* t = &actor.GetTransform(); t; t = t->Parent())
        if (auto* c = t->GetActor().GetComponent<Canvas>()) return c;
    return nullptr;
}

void Canvas::UpdateLayout() {
    RectTransform* root = GetComponent<RectTransform>();
    if (!root) root = GetActor().AddComponent<RectTransform>();
    if (renderMode == RenderMode::WorldSpace) {
        // the root keeps its own size and pivot: the actor's position is the pivot, in canvas units
        root->anchorMin = root->anchorMax = {0.5f, 0.5f};
        root->anchoredPosition = {};
        root->Resolve({0, 0, 0, 0}, Affine2{}, false);
    } else {
        scaleFactor = EffectiveScale();
        const Rect s = ScreenRect();
        // the root fills the canvas area exactly
        root->anchorMin = root->anchorMax = {0, 0};
        root->pivot = {0, 0};
        root->anchoredPosition = {};
        root->sizeDelta = {s.w / scaleFactor, s.h / scaleFactor};
        // the canvas actor's own scale is the canvas's business, not its children's
        root->Resolve({0, 0, 0, 0}, Affine2{}, false);
    }
    Resolve(GetActor(), root->LocalRect(), root->ToCanvas());
}

void Canvas::Resolve(Actor& actor, const Rect& rect, const Affine2& map) {
    if (auto* group = actor.GetComponent<LayoutGroup>()) group->Arrange(rect);
    for (Transform* ct : actor.GetTransform().Children()) {
        Actor& child = ct->GetActor();
        if (!child.ActiveSelf()) continue;
        if (auto* rt = child.GetComponent<RectTransform>()) {
            rt->Resolve(rect, map);
            if (auto* g = child.GetComponent<LayoutGroup>(); g && g->fitContent) {
                g->FitSize();
                rt->Resolve(rect, map);
            }
            Resolve(child, rt->LocalRect(), rt->ToCanvas());
        } else {
            Resolve(child, rect, map);
        }
    }
}

std::optional<Vec2> Canvas::ScreenToCanvas(Vec2 screen) const {
    if (renderMode != RenderMode::WorldSpace) {
        const Rect r = ScreenRect();
        const float s = scaleFactor > 0 ? scaleFactor : 1;
        return Vec2{(screen.x - r.x) / s, (screen.y - r.y) / s};
    }
    const Camera* cam = EventCamera();
    if (!cam) return std::nullopt;
    const Transform& t = GetTransform();
    const Plane plane(t.Forward(), t.Position());
    auto hit = cam->ScreenPointToPlane(screen, plane);
    if (!hit) {
        const Plane back(-t.Forward(), t.Position());
        hit = cam->ScreenPointToPlane(screen, back);
        if (!hit) return std::nullopt;
    }
    const Vec3 local = t.InverseTransformPoint(*hit);
    return Vec2{local.x, local.y};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    if (renderMode != RenderMode::WorldSpace) {
        const Rect r = ScreenRect();
        return {r.x + p.x * scaleFactor, r.y + p.y * scaleFactor};
    }
    const Camera* cam = EventCamera();
    if (!cam) return {};
    const Vec3 s = cam->WorldToScreenPoint(GetTransform().TransformPoint({p.x, p.y, 0}));
    return {s.x, s.y};
}

void Canvas::Draw(RenderContext& rc) {
    // a canvas inside another canvas is drawn by the outer one
    if (const Transform* p = GetTransform().Parent(); p && Canvas::Of(p->GetActor())) return;
    UpdateLayout();
    const float screenH = float(Screen::Height());
    UiDrawContext ctx{rc.list, *this, 1, 1, nullptr, rc.list.Recording()};
    if (renderMode == RenderMode::WorldSpace) {
        if (!rc.camera) return;
        const Transform& t = GetTransform();
        const Vec3 ls = t.LossyScale();
        const Vec3 origin = rc.Project(t.Position());
        ctx.pixelScale = rc.PixelsPerUnit(origin.z) * std::sqrt(std::abs(ls.x * ls.y));
        ctx.toRender = [&rc, &t](Vec2 p) {
            const Vec3 r = rc.Project(t.TransformPoint({p.x, p.y, 0}));
            return Vec2{r.x, r.y};
        };
    } else {
        const Rect sr = ScreenRect();
        const float s = scaleFactor;
        ctx.pixelScale = s;
        ctx.toRender = [sr, s, screenH](Vec2 p) { return Vec2{sr.x + p.x * s, screenH - (sr.y + p.y * s)}; };
    }
    rc.list.BeginRecord("canvas", ctx.recording ? GetActor().Name() : std::string(), sortingOrder, color);
    rc.list.EndRecord();
    DrawElement(GetActor(), ctx, 1);
}

void Canvas::DrawElement(Actor& actor, UiDrawContext& ctx, float alpha) {
    if (auto* g = actor.GetComponent<CanvasGroup>(); g && g->IsEnabled()) alpha *= g->alpha;
    if (alpha <= 0.001f) return;
    bool masked = false;
    RectTransform* rt = actor.GetComponent<RectTransform>();
    if (rt && &actor != &GetActor()) {
        if (auto* m = actor.GetComponent<RectMask>(); m && m->IsEnabled()) {
            Vec2 c[4];
            rt->CanvasCorners(c);
            std::vector<Vec2> poly;
            for (Vec2 p : c)
                poly.push_back(ctx.toRender(p));
            ctx.list.PushClip(poly);
            masked = true;
        }
    }
    ctx.alpha = alpha;
    for (Component* comp : actor.Components()) {
        auto* g = dynamic_cast<Graphic*>(comp);
        if (!g || !g->IsActiveAndEnabled()) continue;
        const Color c = g->color * g->Tint();
        ctx.list.BeginRecord(g->KindLabel(), ctx.recording ? actor.Name() : std::string(), sortingOrder,
                             c.WithAlpha(c.a * alpha), ctx.recording ? g->Label() : std::string());
        g->Populate(ctx);
        ctx.list.SetBlend(BlendMode::Alpha);
        ctx.list.EndRecord();
    }
    for (Transform* ct : actor.GetTransform().Children()) {
        Actor& child = ct->GetActor();
        if (!child.ActiveSelf()) continue;
        DrawElement(child, ctx, alpha);
    }
    if (masked) ctx.list.PopClip();
}

float CanvasScaler::ScaleWithScreen(Vec2 size, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || size.x <= 0 || size.y <= 0) return 1;
    const float lw = std::log2(size.x / reference.x);
    const float lh = std::log2(size.y / reference.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    return std::pow(2.0f, lw + (lh - lw) * m);
}

float CanvasScaler::ScaleFor(Vec2 size) const {
    if (mode == Mode::ConstantPixelSize) return constantScale > 0 ? constantScale : 1;
    return ScaleWithScreen(size, referenceResolution, matchWidthOrHeight);
}

bool Graphic::HitTest(Vec2 p) const {
    const RectTransform* r = GetRect();
    return r && r->ContainsCanvasPoint(p);
}

Actor* CreateElement(World& world, std::string name, Actor* parent) {
    Actor* a = world.CreateActor(std::move(name), parent ? &parent->GetTransform() : nullptr);
    a->AddComponent<RectTransform>();
    return a;
}

Canvas* CreateCanvas(World& world, std::string name, Camera* camera, int sortingOrder, float match) {
    Actor* a = CreateElement(world, std::move(name), nullptr);
    a->SetLayer(5);
    auto* c = a->AddComponent<Canvas>();
    c->renderMode = camera ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay;
    c->worldCamera = camera;
    c->sortingOrder = sortingOrder;
    auto* s = a->AddComponent<CanvasScaler>();
    s->matchWidthOrHeight = match;
    return c;
}

} // namespace engine::ui
