/*
 * Places a group's children in a row or column by writing their anchors, size delta and anchored
 * position. Collect gathers the children that take part into a list shared per thread, and both
 * the measuring path (FitSize through PreferredMainSize) and the placing path (Arrange) start from
 * that list. No rectangle is resolved here: the written values take effect when the children are
 * next resolved, so arranging has to come before that.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/Actor.h"

namespace engine::ui {

namespace {
struct Child {
    RectTransform* rt;
    Vec2 size;
    float flex;
};
// Groups re-arrange whenever a list scrolls or a row resizes: the children list keeps its room.
std::vector<Child>& Kids() {
    // Each call empties the calling thread's one list, so a reference from an earlier call must no
    // longer be in use: calling PreferredMainSize from inside Arrange's loop would wipe the
    // children being placed.
    thread_local std::vector<Child> kids;
    kids.clear();
    return kids;
}
void Collect(const Actor& a, LayoutGroup::Axis axis, std::vector<Child>& out) {
    for (Transform* t : a.GetTransform().Children()) {
        Actor& c = t->GetActor();
        if (!c.ActiveSelf()) continue;
        auto* rt = c.GetComponent<RectTransform>();
        if (!rt) continue;
        const auto* le = c.GetComponent<LayoutElement>();
        if (le && le->ignoreLayout) continue;
        Vec2 size = rt->sizeDelta;
        // Arrange overwrites sizeDelta, so a preferred size is what keeps a child's starting size
        // the same from pass to pass. 0 counts as set, a negative value as not set.
        if (le && le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le && le->preferredHeight >= 0) size.y = le->preferredHeight;
        const float flex =
            le ? (axis == LayoutGroup::Axis::Vertical ? le->flexibleHeight : le->flexibleWidth) : 0;
        out.push_back({rt, size, flex});
    }
}
} // namespace

float LayoutGroup::PreferredMainSize() const {
    std::vector<Child>& kids = Kids();
    Collect(GetActor(), axis, kids);
    const bool v = axis == Axis::Vertical;
    float total = v ? paddingTop + paddingBottom : paddingLeft + paddingRight;
    // Gaps lie between children only: heights 20, 30 and 40 with spacing 5 and padding 10 + 10
    // give 120.
    for (std::size_t i = 0; i < kids.size(); ++i)
        total += (v ? kids[i].size.y : kids[i].size.x) + (i ? spacing : 0);
    return total;
}

void LayoutGroup::FitSize() {
    if (!fitContent) return;
    if (auto* self = GetComponent<RectTransform>()) {
        if (axis == Axis::Vertical)
            self->SetHeight(PreferredMainSize());
        else
            self->SetWidth(PreferredMainSize());
    }
}

void LayoutGroup::Arrange(const Rect& rect) {
    std::vector<Child>& kids = Kids();
    Collect(GetActor(), axis, kids);
    const bool v = axis == Axis::Vertical;
    const Rect r = rect;
    const float innerW = r.w - paddingLeft - paddingRight, innerH = r.h - paddingTop - paddingBottom;
    float used = 0, flexTotal = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        used += (v ? kids[i].size.y : kids[i].size.x) + (i ? spacing : 0);
        flexTotal += kids[i].flex;
    }
    // With 200 inside and 140 used, 60 is spare; flex 1 and 2 then add 20 and 40. Children that
    // overflow leave 0 spare, so they keep their sizes and run past the end.
    const float spare = std::max(0.0f, (v ? innerH : innerW) - used);
    float cursor = 0;
    if (!(expandChildren && flexTotal > 0)) {
        if (childAlignment == Align::Center)
            cursor = spare / 2;
        else if (childAlignment == Align::End)
            cursor = spare;
    }
    for (Child& k : kids) {
        Vec2 size = k.size;
        if (expandChildren && flexTotal > 0) (v ? size.y : size.x) += spare * k.flex / flexTotal;
        if (v && controlChildWidth) size.x = innerW;
        if (!v && controlChildHeight) size.y = innerH;
        // offsets from the group's top-left corner (y grows downwards here)
        float ox, oy;
        if (v) {
            oy = paddingTop + cursor;
            const float room = innerW - size.x;
            ox = paddingLeft + (childAlignment == Align::Center ? room / 2
                                : childAlignment == Align::End  ? room
                                                                : 0);
            cursor += size.y + spacing;
        } else {
            ox = paddingLeft + cursor;
            const float room = innerH - size.y;
            oy = paddingTop + (childAlignment == Align::Center ? room / 2
                               : childAlignment == Align::End  ? room
                                                               : 0);
            cursor += size.x + spacing;
        }
        RectTransform* c = k.rt;
        // With both anchors on one point, sizeDelta is the child's whole size, whatever the group
        // measures.
        c->anchorMin = c->anchorMax = {0, 1};
        c->sizeDelta = size;
        // anchored to the top-left corner of the group's rect, honouring the child's pivot
        c->anchoredPosition = {ox + size.x * c->pivot.x, -(oy + size.y * (1 - c->pivot.y))};
    }
}

} // namespace engine::ui
