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
    depthAxis_ = cam->GetTransform().Rotation() * Vec3::Forward(); // as Camera::Depth has it
    alongZ_ = depthAxis_.x == 0 && depthAxis_.y == 0 && depthAxis_.z == 1;
    camTurned_ = !(camInv_ == Quat::Identity());
    ppu_ = cam->PixelsPerUnit();
    cx_ = rect.x + rect.w / 2;
    cy_ = rect.y + rect.h / 2;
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
