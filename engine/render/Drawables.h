#pragma once
// The everyday renderers: vector sprites, scrolling background layers, lines, trails and glows.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Shape.h"

namespace engine {

// Draws a shape through `toRender` (local point -> render space); `strokeScale` turns local units into
// pixels. Shared by world sprites and UI images.
template <class ToRender>
void EmitShape(DrawList& list, const Shape& shape, const ToRender& toRender, const Renderer* shade,
               float strokeScale, Color tint = Color::White(), Color emission = Color::Clear(),
               BlendMode blend = BlendMode::Alpha) {
    thread_local std::vector<Vec2> pts;
    thread_local std::vector<Color> cols;
    const BlendMode base = list.Blend();
    const bool tinted = tint != Color::White() || emission.a > 0;
    for (const ShapePart& part : shape.Parts()) {
        const std::size_t n = part.points.size();
        if (n < 2) continue;
        pts.resize(n);
        cols.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            pts[i] = toRender(part.points[i]);
            Color c = shade ? shade->Shade(part.colors[i]) : part.colors[i];
            if (tinted)
                c = {c.r * tint.r + emission.r * emission.a, c.g * tint.g + emission.g * emission.a,
                     c.b * tint.b + emission.b * emission.a, c.a * tint.a};
            cols[i] = c;
        }
        const bool additive = part.blend == BlendMode::Additive || blend == BlendMode::Additive ||
                              (shade && shade->blend == BlendMode::Additive);
        list.SetBlend(additive ? BlendMode::Additive : BlendMode::Alpha);
        if (part.filled && n >= 3)
            list.AddFill(pts.data(), cols.data(), n, part.indices.data(), part.indices.size(), part.soft,
                         part.contour);
        if (part.outlineWidth > 0) {
            Color oc = shade ? shade->Shade(part.outline) : part.outline;
            if (tinted)
                oc = {oc.r * tint.r + emission.r * emission.a, oc.g * tint.g + emission.g * emission.a,
                      oc.b * tint.b + emission.b * emission.a, oc.a * tint.a};
            pts.resize(part.contour);
            list.AddStroke(pts, part.outlineWidth * strokeScale, oc, part.contour >= 3);
        }
    }
    list.SetBlend(base);
}

namespace detail {
// A sprite of the library by name into `shape`; a missing one logs and leaves `shape` as it is.
bool SetSpriteByName(ShapeRef& shape, std::string_view name, const Actor& owner);
} // namespace detail

class ShapeRenderer final : public RendererKind<ShapeRenderer> {
public:
    ShapeRef shape;
    void SetSprite(ShapeRef s) { shape = std::move(s); }
    // A sprite of the library by name; a missing one logs and leaves the current sprite.
    bool SetSprite(std::string_view name);
    void Draw(RenderContext& ctx) override;
    const char* KindLabel() const override { return "shape"; }
    std::string Label() const override { return shape ? shape->Name() : std::string(); }

private:
    // The last frame's triangles and everything they were made from: a ship that neither moved nor changed
    // colour is not tessellated again. Never copied (a copy starts empty and keeps its own room).
    struct Replay {
        Replay() = default;
        Replay(const Replay&) {}
        Replay& operator=(const Replay&) {
            valid = false;
            return *this;
        }
        bool valid = false;
        ShapeRef shape; // held, so another shape cannot take its address while it is compared
        Affine2D map;
        float strokeScale = 0;
        Color color, emission, ambient;
        BlendMode blend = BlendMode::Alpha;
        Look look = Look::Normal;
        bool lit = true;
        TriangleReplay triangles;
    };
    Replay replay_;
};

// A background layer: a tile (authored in [0,1] x [0,1]) repeated over an area and shifted by the texture
// offset
// "_MainTex", so advancing the offset scrolls the layer downwards.
class ScrollingLayer final : public RendererKind<ScrollingLayer> {
public:
    ShapeRef tile;
    Vec2 tileSize{10, 10}; // world units one tile covers
    Vec2 areaSize{22, 40}; // world units covered, centred on the actor
    void Draw(RenderContext& ctx) override;
    const char* KindLabel() const override { return "layer"; }
    std::string Label() const override { return tile ? tile->Name() : std::string(); }
};

class LineRenderer final : public RendererKind<LineRenderer> {
public:
    bool useWorldSpace = true;
    bool loop = false;
    float widthMultiplier = 1;
    Curve widthCurve{1.0f};
    Color startColor = Color::White(), endColor = Color::White();

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n) { positions_.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
    void SetPosition(int i, Vec3 p) {
        if (i >= 0 && i < PositionCount()) positions_[static_cast<std::size_t>(i)] = p;
    }
    Vec3 GetPosition(int i) const {
        return i >= 0 && i < PositionCount() ? positions_[static_cast<std::size_t>(i)] : Vec3{};
    }
    void SetPositions(std::vector<Vec3> p) { positions_ = std::move(p); }
    void Draw(RenderContext& ctx) override;
    const char* KindLabel() const override { return "line"; }

private:
    std::vector<Vec3> positions_;
    std::vector<Vec2> pts_;
    std::vector<float> widths_;
    std::vector<Color> colors_;
};

// A ribbon left behind a moving actor; points fade out after `time` seconds of game time.
class TrailRenderer final : public RendererKind<TrailRenderer> {
public:
    float time = 0.5f;
    float startWidth = 0.4f, endWidth = 0;
    Color startColor = Color::White(), endColor = Color::White().WithAlpha(0);
    float minVertexDistance = 0.1f;
    bool emitting = true;
    void Clear() { points_.clear(); }
    std::size_t PointCount() const { return points_.size(); }
    void LateUpdate() override;
    void Draw(RenderContext& ctx) override;
    const char* KindLabel() const override { return "trail"; }

protected:
    void Enabled() override { points_.clear(); }

private:
    struct Point {
        Vec3 pos;
        double born;
    };
    std::deque<Point> points_;
    std::vector<Vec2> pts_;
    std::vector<float> widths_;
    std::vector<Color> colors_;
};

// A light's stand-in: an additive soft disc whose brightness follows `intensity`.
class Glow final : public RendererKind<Glow> {
public:
    Glow() {
        blend = BlendMode::Additive;
        lit = false;
    }
    float intensity = 1;
    float range = 2; // radius in world units
    void SetIntensity(float i) { intensity = i; }
    float Intensity() const { return intensity; }
    void Draw(RenderContext& ctx) override;
    const char* KindLabel() const override { return "glow"; }
};

} // namespace engine
