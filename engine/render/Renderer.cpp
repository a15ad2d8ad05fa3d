#include "engine/render/Renderer.h"

#include "engine/core/Hash.h"
#include "engine/core/World.h"

namespace engine {

RenderContext::RenderContext(DrawList& l, const Camera* cam, Rect rect)
    : list(l)
    , camera(cam)
    , pixelRect(rect) {
    if (!cam) return;
    // the camera's pose and scale once per frame, so projecting a point is a rotation and a scale
    ortho_ = cam->orthographic;
    camPos_ = cam->GetTransform().Position();
    camInv_ = cam->GetTransform().Rotation().Inverse();
    ppu_ = cam->PixelsPerUnit();
    cx_ = rect.x + rect.w / 2;
    cy_ = rect.y + rect.h / 2;
}

Vec3 RenderContext::Project(Vec3 world) const {
    if (!camera) return {world.x, world.y, 0};
    if (!ortho_) return camera->WorldToRender(world);
    const Vec3 c = camInv_ * (world - camPos_);
    return {cx_ + c.x * ppu_, cy_ - c.y * ppu_, c.z};
}

float RenderContext::PixelsPerUnit(float dist) const {
    if (!camera) return 1.0f;
    return ortho_ ? ppu_ : camera->PixelsPerUnit(dist);
}

bool RenderContext::LocalToRender(const Transform& t, Affine2D& out) const {
    if (camera && !ortho_) return false;
    // the local x and y axes as the camera sees them; every sprite asks, so no point is projected
    const Vec3 p = t.Position(), s = t.LossyScale();
    const Quat q = camera ? camInv_ * t.Rotation() : t.Rotation();
    const Vec2 ax{(1 - 2 * (q.y * q.y + q.z * q.z)) * s.x, 2 * (q.x * q.y + q.w * q.z) * s.x};
    const Vec2 ay{2 * (q.x * q.y - q.w * q.z) * s.y, (1 - 2 * (q.x * q.x + q.z * q.z)) * s.y};
    if (!camera) {
        out = {ax.x, ay.x, ax.y, ay.y, p.x, p.y};
        return true;
    }
    const Vec3 o = Project(p);
    out = {ax.x * ppu_, ay.x * ppu_, -ax.y * ppu_, -ay.y * ppu_, o.x, o.y};
    return true;
}

void Renderer::SetColor(std::string_view property, Color c) {
    if (property == "_Emission" || property == "_EmissionColor")
        emission = c;
    else
        color = c; // "_Color", "_TintColor" and anything else name the main colour
}

Color Renderer::GetColor(std::string_view property) const {
    if (property == "_Emission" || property == "_EmissionColor") return emission;
    return color;
}

Color Renderer::Swapped(const Color& v) const {
    const float lum = 0.3f * v.r + 0.59f * v.g + 0.11f * v.b;
    if (look == Look::Locked) return {0.06f + 0.1f * lum, 0.08f + 0.1f * lum, 0.14f + 0.12f * lum, v.a};
    // hologram: brightness kept as a cyan glow, partly see-through
    return {0.2f * lum, 0.55f + 0.45f * lum, 0.75f + 0.25f * lum, v.a * (0.35f + 0.4f * lum)};
}

void Renderer::SetTextureOffset(std::string_view, Vec2 offset) {
    mainTexOffset_ = offset;
}
Vec2 Renderer::GetTextureOffset(std::string_view) const {
    return mainTexOffset_;
}

float Renderer::SortDistance(const Camera& cam) const {
    return cam.Depth(GetTransform().Position());
}

void Renderer::Digest(Hasher& h) const {
    h.Add(sortingOrder).Add(color.r).Add(color.g).Add(color.b).Add(color.a).Add(emission.r).Add(emission.a);
}

namespace detail {
namespace {
std::vector<RendererCollector>& Collectors() {
    static std::vector<RendererCollector> c;
    return c;
}
} // namespace
bool AddRendererCollector(RendererCollector c) {
    Collectors().push_back(c);
    return true;
}
const std::vector<RendererCollector>& RendererCollectors() {
    return Collectors();
}
} // namespace detail

} // namespace engine
