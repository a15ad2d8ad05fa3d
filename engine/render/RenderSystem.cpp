#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"

namespace engine {

RenderSystem::RenderSystem(World& world, RenderBackend* backend)
    : world_(world)
    , backend_(backend) {
    world_.AddSystem(Phase::Render, this);
}

RenderSystem::~RenderSystem() {
    world_.RemoveSystem(this);
}

void RenderSystem::Run(Phase phase, World& world) {
    if (phase != Phase::Render) return;
    BuildFrame(world, frame_);
    if (backend_) backend_->Render(frame_);
}

namespace {
constexpr std::uint32_t kNotStaged = ~std::uint32_t(0);

struct Item {
    std::uint64_t key; // sorting layer, then sorting order
    Renderer* r;
    float dist;
    std::uint32_t seq;
    StagedSprite staged; // first == kNotStaged: the renderer draws itself
};

std::uint64_t SortKey(const Renderer& r) {
    const std::uint64_t l = std::uint32_t(r.sortingLayer) ^ 0x80000000u,
                        o = std::uint32_t(r.sortingOrder) ^ 0x80000000u;
    return (l << 32) | o;
}

// Draw order: sorting layer, then sorting order, then (for a camera) further first, then the order found.
// Thousands of sprites share a few orders, so a stable radix pass over layer and order does most of it.
void SortItems(std::vector<Item>& items, bool byDistance) {
    thread_local std::vector<Item> scratch;
    const std::size_t n = items.size();
    if (n < 2) return;
    // only the bytes that differ between items need a pass: usually one or two of the order's; and when every
    // distance is the same (a flat field under an orthographic camera) the stable passes already finish it
    std::uint64_t any = 0, all = ~std::uint64_t(0);
    bool keysSorted = true, oneDistance = true;
    for (std::size_t i = 0; i < n; ++i) {
        any |= items[i].key;
        all &= items[i].key;
        if (i > 0) {
            keysSorted = keysSorted && items[i - 1].key <= items[i].key;
            oneDistance = oneDistance && items[i].dist == items[0].dist;
        }
    }
    const std::uint64_t varying = keysSorted ? 0 : any ^ all;
    if (varying) scratch.resize(n);
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xff) == 0) continue;
        std::array<std::uint32_t, 257> count{};
        for (const Item& it : items)
            ++count[((it.key >> shift) & 0xff) + 1];
        for (std::size_t d = 0; d < 256; ++d)
            count[d + 1] += count[d];
        for (const Item& it : items)
            scratch[count[(it.key >> shift) & 0xff]++] = it;
        items.swap(scratch);
    }
    if (!byDistance || oneDistance) return;
    auto further = [](const Item& a, const Item& b) { return a.dist != b.dist ? a.dist > b.dist : a.seq < b.seq; };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        // the stable passes leave each run in found order, so it is in order unless a distance rises
        bool rises = false;
        for (; j < n && items[j].key == items[i].key; ++j)
            rises = rises || items[j].dist > items[j - 1].dist;
        const bool sorted = !rises;
        if (!sorted) std::sort(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j), further);
        i = j;
    }
}

void DrawItem(DrawList& list, Renderer& r, RenderContext& ctx) {
    if (r.RecordsItself()) {
        list.SetBlend(r.blend);
        r.Draw(ctx);
        list.SetBlend(BlendMode::Alpha);
        return;
    }
    const bool record = list.Recording();
    if (record) list.BeginRecord(r.KindLabel(), r.GetActor().Name(), r.sortingOrder, r.color, r.Label());
    list.SetBlend(r.blend);
    r.Draw(ctx);
    list.SetBlend(BlendMode::Alpha);
    if (record) list.EndRecord();
}

// A sprite whose quad was placed while gathering: only its indices go in at its turn.
void DrawStagedItem(DrawList& list, const Renderer& r, const StagedSprite& s) {
    const bool record = list.Recording();
    if (record) list.BeginRecord(r.KindLabel(), r.GetActor().Name(), r.sortingOrder, r.color, r.Label());
    list.DrawStaged(s.first, s.page, s.blend);
    if (record) list.EndRecord();
}

struct CameraPass {
    Camera* cam;
    Rect renderRect;
    bool clip;
    RenderContext ctx;
    std::vector<Item>* items;
};

// Every line of an object of `Bytes` at `p` (it may start anywhere in its first line).
template <std::size_t Bytes> void PrefetchObject(const void* p) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t at = 0; at < Bytes; at += 64)
        __builtin_prefetch(c + at);
    __builtin_prefetch(c + Bytes - 1);
}

void StageInto(CameraPass& p, SpriteRenderer* s, std::uint64_t key) {
    Item& it = p.items->emplace_back();
    it.key = key;
    it.r = s;
    it.seq = std::uint32_t(p.items->size() - 1);
    if (!s->Stage(p.ctx, it.staged, it.dist)) {
        it.staged.first = kNotStaged;
        it.dist = s->SortDistance(*p.cam);
    }
}

