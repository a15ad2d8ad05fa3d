#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"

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
struct Item {
    int layer, order;
    float dist;
    std::uint32_t seq;
    Renderer* r;
};

// Draw order: sorting layer, then sorting order, then (for a camera) further first, then the order found.
// Thousands of sprites share a few orders, so a stable radix pass over layer and order does most of it.
void SortItems(std::vector<Item>& items, bool byDistance) {
    thread_local std::vector<Item> scratch;
    auto key = [](const Item& it) {
        const std::uint64_t l = std::uint32_t(it.layer) ^ 0x80000000u, o = std::uint32_t(it.order) ^ 0x80000000u;
        return (l << 32) | o;
    };
    const std::size_t n = items.size();
    if (n < 2) return;
    scratch.resize(n);
    // only the bytes that differ between items need a pass: usually one or two of the order's
    std::uint64_t any = 0, all = ~std::uint64_t(0);
    for (const Item& it : items) {
        any |= key(it);
        all &= key(it);
    }
    const std::uint64_t varying = any ^ all;
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xff) == 0) continue;
        std::array<std::uint32_t, 257> count{};
        for (const Item& it : items)
            ++count[((key(it) >> shift) & 0xff) + 1];
        for (std::size_t d = 0; d < 256; ++d)
            count[d + 1] += count[d];
        for (const Item& it : items)
            scratch[count[(key(it) >> shift) & 0xff]++] = it;
        items.swap(scratch);
    }
    if (!byDistance) return;
    auto further = [](const Item& a, const Item& b) { return a.dist != b.dist ? a.dist > b.dist : a.seq < b.seq; };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && key(items[j]) == key(items[i]))
            ++j;
        if (!std::is_sorted(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j), further))
            std::sort(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(j), further);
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
} // namespace

void RenderSystem::BuildFrame(World& world, DrawList& list) {
    list.Clear();
    thread_local std::vector<Renderer*> renderers;
    thread_local std::vector<Camera*> cameras;
    thread_local std::vector<Item> items;
    renderers.clear();
    cameras.clear();
    for (auto collect : detail::RendererCollectors())
        collect(world, renderers);
    world.ForEach<Camera>([&](Camera& c) {
        if (c.IsActiveAndEnabled()) cameras.push_back(&c);
    });
    // by depth, keeping the found order of equal depths; stable_sort would allocate every frame
    for (std::size_t i = 1; i < cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
    const float screenH = float(Screen::Height());

    for (Camera* cam : cameras) {
        const Rect px = cam->PixelRect();
        const Rect renderRect{px.x, screenH - px.y - px.h, px.w, px.h};
        if (cam->clearBackground) {
            const Color bg = cam->useSceneSky ? RenderSettings::Sky() : cam->background;
            list.BeginRecord("camera", cam->GetActor().Name(), -32768, bg);
            list.AddQuad(renderRect, bg);
            list.EndRecord();
        }
        items.clear();
        std::uint32_t seq = 0;
        for (Renderer* r : renderers) {
            if (r->IsOverlay()) continue;
            const Camera* bound = r->BoundCamera();
            if (bound && bound != cam) continue;
            if (!(cam->cullingMask & (1u << r->GetActor().Layer()))) continue;
            items.push_back({r->sortingLayer, r->sortingOrder, r->SortDistance(*cam), seq++, r});
        }
        SortItems(items, true);
        const bool clip = px.w < float(Screen::Width()) - 0.5f || px.h < screenH - 0.5f;
        if (clip) list.PushClip(renderRect);
        RenderContext ctx(list, cam, renderRect);
        for (const Item& it : items)
            DrawItem(list, *it.r, ctx);
        if (clip) list.PopClip();
    }

    items.clear();
    std::uint32_t seq = 0;
    for (Renderer* r : renderers)
        if (r->IsOverlay()) items.push_back({r->sortingLayer, r->sortingOrder, 0, seq++, r});
    SortItems(items, false);
    RenderContext overlay(list, nullptr, {0, 0, float(Screen::Width()), screenH});
    for (const Item& it : items)
        DrawItem(list, *it.r, overlay);
}

} // namespace engine
