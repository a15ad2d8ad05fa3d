#pragma once
// Small helpers for authoring code-drawn shapes and the colours of art and screens.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Shape.h"

namespace shapekit {

inline engine::Color C(std::uint32_t rgb, float a = 1) {
    return engine::Color::Rgb(rgb, a);
}

inline engine::ShapeRef Share(engine::Shape s) {
    return std::make_shared<const engine::Shape>(std::move(s));
}

inline std::vector<engine::Vec2> Offset(std::vector<engine::Vec2> pts, engine::Vec2 d) {
    for (auto& p : pts)
        p += d;
    return pts;
}

inline std::vector<engine::Vec2> MirrorX(std::vector<engine::Vec2> pts) {
    for (auto& p : pts)
        p.x = -p.x;
    return pts;
}

// A soft spot: full colour in the middle, fully transparent all round the edge.
inline engine::ShapePart Soft(std::vector<engine::Vec2> pts, engine::Color core) {
    engine::ShapePart p = engine::Shape::Part(std::move(pts), core);
    p.Radial(core, core.WithAlpha(0));
    for (std::size_t i = 0; i < p.contour; ++i)
        p.colors[i] = core.WithAlpha(0);
    return p;
}

inline engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return engine::Lerp(a, b, t);
}

} // namespace shapekit
