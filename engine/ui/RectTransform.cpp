/*
 * Turns anchors, pivot, position and size delta into a rectangle and a map to canvas space.
 * Resolve works from the parent's rectangle and map, so a parent has to be resolved before its
 * children; it stores rect_ and toCanvas_, which the corner, box, centre and hit queries then
 * read. Place and Stretch write inputs only, so their effect shows after the next Resolve.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Actor.h"

namespace engine::ui {

Affine2 Affine2::Inverse() const {
    const float det = a * d - b * c;
    // A map squashed flat, such as one with scale 0, has no inverse; the identity is returned
    // instead of dividing by nearly zero.
    if (std::abs(det) < 1e-12f) return {};
    Affine2 r{d / det, -b / det, -c / det, a / det, {}};
    const Vec2 tt = r.Apply(t);
    r.t = {-tt.x, -tt.y};
    return r;
}

float Affine2::Scale() const {
    return std::sqrt(std::abs(a * d - b * c));
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotAt;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // In a parent 200 wide, margins left 10 and right 30 give position -10 and delta -40: a width
    // of 160, from 10 to 170.
    anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
    sizeDelta = {-(left + right), -(bottom + top)};
}

// The anchors' span is what the last layout pass gave the element beyond its size delta.
void RectTransform::SetWidth(float w) {
    // With rect_.w 180 and sizeDelta.x -20 the span is 200, so a width of 150 stores -50. For
    // stretched anchors rect_ and sizeDelta must date from the same Resolve, or the span comes out
    // wrong.
    sizeDelta.x = anchorMin.x == anchorMax.x ? w : w - (rect_.w - sizeDelta.x);
}
void RectTransform::SetHeight(float h) {
    sizeDelta.y = anchorMin.y == anchorMax.y ? h : h - (rect_.h - sizeDelta.y);
}

void RectTransform::Resolve(const Rect& parent, const Affine2& parentToCanvas, bool useTransform) {
    const Vec2 amin{parent.x + anchorMin.x * parent.w, parent.y + anchorMin.y * parent.h};
    const Vec2 amax{parent.x + anchorMax.x * parent.w, parent.y + anchorMax.y * parent.h};
    const Vec2 size = (amax - amin) + sizeDelta;
    const Vec2 ref{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    const Vec2 pv = ref + anchoredPosition;
    rect_ = {pv.x - size.x * pivot.x, pv.y - size.y * pivot.y, size.x, size.y};
    if (!useTransform) {
        toCanvas_ = parentToCanvas;
        return;
    }
    // scale and z rotation of the actor's transform, about the pivot
    const Transform& t = GetTransform();
    const Vec3 s = t.LocalScale();
    const Quat q = t.LocalRotation();
    // most elements never turn: a scrolled list re-resolves hundreds of them without trigonometry
    if (q == Quat::Identity() && s.x == 1 && s.y == 1) {
        toCanvas_ = parentToCanvas;
        return;
    }
    const float rz = q.EulerAngles().z * kDeg2Rad;
    const float cs = std::cos(rz), sn = std::sin(rz);
    Affine2 local{cs * s.x, -sn * s.y, sn * s.x, cs * s.y, {}};
    // Puts the pivot back where it was, so scale and rotation happen around it; local.t is still
    // zero when Apply runs here.
    local.t = pv - local.Apply(pv);
    toCanvas_ = parentToCanvas * local;
}

void RectTransform::CanvasCorners(Vec2 out[4]) const {
    out[0] = toCanvas_.Apply({rect_.x, rect_.y});
    out[1] = toCanvas_.Apply({rect_.XMax(), rect_.y});
    out[2] = toCanvas_.Apply({rect_.XMax(), rect_.YMax()});
    out[3] = toCanvas_.Apply({rect_.x, rect_.YMax()});
}

Rect RectTransform::CanvasBox(const Rect& local) const {
    const Vec2 c[4] = {toCanvas_.Apply({local.x, local.y}), toCanvas_.Apply({local.XMax(), local.y}),
                       toCanvas_.Apply({local.XMax(), local.YMax()}), toCanvas_.Apply({local.x, local.YMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::CanvasCenter() const {
    return toCanvas_.Apply(rect_.Center());
}

bool RectTransform::ContainsCanvasPoint(Vec2 p) const {
    // Mapping the point back tests the turned rectangle itself, not the larger box around it.
    return rect_.Contains(toCanvas_.Inverse().Apply(p));
}

} // namespace engine::ui
