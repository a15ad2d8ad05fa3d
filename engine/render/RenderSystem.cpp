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
    Renderer* r;
    StagedSprite staged; // first == kNotStaged: the renderer draws itself
    float dist;          // from the camera
};

std::uint64_t SortKey(const Renderer& r) {
    const std::uint64_t l = std::uint32_t(r.sortingLayer) ^ 0x80000000u,
                        o = std::uint32_t(r.sortingOrder) ^ 0x80000000u;
    return (l << 32) | o;
}

// What one sorting layer and order holds this frame, in found order.
struct Bucket {
    std::uint64_t key = 0;
    bool rises = false; // a distance above the one before: the bucket needs ordering further first
    std::vector<Item> items;
#if defined(__GNUC__)
    [[gnu::always_inline]]
#endif
    void Add(Renderer* r, StagedSprite staged, float d) {
        rises = rises || (!items.empty() && d > items.back().dist);
        items.push_back({r, staged, d});
    }
};

// Draw order: sorting layer, then sorting order, then (for a camera) further first, then the order found.
// Thousands of sprites share a few orders, so they are dealt into one bucket per order as they are found,
// and the buckets (kept between frames, in key order) are drawn one after another: nothing is sorted but
// the rare bucket whose distances differ.
class DrawOrder {
public:
    void Begin() {
        // orders unused this frame go once there are many, so their room does not pile up
        if (buckets_.size() > kKeep)
            std::erase_if(buckets_, [](const Bucket& b) { return b.items.empty(); });
        for (Bucket& b : buckets_) {
            b.items.clear();
            b.rises = false;
        }
        recent_.fill(nullptr);
    }
    Bucket& Of(std::uint64_t key) {
        Bucket* b = recent_[Slot(key)];
        if (b && b->key == key) [[likely]]
            return *b;
        return Find(key);
    }
#if defined(__GNUC__)
    [[gnu::noinline]]
#endif
    Bucket& Find(std::uint64_t key) {
        auto at = std::lower_bound(buckets_.begin(), buckets_.end(), key,
                                   [](const Bucket& b, std::uint64_t k) { return b.key < k; });
        if (at == buckets_.end() || at->key != key) {
            at = buckets_.insert(at, Bucket{});
            at->key = key;
            recent_.fill(nullptr); // the buckets moved
        }
        return *(recent_[Slot(key)] = &*at);
    }
    // Calls draw(items, count) for each stretch in draw order.
    template <class F> void Draw(bool byDistance, F&& draw) {
        for (Bucket& b : buckets_) {
            if (b.items.empty()) continue;
            if (!byDistance || !b.rises) {
                draw(b.items.data(), b.items.size());
                continue;
            }
            thread_local std::vector<std::uint32_t> order;
            thread_local std::vector<Item> sorted;
            order.resize(b.items.size());
            for (std::uint32_t i = 0; i < order.size(); ++i)
                order[i] = i;
            const Item* d = b.items.data();
            std::sort(order.begin(), order.end(), [d](std::uint32_t x, std::uint32_t y) {
                return d[x].dist != d[y].dist ? d[x].dist > d[y].dist : x < y;
            });
            sorted.resize(order.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                sorted[i] = b.items[order[i]];
            draw(sorted.data(), sorted.size());
        }
    }

private:
    static constexpr std::size_t kKeep = 64;
    // sprites of a few orders come mixed: the buckets of the orders last met, by a few bits of their key
    static std::size_t Slot(std::uint64_t key) { return (std::uint32_t(key) ^ std::uint32_t(key >> 32)) & 15u; }
    std::vector<Bucket> buckets_; // by key
    std::array<Bucket*, 16> recent_{};
};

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

// Items in draw order; staged sprites of one page and blend in a row go in as one run.
void DrawItems(DrawList& list, RenderContext& ctx, const Item* items, std::size_t n) {
    const bool record = list.Recording();
    for (std::size_t i = 0; i < n;) {
        const Item& it = items[i];
        if (it.staged.first == kNotStaged) {
            DrawItem(list, *it.r, ctx);
            ++i;
            continue;
        }
        if (record) {
            DrawStagedItem(list, *it.r, it.staged);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && items[j].staged.first != kNotStaged && items[j].staged.page == it.staged.page &&
               items[j].staged.blend == it.staged.blend)
            ++j;
        list.DrawStagedRun(j - i, it.staged.page, it.staged.blend,
                           [items = items + i](std::size_t k) { return items[k].staged.first; });
        i = j;
    }
}

struct CameraPass {
    Camera* cam;
    Rect renderRect;
    bool clip;
    RenderContext ctx;
    DrawOrder* order;
};

// Every line of an object of `Bytes` at `p` (it may start anywhere in its first line).
template <std::size_t Bytes> void PrefetchObject(const void* p) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t at = 0; at < Bytes; at += 64)
        __builtin_prefetch(c + at);
    __builtin_prefetch(c + Bytes - 1);
}

