#pragma once
// Automatic layout: a vertical or horizontal group places its active children one after another, and can grow
// its own size to fit them (scroll view content).
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Sizes a child asks its layout group for; without one the child's current size is used.
class LayoutElement final : public Component {
public:
    float preferredWidth = -1, preferredHeight = -1; // -1: not set
    float flexibleWidth = 0, flexibleHeight = 0;     // share of the spare room
    bool ignoreLayout = false;
};

class LayoutGroup final : public Component {
public:
    enum class Axis : std::uint8_t { Vertical, Horizontal };
    enum class Align : std::uint8_t {
        Start,
        Center,
        End
    }; // along the cross axis (and the main axis if spare)
    Axis axis = Axis::Vertical;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    Align childAlignment = Align::Start;
    bool controlChildWidth = false, controlChildHeight = false; // set children's cross size to the group's
    bool expandChildren = false; // share spare room along the main axis among flexible children
    bool fitContent = false;     // grow this element along the main axis to hold its children

    // With fitContent, sets this element's size along the main axis to hold its children.
    void FitSize();
    // Places the children inside `rect` (this element's resolved rectangle); called by the canvas before the
    // children are resolved.
    void Arrange(const Rect& rect);
    float PreferredMainSize() const;
};

} // namespace engine::ui
