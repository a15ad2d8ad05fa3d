#pragma once
// Builds each frame's DrawList from the cameras and renderers of the world and hands it to the backend.
// Order: cameras by depth; per camera its background, then its renderers (and canvases bound to it) by
// sorting layer, sorting order and distance (further first); then screen overlays by sorting order.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(const DrawList& frame) = 0;
};

class RenderSystem final : public System {
public:
    // Registers itself for the render phase of `world`; `backend` may be null (frames are built, not shown).
    RenderSystem(World& world, RenderBackend* backend);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Run(Phase phase, World& world) override;
    const DrawList& Frame() const { return frame_; }
    DrawList& Frame() { return frame_; }
    void SetBackend(RenderBackend* backend) { backend_ = backend; }

    static void BuildFrame(World& world, DrawList& out);

private:
    World& world_;
    RenderBackend* backend_;
    DrawList frame_;
};

} // namespace engine
