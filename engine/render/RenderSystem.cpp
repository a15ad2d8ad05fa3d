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
        auto before = [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.dist != b.dist) return a.dist > b.dist;
            return a.seq < b.seq;
        };
        // a screen of bullets is mostly in order already
        if (!std::is_sorted(items.begin(), items.end(), before)) std::sort(items.begin(), items.end(), before);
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
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    RenderContext overlay(list, nullptr, {0, 0, float(Screen::Width()), screenH});
    for (const Item& it : items)
        DrawItem(list, *it.r, overlay);
}

} // namespace engine
