/*
 * Lays out, hit-tests and draws a hierarchy of UI elements from a flat, depth-first array of nodes
 * cached on the canvas. UpdateLayout compares the live actors with that array, rebuilds it after a
 * structural change, or resolves just the subtrees whose inputs moved. Drawing and hit-testing
 * then walk the same array, so a layout pass has to come first; Draw runs one itself, while
 * CollectHits uses what the last pass left. Each node's end index skips its subtree, which lets
 * the walks hop from sibling to sibling.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <bit>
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

// A world-space canvas has a factor of 1 because its transform does the scaling. Without a scaler
// the canvas's own scaleFactor is kept, with 1 replacing zero or a negative value so that
// UpdateLayout can divide by the result.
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

namespace {
std::array<float, 11> GroupParams(const LayoutGroup* g) {
    if (!g) return {};
    // The two size flags pack into one number: width alone gives 1, height alone 2, both 3. The
    // closing 1 keeps a group whose settings are all zero distinct from no group, which yields
    // eleven zeros.
    return {float(g->axis),           g->paddingLeft,
            g->paddingRight,          g->paddingTop,
            g->paddingBottom,         g->spacing,
            float(g->childAlignment), float(g->controlChildWidth) + 2 * float(g->controlChildHeight),
            float(g->expandChildren), float(g->fitContent),
            1};
}
std::array<float, 5> ElementParams(const LayoutElement* e) {
    if (!e) return {};
    return {e->preferredWidth, e->preferredHeight, e->flexibleWidth, e->flexibleHeight,
            e->ignoreLayout ? 2.0f : 1.0f};
}
} // namespace

void Canvas::UpdateLayout() {
    RectTransform* root = GetComponent<RectTransform>();
    if (!root) root = GetActor().AddComponent<RectTransform>();
    if (renderMode == RenderMode::WorldSpace) {
        // the root keeps its own size and pivot: the actor's position is the pivot, in canvas units
        root->anchorMin = root->anchorMax = {0.5f, 0.5f};
        root->anchoredPosition = {};
    } else {
        scaleFactor = EffectiveScale();
        const Rect s = ScreenRect();
        // the root fills the canvas area exactly
        root->anchorMin = root->anchorMax = {0, 0};
        root->pivot = {0, 0};
        root->anchoredPosition = {};
        // Dividing by the factor turns pixels into canvas units: a 1080 by 1920 area at a factor
        // of 0.5 becomes 2160 by 3840 units.
        root->sizeDelta = {s.w / scaleFactor, s.h / scaleFactor};
    }
    // one walk over the nodes: a change of structure anywhere lays everything out again, otherwise only the
    // subtrees whose inputs moved (a change under a layout group re-arranges the group)
    bool any = false;
    bool rebuild = structureDirty_ || nodes_.empty() || nodes_[0].rt != root;
    for (std::size_t i = 0; i < nodes_.size() && !rebuild; ++i) {
        Node& n = nodes_[i];
        // Clearing the flag on arrival cannot undo a mark, because marks go to the node itself or
        // to an ancestor, which has a lower index and was passed already.
        n.dirty = false;
        if (StructureChanged(i)) {
            rebuild = true;
            break;
        }
        if (!n.active || !NodeChanged(n)) continue;
        int r = int(i);
        // Climbs while the parent holds a layout group, since a change to one child can shift its
        // siblings. If C sits in group B and B in group A, a change to C marks A; with no group
        // above, C alone is marked.
        while (r > 0 && nodes_[std::size_t(nodes_[std::size_t(r)].parent)].group)
            r = nodes_[std::size_t(r)].parent;
        nodes_[std::size_t(r)].dirty = true;
        any = true;
    }
    if (rebuild) {
        Rebuild();
        ++stats_.rebuilds;
        ++stats_.passes;
        ResolveSubtree(0);
        return;
    }
    if (!any) return;
    ++stats_.passes;
    for (std::size_t i = 0; i < nodes_.size();) {
        if (nodes_[i].dirty) {
            ResolveSubtree(int(i));
            i = std::size_t(nodes_[i].end);
        } else {
            ++i;
        }
    }
}

int Canvas::AddNode(Actor& a, int parent) {
    const int index = int(nodes_.size());
    {
        // The reference lives in this block alone: the recursive calls below append to nodes_,
        // which can reallocate and leave it dangling. After that the node is reached by index.
        Node& n = nodes_.emplace_back();
        n.actor = &a;
        n.transform = &a.GetTransform();
        n.id = a.Id();
        n.parent = parent;
        // The root counts as active whatever its own flag says; StructureChanged skips the flag
        // for it in the same way.
        n.active = parent < 0 || a.ActiveSelf();
        n.firstComponent = std::uint32_t(components_.size());
        n.firstGraphic = std::uint32_t(graphics_.size());
        for (Component* c : a.Components()) {
            components_.push_back(c);
            if (auto* g = dynamic_cast<Graphic*>(c)) graphics_.push_back(g);
            else if (auto* rt = dynamic_cast<RectTransform*>(c); rt && !n.rt) n.rt = rt;
            else if (auto* lg = dynamic_cast<LayoutGroup*>(c); lg && !n.group) n.group = lg;
            else if (auto* le = dynamic_cast<LayoutElement*>(c); le && !n.element) n.element = le;
            else if (auto* cg = dynamic_cast<CanvasGroup*>(c); cg && !n.canvasGroup) n.canvasGroup = cg;
            else if (auto* m = dynamic_cast<RectMask*>(c); m && !n.mask) n.mask = m;
        }
        n.componentCount = std::uint32_t(components_.size()) - n.firstComponent;
        n.graphicCount = std::uint32_t(graphics_.size()) - n.firstGraphic;
        // An inactive node records zero children and none are added below it, so switching it on
        // has to count as a structural change.
        if (n.active) n.childCount = std::uint32_t(a.GetTransform().Children().size());
    }
    if (nodes_[std::size_t(index)].active)
        for (Transform* t : a.GetTransform().Children())
            AddNode(t->GetActor(), index);
    // Known only once the children are in. If node 0 has children 1 and 3, and 1 has child 2, then
    // end is 3 for node 1 and 4 for node 0, so a sibling walk visits 1, then 3, and stops at 4.
    nodes_[std::size_t(index)].end = int(nodes_.size());
    return index;
}

void Canvas::Rebuild() {
    nodes_.clear();
    components_.clear();
    graphics_.clear();
    AddNode(GetActor(), -1);
    structureDirty_ = false;
}

// Called in index order, so parents come before their children. The cached pointers may be stale,
// which is why the id is looked up and compared before the actor is read.
bool Canvas::StructureChanged(std::size_t i) const {
    const Node& n = nodes_[i];
    // children are matched before they are visited, so a destroyed actor is never read
    if (ObjectTable::Lookup(n.id) != static_cast<const Object*>(n.actor)) return true;
    if (i > 0 && n.actor->ActiveSelf() != n.active) return true;
    if (!n.active) return false;
    const auto& comps = n.actor->Components();
    if (comps.size() != n.componentCount ||
        !std::equal(comps.begin(), comps.end(), components_.begin() + std::ptrdiff_t(n.firstComponent)))
        return true;
    const auto& kids = n.transform->Children();
    if (kids.size() != n.childCount) return true;
    // Each live child must match the cached node at j, and end moves j on to the next sibling, so
    // a reordered child is caught as well as a new one.
    std::size_t j = i + 1;
    for (const Transform* k : kids) {
        if (j >= nodes_.size() || nodes_[j].transform != k) return true;
        j = std::size_t(nodes_[j].end);
    }
    return false;
}

// Checks the same inputs that Capture stores: a field added to one needs adding to the other, or
// its changes go unseen.
bool Canvas::NodeChanged(const Node& n) const {
    if (n.group && GroupParams(n.group) != n.groupParams) return true;
    if (n.element && ElementParams(n.element) != n.elementParams) return true;
    if (!n.rt) return false;
    const RectTransform& r = *n.rt;
    if (r.anchorMin != n.anchorMin || r.anchorMax != n.anchorMax || r.pivot != n.pivot ||
        r.anchoredPosition != n.anchoredPosition || r.sizeDelta != n.sizeDelta)
        return true;
    // the root ignores its actor's transform
    if (n.parent < 0) return false;
    return n.transform->LocalScale() != n.scale || !(n.transform->LocalRotation() == n.rotation);
}

void Canvas::Capture(Node& n) {
    n.groupParams = GroupParams(n.group);
    n.elementParams = ElementParams(n.element);
    n.scale = n.transform->LocalScale();
    n.rotation = n.transform->LocalRotation();
    if (!n.rt) return;
    n.anchorMin = n.rt->anchorMin;
    n.anchorMax = n.rt->anchorMax;
    n.pivot = n.rt->pivot;
    n.anchoredPosition = n.rt->anchoredPosition;
    n.sizeDelta = n.rt->sizeDelta;
}

void Canvas::ResolveSubtree(int index) {
    Node& n = nodes_[std::size_t(index)];
    if (n.parent < 0) {
        // the canvas actor's own scale is the canvas's business, not its children's
        n.rt->Resolve({0, 0, 0, 0}, Affine2{}, false);
        n.inner = n.rt->LocalRect();
        n.innerMap = n.rt->ToCanvas();
    } else {
        const Node& p = nodes_[std::size_t(n.parent)];
        if (n.rt) {
            n.rt->Resolve(p.inner, p.innerMap);
            ++stats_.resolved;
            if (n.group && n.group->fitContent) {
                // FitSize can change the rect's size, hence the second Resolve. Capture follows
                // both, so the fitted size is not taken for a change on the next pass.
                n.group->FitSize();
                n.rt->Resolve(p.inner, p.innerMap);
            }
            n.inner = n.rt->LocalRect();
            n.innerMap = n.rt->ToCanvas();
        } else {
            n.inner = p.inner;
            n.innerMap = p.innerMap;
        }
    }
    Capture(n);
    ResolveChildren(index);
}

void Canvas::ResolveChildren(int index) {
    const Node& n = nodes_[std::size_t(index)];
    if (!n.active) return;
    // Arranging comes before the children are resolved and captured, so what the group writes to
    // them is already part of their recorded state.
    if (n.group) n.group->Arrange(n.inner);
    for (int j = index + 1; j < nodes_[std::size_t(index)].end; j = nodes_[std::size_t(j)].end)
        if (nodes_[std::size_t(j)].active) ResolveSubtree(j);
}

void Canvas::CollectHits(Vec2 p, std::vector<Actor*>& out) {
    if (!nodes_.empty()) HitNode(0, p, false, out);
}

// The blocked flag travels by value, so a group silences its own subtree but not its siblings, and
// nothing below can lift it. Parents are pushed before children, which gives draw order.
void Canvas::HitNode(int index, Vec2 p, bool blocked, std::vector<Actor*>& out) {
    const Node& n = nodes_[std::size_t(index)];
    if (!n.active) return;
    if (n.canvasGroup && n.canvasGroup->IsEnabled() && !n.canvasGroup->blocksRaycasts) blocked = true;
    if (n.mask && n.mask->IsEnabled() && n.rt && !n.rt->ContainsCanvasPoint(p)) return;
    if (!blocked)
        for (std::uint32_t k = 0; k < n.graphicCount; ++k) {
            Graphic* g = graphics_[n.firstGraphic + k];
            if (g->IsActiveAndEnabled() && g->raycastTarget && g->color.a > 0.0f && g->HitTest(p)) {
                out.push_back(n.actor);
                break;
            }
        }
    for (int j = index + 1; j < n.end; j = nodes_[std::size_t(j)].end)
        HitNode(j, p, blocked, out);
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
    // the maps capture one reference each so the function needs no allocation
    struct ScreenMap {
        Rect sr;
        float s, screenH;
    } screen{};
    struct WorldMap {
        RenderContext* rc;
        const Transform* t;
    } world{&rc, &GetTransform()};
    if (renderMode == RenderMode::WorldSpace) {
        if (!rc.camera) return;
        const Transform& t = GetTransform();
        const Vec3 ls = t.LossyScale();
        const Vec3 origin = rc.Project(t.Position());
        // The geometric mean of the two scales serves as one factor: 0.01 by 0.04 counts as 0.02.
        ctx.pixelScale = rc.PixelsPerUnit(origin.z) * std::sqrt(std::abs(ls.x * ls.y));
        // The world struct is captured by reference and lives on this stack frame, so toRender
        // must not be kept after Draw returns; the same goes for screen below.
        ctx.toRender = [&world](Vec2 p) {
            const Vec3 r = world.rc->Project(world.t->TransformPoint({p.x, p.y, 0}));
            return Vec2{r.x, r.y};
        };
    } else {
        screen = {ScreenRect(), scaleFactor, screenH};
        ctx.pixelScale = scaleFactor;
        ctx.toRender = [&screen](Vec2 p) {
            // Render space has y down, so the screen y is subtracted from the height: at a height
            // of 1000, a factor of 2 and a viewport starting at 0, canvas y 100 lands at 800.
            return Vec2{screen.sr.x + p.x * screen.s, screen.screenH - (screen.sr.y + p.y * screen.s)};
        };
    }
    rc.list.BeginRecord("canvas", ctx.recording ? GetActor().Name() : std::string(), sortingOrder, color);
    rc.list.EndRecord();
    DrawNode(0, ctx, 1, nullptr);
}

namespace {
bool Overlap(const Rect& a, const Rect& b) {
    return a.x <= b.XMax() && b.x <= a.XMax() && a.y <= b.YMax() && b.y <= a.YMax();
}
} // namespace

void Canvas::DrawNode(int index, UiDrawContext& ctx, float alpha, const Rect* clip) {
    const Node& n = nodes_[std::size_t(index)];
    if (!n.active) return;
    if (n.canvasGroup && n.canvasGroup->IsEnabled()) alpha *= n.canvasGroup->alpha;
    if (alpha <= 0.001f) return;
    bool masked = false;
    Rect maskBox;
    if (n.rt && index > 0 && n.mask && n.mask->IsEnabled()) {
        Vec2 c[4];
        n.rt->CanvasCorners(c);
        clipScratch_.clear();
        for (Vec2 p : c)
            clipScratch_.push_back(ctx.toRender(p));
        ctx.list.PushClip(clipScratch_);
        masked = true;
        // rows of a long list far outside the viewport cost nothing to draw
        maskBox = clip ? Rect::Intersect(*clip, n.rt->CanvasBox()) : n.rt->CanvasBox();
        // The box belongs to this call, and the pointer stays valid for the child calls because
        // they finish first.
        clip = &maskBox;
    }
    ctx.alpha = alpha;
    for (std::uint32_t k = 0; k < n.graphicCount; ++k) {
        Graphic* g = graphics_[n.firstGraphic + k];
        if (!g->IsActiveAndEnabled()) continue;
        if (clip && !Overlap(*clip, g->CanvasBounds())) continue;
        const Color c = g->color * g->Tint();
        ctx.list.BeginRecord(g->KindLabel(), ctx.recording ? n.actor->Name() : std::string(), sortingOrder,
                             c.WithAlpha(c.a * alpha), ctx.recording ? g->Label() : std::string());
        g->Populate(ctx);
        ctx.list.SetBlend(BlendMode::Alpha);
        ctx.list.EndRecord();
    }
    for (int j = index + 1; j < n.end; j = nodes_[std::size_t(j)].end)
        DrawNode(j, ctx, alpha, clip);
    if (masked) ctx.list.PopClip();
}

// Blends the width and height ratios as powers of two. For a 2160 by 1920 screen against 1080 by
// 1920 the logarithms are 1 and 0: match 0 gives 2, match 1 gives 1, and 0.5 gives about 1.41.
float CanvasScaler::ScaleWithScreen(Vec2 size, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || size.x <= 0 || size.y <= 0) return 1;
    const float lw = std::log2(size.x / reference.x);
    const float lh = std::log2(size.y / reference.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    return std::pow(2.0f, lw + (lh - lw) * m);
}

float CanvasScaler::ScaleFor(Vec2 size) const {
    if (mode == Mode::ConstantPixelSize) return constantScale > 0 ? constantScale : 1;
    // asked for on every layout check and pointer raycast: the logarithms only when the screen or setting
    // changed
    if (!(size == lastSize_ && referenceResolution == lastReference_ &&
          std::bit_cast<std::uint32_t>(matchWidthOrHeight) == std::bit_cast<std::uint32_t>(lastMatch_))) {
        lastSize_ = size;
        lastReference_ = referenceResolution;
        lastMatch_ = matchWidthOrHeight;
        lastScale_ = ScaleWithScreen(size, referenceResolution, matchWidthOrHeight);
    }
    return lastScale_;
}

// With no rect the box is made so large that mask culling does not drop the graphic. HitTest goes
// the other way and reports a miss.
Rect Graphic::CanvasBounds() {
    const RectTransform* r = GetRect();
    return r ? r->CanvasBox() : Rect{-1e9f, -1e9f, 2e9f, 2e9f};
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