// Sprites come by the thousand from one store, scattered in memory: walking the store itself (no actor is
// read for a sprite that is off) and fetching the renderers and transforms a few sprites ahead keeps the
// loop from waiting on memory at every sprite.
void StageSprites(std::span<Component* const> sprites, std::vector<CameraPass>& passes) {
    constexpr std::size_t kAhead = 16, kTransformAhead = 8;
    const std::size_t n = sprites.size();
    // cameras that draw every layer need not read the actor's
    bool everyLayer = true;
    for (const CameraPass& p : passes)
        everyLayer = everyLayer && p.cam->cullingMask == ~std::uint32_t(0);
    // the usual frame: one camera that draws every layer
    CameraPass* onlyPass = passes.size() == 1 && everyLayer ? &passes[0] : nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        // first the line with the live flag; the rest only of sprites that are drawn (many are off)
        if (i + kAhead < n) PrefetchObject<sizeof(Component)>(sprites[i + kAhead]);
        if (i + kTransformAhead < n) {
            const Component* next = sprites[i + kTransformAhead];
            if (next->IsActiveAndEnabled() && !next->IsDestroying()) {
                PrefetchObject<sizeof(SpriteRenderer)>(next);
                PrefetchObject<sizeof(Transform)>(&next->GetTransform());
            }
        }
        auto* s = static_cast<SpriteRenderer*>(sprites[i]);
        if (!s->IsActiveAndEnabled() || s->IsDestroying()) continue;
        const std::uint64_t key = SortKey(*s);
        if (onlyPass) {
            StageInto(*onlyPass, s, key);
            continue;
        }
        const std::uint32_t layerBit = everyLayer ? 1u : 1u << s->GetActor().Layer();
        for (CameraPass& p : passes)
            if (p.cam->cullingMask & layerBit) StageInto(p, s, key);
    }
}
} // namespace

void RenderSystem::BuildFrame(World& world, DrawList& list) {
    list.Clear();
    thread_local std::vector<Renderer*> renderers;
    thread_local std::vector<Camera*> cameras;
    thread_local std::vector<std::vector<Item>> itemLists;
    thread_local std::vector<CameraPass> passes;
    thread_local std::vector<Item> overlays;
    renderers.clear();
    cameras.clear();
    passes.clear();
    overlays.clear();
    world.ForEach<Camera>([&](Camera& c) {
        if (c.IsActiveAndEnabled()) cameras.push_back(&c);
    });
    // by depth, keeping the found order of equal depths; stable_sort would allocate every frame
    for (std::size_t i = 1; i < cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
    const float screenH = float(Screen::Height());
    if (itemLists.size() < cameras.size()) itemLists.resize(cameras.size());
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        Camera* cam = cameras[c];
        const Rect px = cam->PixelRect();
        const Rect renderRect{px.x, screenH - px.y - px.h, px.w, px.h};
        const bool clip = px.w < float(Screen::Width()) - 0.5f || px.h < screenH - 0.5f;
        itemLists[c].clear();
        passes.push_back({cam, renderRect, clip, RenderContext(list, cam, renderRect), &itemLists[c]});
    }

    // One pass over the renderers sorts them into the cameras; a plain sprite also places its quad then,
    // while its transform is at hand, and only its indices go in once the order is known.
    auto gather = [&](Renderer* r) {
        if (r->IsOverlay()) {
            overlays.push_back({SortKey(*r), r, 0, std::uint32_t(overlays.size()), {kNotStaged}});
            return;
        }
        const Camera* bound = r->BoundCamera();
        const std::uint32_t layerBit = 1u << r->GetActor().Layer();
        const std::uint64_t key = SortKey(*r);
        for (CameraPass& p : passes) {
            if (bound && bound != p.cam) continue;
            if (!(p.cam->cullingMask & layerBit)) continue;
            p.items->push_back({key, r, r->SortDistance(*p.cam), std::uint32_t(p.items->size()), {kNotStaged}});
        }
    };
    const KindId spriteKind = KindOf<SpriteRenderer>();
    for (const detail::RendererCollector& kind : detail::RendererCollectors()) {
        if (kind.kind == spriteKind) {
            StageSprites(world.StoredComponents(spriteKind), passes);
            continue;
        }
        renderers.clear();
        kind.collect(world, renderers);
        for (Renderer* r : renderers)
            gather(r);
    }

    for (CameraPass& p : passes) {
        Camera* cam = p.cam;
        if (cam->clearBackground) {
            const Color bg = cam->useSceneSky ? RenderSettings::Sky() : cam->background;
            list.BeginRecord("camera", cam->GetActor().Name(), -32768, bg);
            list.AddQuad(p.renderRect, bg);
            list.EndRecord();
        }
        SortItems(*p.items, true);
        if (p.clip) list.PushClip(p.renderRect);
        for (const Item& it : *p.items) {
            if (it.staged.first != kNotStaged)
                DrawStagedItem(list, *it.r, it.staged);
            else
                DrawItem(list, *it.r, p.ctx);
        }
        if (p.clip) list.PopClip();
    }

    SortItems(overlays, false);
    RenderContext overlay(list, nullptr, {0, 0, float(Screen::Width()), screenH});
    for (const Item& it : overlays)
        DrawItem(list, *it.r, overlay);
}

} // namespace engine
