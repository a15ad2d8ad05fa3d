#pragma once
// A camera over the play field. It looks along its forward axis (+z, into the screen); orthographic by
// default. Its viewport is a normalised rectangle of the screen (bottom-left origin), centred for
// letter-boxing.
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

class World;

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5; // half the visible height, in world units
    float fieldOfView = 60;     // vertical, degrees (perspective)
    float nearClip = 0.3f, farClip = 1000;
    float depth = 0; // cameras draw in rising depth
    Color background = Color::Rgb(0x060818);
    bool clearBackground = true;
    bool useSceneSky = false;                // clear to the scene's sky colour instead of `background`
    std::uint32_t cullingMask = 0xffffffffu; // actor layers drawn

    // x, y, width, height in [0, 1] of the screen, origin bottom-left.
    Rect Viewport() const { return viewport_; }
    void SetViewport(const Rect& r);
    // Keeps the viewport's size and centres it on the screen.
    void CenterViewport();

    // Screen points (pixels, origin bottom-left).
    Rect PixelRect() const;
    float PixelWidth() const { return PixelRect().w; }
    float PixelHeight() const { return PixelRect().h; }
    float Aspect() const;

    // z of the result: distance in front of the camera along its forward axis.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec2 screen) const;
    // Where the screen point's ray meets the plane; nothing when parallel or behind the camera.
    std::optional<Vec3> ScreenPointToPlane(Vec2 screen, const Plane& plane) const;
    // Render-space position (top-left origin) of a world point; z = distance.
    Vec3 WorldToRender(Vec3 world) const;
    // Pixels per world unit at distance `dist` (orthographic: everywhere).
    float PixelsPerUnit(float dist = 10) const;
    // Distance of a world point in front of the camera (the z of WorldToViewportPoint); every renderer asks
    // each frame, so the camera's axis is kept until it moves.
    float Depth(Vec3 world) const;

    // The camera tagged "MainCamera" if enabled, else the first enabled camera; nullptr when none.
    static Camera* Main(World& world);

private:
    Rect viewport_{0, 0, 1, 1};
    mutable const Transform* depthOf_ = nullptr; // a copied camera has another transform: no stale axis
    mutable std::uint32_t depthVersion_ = 0;
    mutable Vec3 depthOrigin_{}, depthAxis_{0, 0, 1};
};

} // namespace engine
