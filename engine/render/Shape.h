#pragma once
// Vector sprites: filled polygons with per-vertex colours and optional outlines, authored in code, drawn
// sharp at any resolution. A Shape is immutable once built and shared by every renderer showing it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/DrawList.h"

namespace engine {

struct ShapePart {
    std::vector<Vec2> points;           // contour, either winding
    std::vector<Color> colors;          // one per point (filled with `fill` when built)
    std::vector<std::uint16_t> indices; // triangulation, made by Shape::Add
    std::size_t contour = 0;            // the first `contour` points are the outline; any others are inside
    Color fill = Color::White();
    bool filled = true;
    float outlineWidth = 0; // local units; 0 = none
    Color outline = Color::White();
    BlendMode blend = BlendMode::Alpha;
    bool soft = true; // a one-pixel fade at the edge; inner parts lying on another part can skip it

    // Colours the vertices from `a` to `b` along `direction` across the part's extent.
    ShapePart& Gradient(Vec2 direction, Color a, Color b);
    // Colours from `center` (at the centroid) to `edge` by distance from the centroid.
    ShapePart& Radial(Color center, Color edge);
    ShapePart& Outline(float width, Color c) {
        outlineWidth = width;
        outline = c;
        return *this;
    }
    ShapePart& Additive() {
        blend = BlendMode::Additive;
        return *this;
    }
    ShapePart& Hard() {
        soft = false;
        return *this;
    }
    ShapePart& NoFill() {
        filled = false;
        return *this;
    }
};

class Shape {
public:
    explicit Shape(std::string name = {})
        : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    // Triangulates and stores the part; returns it so the caller can keep styling before sharing the shape.
    ShapePart& Add(ShapePart part);
    const std::vector<ShapePart>& Parts() const { return parts_; }
    Rect Bounds() const; // local, y up

    // Contour helpers (local units, centred on the origin unless stated).
    static std::vector<Vec2> Box(float w, float h);
    static std::vector<Vec2> Beveled(float w, float h, float bevel); // corners cut at 45 degrees
    // The same into `out`, reusing its room (panels drawn every frame).
    static void Box(float w, float h, std::vector<Vec2>& out);
    static void Beveled(float w, float h, float bevel, std::vector<Vec2>& out);
    static std::vector<Vec2> Rounded(float w, float h, float radius, int segmentsPerCorner = 6);
    static std::vector<Vec2> Circle(float radius, int segments = 40);
    static std::vector<Vec2> Ellipse(float rx, float ry, int segments = 40);
    static std::vector<Vec2> Star(int points, float outer, float inner, float rotationDeg = 90);
    static std::vector<Vec2> RegularPolygon(int sides, float radius, float rotationDeg = 90);
    static std::vector<Vec2> Mirrored(const std::vector<Vec2>& rightHalf); // mirrors about x = 0
    static ShapePart Part(std::vector<Vec2> points, Color fill);

private:
    std::string name_;
    std::vector<ShapePart> parts_;
};

using ShapeRef = std::shared_ptr<const Shape>;

// Named sprites the game can switch between at run time ("set sprite" by name).
class SpriteLibrary {
public:
    static void Add(ShapeRef shape);
    static ShapeRef Find(std::string_view name);
    static void Clear();
};

} // namespace engine
