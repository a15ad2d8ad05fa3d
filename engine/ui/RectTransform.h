#pragma once
// Layout of a UI element inside its parent: anchors, pivot, anchored position and size delta, in canvas units
// with y up. The actor's Transform adds scale and z rotation about the pivot (animations use them for pops).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine::ui {

// A 2-D affine map: p' = m * p + t (column vectors; m is row-major 2x2).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1; // [a b; c d]
    Vec2 t{};
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + t.x, c * p.x + d * p.y + t.y}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, Apply(o.t)};
    }
    Affine2 Inverse() const;
    float Scale() const; // mean scale factor
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // Fixed size at a point of the parent.
    void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});
    // Stretched over the parent with margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    void SetWidth(float w); // keeps the anchors
    void SetHeight(float h);
    float Width() const { return rect_.w; }
    float Height() const { return rect_.h; }

    // Computed by the canvas layout pass: the rectangle in the parent's space (canvas units, y up), and the
    // map from this element's space to canvas space.
    Rect LocalRect() const { return rect_; }
    const Affine2& ToCanvas() const { return toCanvas_; }
    // The four corners in canvas space, counter-clockwise from bottom-left.
    void CanvasCorners(Vec2 out[4]) const;
    Vec2 CanvasCenter() const;
    // The axis-aligned box (canvas space) around `local`, a rect in this element's space.
    Rect CanvasBox(const Rect& local) const;
    Rect CanvasBox() const { return CanvasBox(rect_); }
    bool ContainsCanvasPoint(Vec2 p) const;

    // Resolves this element inside `parentRect`, given the parent's map; used by the canvas. `useTransform`
    // applies the actor's scale and rotation about the pivot.
    void Resolve(const Rect& parentRect, const Affine2& parentToCanvas, bool useTransform = true);

private:
    Rect rect_{};
    Affine2 toCanvas_{};
};

} // namespace engine::ui
