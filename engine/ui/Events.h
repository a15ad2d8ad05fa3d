#pragma once
// Pointer and navigation events and the handler interfaces UI components implement. An event goes to the
// first component on the hit actor or its ancestors that handles it.
#include <cstdint>
#include <string>

#include "engine/core/Actor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {

enum class MoveDir : std::uint8_t { None, Left, Up, Right, Down };

struct PointerEventData {
    int pointerId = -1; // -1 the mouse, 0.. touches
    Vec2 position;      // screen points, bottom-left origin
    Vec2 delta;         // since the last frame
    Vec2 pressPosition;
    Vec2 scrollDelta;
    Ref<Actor> pointerEnter, pointerPress, pointerDrag, rawPointerPress;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
};
class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
class MoveHandler {
public:
    virtual ~MoveHandler() = default;
    virtual void OnMove(MoveDir dir) = 0;
};
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
class CancelHandler {
public:
    virtual ~CancelHandler() = default;
    virtual void OnCancel() = 0;
};

enum class EditKey : std::uint8_t { Backspace, Delete, Left, Right, Home, End, Enter, Escape };
// The selected control gets typed text and editing keys (input fields).
class TextEditHandler {
public:
    virtual ~TextEditHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnEditKey(EditKey key) = 0;
    // True while it consumes keys (navigation and submit then leave it alone).
    virtual bool IsEditing() const = 0;
};

// The first component at or above `actor` implementing H (enabled, on an active actor), or nullptr.
template <class H> H* FindHandler(Actor* actor, Actor** owner = nullptr) {
    for (Transform* t = actor ? &actor->GetTransform() : nullptr; t; t = t->Parent()) {
        for (Component* c : t->GetActor().Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c)) {
                if (owner) *owner = &t->GetActor();
                return h;
            }
        }
    }
    return nullptr;
}

template <class H> Actor* HandlerActor(Actor* actor) {
    Actor* owner = nullptr;
    FindHandler<H>(actor, &owner);
    return owner;
}

} // namespace engine::ui
