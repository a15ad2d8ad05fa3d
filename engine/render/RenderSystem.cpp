#include "engine/render/RenderSystem.h"

#include <algorithm>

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

void DrawItem(DrawList& list, Renderer& r, RenderContext& ctx) {
    if (r.RecordsItself()) {
        list.SetBlend(r.blend);
        r.Draw(ctx);
        list.SetBlend(BlendMode::Alpha);
        return;
    }
    list.BeginRecord(r.KindLabel(), list.Recording() ? r.GetActor().Name() : std::string(), r.sortingOrder,
                     r.color, list.Recording() ? r.Label() : std::string());
    list.SetBlend(r.blend);
    r.Draw(ctx);
    list.SetBlend(BlendMode::Alpha);
    list.EndRecord();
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
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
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
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.dist != b.dist) return a.dist > b.dist;
            return a.seq < b.seq;
        });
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
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    RenderContext overlay(list, nullptr, {0, 0, float(Screen::Width()), screenH});
    for (const Item& it : items)
        DrawItem(list, *it.r, overlay);
}

} // namespace engine
