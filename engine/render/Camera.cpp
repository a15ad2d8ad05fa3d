/*
 * Converts points between world, viewport, screen and render space, and builds rays through screen
 * points. Going out, a world point becomes a viewport point, then pixels, then a top-left based
 * position; coming back, pixels become a viewport point and then a world point. In both directions
 * z carries the distance along the camera's forward axis. The pixel conversions rest on
 * PixelRect(), which scales the viewport by the current Screen size.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    // At least one pixel each way, so a zero window size does not reach the divisions in the
    // camera code.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Camera::SetViewport(const Rect& r) {
    viewport_ = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f), std::clamp(r.w, 0.0f, 1.0f),
                 std::clamp(r.h, 0.0f, 1.0f)};
}

void Camera::CenterViewport() {
    // A width of 0.8 leaves 0.2 over, so x becomes 0.1.
    viewport_.x = (1 - viewport_.w) / 2;
    viewport_.y = (1 - viewport_.h) / 2;
}

Rect Camera::PixelRect() const {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    return {viewport_.x * w, viewport_.y * h, viewport_.w * w, viewport_.h * h};
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.h > 0 ? r.w / r.h : 1.0f;
}

float Camera::Depth(Vec3 world) const {
    const Transform& t = GetTransform();
    // The kept axis is right only while Version() changes with every move or turn of the
    // transform.
    if (&t != depthOf_ || t.Version() != depthVersion_) {
        depthOf_ = &t;
        depthVersion_ = t.Version();
        depthOrigin_ = t.Position();
        depthAxis_ = t.Rotation() * Vec3::Forward();
    }
    return Dot(depthAxis_, world - depthOrigin_);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    // inverse transform includes scale; cameras are not scaled in practice, use rotation and position only
    const Transform& t = GetTransform();
    const Vec3 c = t.Rotation().Inverse() * (world - t.Position());
    float nx, ny;
    if (orthographic) {
        // With size 5 and aspect 2, a point 10 units to the right gives nx 1, which is the right
        // edge, viewport x 1.
        nx = c.x / (orthographicSize * Aspect());
        ny = c.y / orthographicSize;
    } else {
        const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        // Keeps a point level with the camera from dividing by zero. Negative z stays as it is, so
        // a point behind the camera comes out mirrored and is told apart by the z returned.
        const float z = std::abs(c.z) > 1e-6f ? c.z : 1e-6f;
        nx = c.x / (z * tanHalf * Aspect());
        ny = c.y / (z * tanHalf);
    }
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, c.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Rect r = PixelRect();
    return {r.x + v.x * r.w, r.y + v.y * r.h, v.z};
}

Vec3 Camera::WorldToRender(Vec3 world) const {
    const Vec3 s = WorldToScreenPoint(world);
    return {s.x, float(Screen::Height()) - s.y, s.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    const Transform& t = GetTransform();
    const float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    Vec3 c;
    if (orthographic) {
        c = {nx * orthographicSize * Aspect(), ny * orthographicSize, v.z};
    } else {
        const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        // The offset grows with v.z, undoing the division by z above; at v.z 0 every viewport
        // point maps to the camera's own position.
        c = {nx * v.z * tanHalf * Aspect(), ny * v.z * tanHalf, v.z};
    }
    return t.Position() + t.Rotation() * c;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    const Rect r = PixelRect();
    const float vx = r.w > 0 ? (s.x - r.x) / r.w : 0, vy = r.h > 0 ? (s.y - r.y) / r.h : 0;
    return ViewportToWorldPoint({vx, vy, s.z});
}

Ray Camera::ScreenPointToRay(Vec2 s) const {
    const Transform& t = GetTransform();
    if (orthographic) {
        // Orthographic rays are parallel, so each starts at its own point on the near plane.
        const Vec3 o = ScreenToWorldPoint({s.x, s.y, nearClip});
        return {o, t.Forward().Normalized()};
    }
    // Only the direction to this point is used, so the depth of 1 is arbitrary but must be
    // positive.
    const Vec3 far = ScreenToWorldPoint({s.x, s.y, 1});
    const Vec3 o = t.Position();
    const Vec3 d = (far - o).Normalized();
    return {o + d * nearClip, d};
}

std::optional<Vec3> Camera::ScreenPointToPlane(Vec2 s, const Plane& plane) const {
    const Ray ray = ScreenPointToRay(s);
    if (auto d = plane.Raycast(ray)) return ray.At(*d);
    return std::nullopt;
}

float Camera::PixelsPerUnit(float dist) const {
    const float h = PixelHeight();
    // A viewport 1000 pixels high with size 5 shows 10 units, so 100 pixels per unit.
    if (orthographic) return orthographicSize > 0 ? h / (2 * orthographicSize) : 1.0f;
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // The floor on dist keeps the result finite for points at or behind the camera.
    return h / (2 * std::max(dist, 1e-3f) * tanHalf);
}

Camera* Camera::Main(World& world) {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    world.ForEach<Camera>([&](Camera& c) {
        if (!c.IsActiveAndEnabled()) return;
        if (!first) first = &c;
        // The walk covers all cameras, as a tagged one may come after the first enabled one; among
        // several tagged, the first visited wins.
        if (!tagged && c.GetActor().CompareTag("MainCamera")) tagged = &c;
    });
    return tagged ? tagged : first;
}

} // namespace engine