#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline void StageInto(CameraPass& p, SpriteRenderer* s, std::uint64_t key, bool flat) {
    Bucket& b = p.order->Of(key);
    StagedSprite staged;
    float dist;
    if (!(flat ? s->StageFlat(p.ctx, staged, dist) : s->Stage(p.ctx, staged, dist))) {
        staged.first = kNotStaged;
        dist = s->SortDistance(*p.cam);
    }
    b.Add(s, staged, dist);
}

// Sprites come by the thousand from one store, scattered in memory: walking the store itself (no actor is
// read for a sprite that is off) and fetching the renderers and transforms a few sprites ahead keeps the
// loop from waiting on memory at every sprite. `onlyPass`: the usual frame, one camera drawing every layer
// (`flat`: under a flat view).
template <bool OnlyPass, bool Flat>
void StageSprites(std::span<Component* const> sprites, std::vector<CameraPass>& passes, bool everyLayer) {
    constexpr std::size_t kAhead = 16, kTransformAhead = 8;
    const std::size_t n = sprites.size();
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
        if constexpr (OnlyPass) {
            StageInto(passes[0], s, key, Flat);
        } else {
            const std::uint32_t layerBit = everyLayer ? 1u : 1u << s->GetActor().Layer();
            for (CameraPass& p : passes)
                if (p.cam->cullingMask & layerBit) StageInto(p, s, key, false);
        }
    }
}

void StageSprites(std::span<Component* const> sprites, std::vector<CameraPass>& passes) {
    // cameras that draw every layer need not read the actor's
    bool everyLayer = true;
    for (const CameraPass& p : passes)
        everyLayer = everyLayer && p.cam->cullingMask == ~std::uint32_t(0);
    if (passes.size() != 1 || !everyLayer)
        StageSprites<false, false>(sprites, passes, everyLayer);
    else if (passes[0].ctx.FlatView())
        StageSprites<true, true>(sprites, passes, true);
    else
        StageSprites<true, false>(sprites, passes, true);
}
} // namespace

void RenderSystem::BuildFrame(World& world, DrawList& list) {
    list.Clear();
    thread_local std::vector<Renderer*> renderers;
    thread_local std::vector<Camera*> cameras;
    thread_local std::vector<DrawOrder> orders;
    thread_local std::vector<CameraPass> passes;
    thread_local DrawOrder overlays;
    renderers.clear();
    cameras.clear();
    passes.clear();
    overlays.Begin();
    world.ForEach<Camera>([&](Camera& c) {
        if (c.IsActiveAndEnabled()) cameras.push_back(&c);
    });
    // by depth, keeping the found order of equal depths; stable_sort would allocate every frame
    for (std::size_t i = 1; i < cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
    const float screenH = float(Screen::Height());
    if (orders.size() < cameras.size()) orders.resize(cameras.size());
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        Camera* cam = cameras[c];
        const Rect px = cam->PixelRect();
        const Rect renderRect{px.x, screenH - px.y - px.h, px.w, px.h};
        const bool clip = px.w < float(Screen::Width()) - 0.5f || px.h < screenH - 0.5f;
        orders[c].Begin();
        passes.push_back({cam, renderRect, clip, RenderContext(list, cam, renderRect), &orders[c]});
    }

    // One pass over the renderers sorts them into the cameras; a plain sprite also places its quad then,
    // while its transform is at hand, and only its indices go in once the order is known.
    auto gather = [&](Renderer* r) {
        if (r->IsOverlay()) {
            overlays.Of(SortKey(*r)).Add(r, {kNotStaged}, 0);
            return;
        }
        const Camera* bound = r->BoundCamera();
        const std::uint32_t layerBit = 1u << r->GetActor().Layer();
        const std::uint64_t key = SortKey(*r);
        for (CameraPass& p : passes) {
            if (bound && bound != p.cam) continue;
            if (!(p.cam->cullingMask & layerBit)) continue;
            p.order->Of(key).Add(r, {kNotStaged}, r->SortDistance(*p.cam));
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
        if (p.clip) list.PushClip(p.renderRect);
        p.order->Draw(true, [&](const Item* items, std::size_t n) { DrawItems(list, p.ctx, items, n); });
        if (p.clip) list.PopClip();
    }

    RenderContext overlay(list, nullptr, {0, 0, float(Screen::Width()), screenH});
    overlays.Draw(false, [&](const Item* items, std::size_t n) { DrawItems(list, overlay, items, n); });
}

} // namespace engine
