/*
 * Turns polled input into calls on UI handlers. Update reads a frame from the chosen source, or
 * from the devices when none is set, and Process takes it through pointers, then text editing,
 * then navigation and cancel. A pointer is resolved to the topmost actor by ordering the canvases
 * front to back and hit-testing them; its state, kept by id, then yields enter, exit, press, drag,
 * click and scroll. The current system, the input source and the text input flag are shared by all
 * instances, and a system that is not current ignores its frames.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/DeviceInput.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// ---------------------------------------------------------------- injected input

void InjectedUiInput::SetPointer(int id, Vec2 position, bool down) {
    pointers_[id] = {id, position, down};
}

void InjectedUiInput::RemovePointer(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    pointers_.erase(it);
}

// Pointers and navigation persist until they are set again, while scroll, submit, cancel, text and
// keys are handed over once and reset.
void InjectedUiInput::Poll(UiInputFrame& f) {
    f.pointers.clear();
    for (const auto& [id, p] : pointers_)
        f.pointers.push_back(p);
    f.navigation = nav_;
    f.scroll = scroll_;
    f.submit = submit_;
    f.cancel = cancel_;
    f.text = std::move(text_);
    f.editKeys = std::move(keys_);
    // A moved-from string or list is valid but its contents are unspecified, hence the explicit
    // clear.
    text_.clear();
    keys_.clear();
    scroll_ = {};
    submit_ = cancel_ = false;
}

// ---------------------------------------------------------------- text input

namespace {
TextInput::Handler& TextHandler() {
    static TextInput::Handler h;
    return h;
}
bool g_textActive = false;
UiInputSource* g_source = nullptr;
Ref<EventSystem> g_current;
} // namespace

void TextInput::SetHandler(Handler h) {
    TextHandler() = std::move(h);
}
void TextInput::Start(Rect r) {
    g_textActive = true;
    if (TextHandler()) TextHandler()(true, r);
}
void TextInput::Stop() {
    if (!g_textActive) return;
    g_textActive = false;
    if (TextHandler()) TextHandler()(false, {});
}
bool TextInput::Active() {
    return g_textActive;
}

// ---------------------------------------------------------------- event system

EventSystem* EventSystem::Current() {
    return g_current.Get();
}
void EventSystem::SetInputSource(UiInputSource* source) {
    g_source = source;
}
InjectedUiInput& EventSystem::Injected() {
    static InjectedUiInput s;
    return s;
}

void EventSystem::Created() {
    if (!g_current.Get()) g_current = this;
}

void EventSystem::Destroyed() {
    // only the system in use owns the keyboard; an idle one going away leaves the edit alone
    if (g_current.Get() != this) return;
    g_current = nullptr;
    TextInput::Stop();
}

std::string EventSystem::CurrentSelectedName() const {
    Actor* a = selected_.Get();
    return a ? a->Name() : std::string();
}

// The selection changes before the callbacks run, so a handler that asks for it already sees the
// new actor. Choosing the same actor again calls nothing.
void EventSystem::SetSelected(Actor* actor) {
    Actor* old = selected_.Get();
    if (old == actor) return;
    selected_ = actor;
    if (old)
        if (auto* h = Target<DeselectHandler>(old); h) h->OnDeselect();
    if (actor)
        if (auto* h = Target<SelectHandler>(actor); h) h->OnSelect();
}

void EventSystem::OrderCanvases(std::vector<CanvasOrder>& canvases) const {
    canvases.clear();
    const_cast<World&>(GetWorld()).ForEach<Canvas>([&](Canvas& c) {
        if (!c.IsActiveAndEnabled()) return;
        // A nested canvas is part of the outer canvas's nodes, so listing it too would report its
        // elements twice.
        if (const Transform* p = c.GetTransform().Parent(); p && Canvas::Of(p->GetActor())) return;
        const Camera* cam = c.renderMode == RenderMode::WorldSpace ? c.EventCamera() : c.BoundCamera();
        float dist = c.renderMode == RenderMode::ScreenSpaceCamera ? c.planeDistance : 0;
        if (c.renderMode == RenderMode::WorldSpace && cam)
            dist = cam->WorldToViewportPoint(c.GetTransform().Position()).z;
        canvases.push_back(
            {&c, c.IsOverlay() ? 1 : 0, cam ? cam->depth : 0, c.sortingLayer, c.sortingOrder, dist, false});
    });
    // Decides by the first key that differs: overlay, camera depth, layer, order, then the nearer
    // distance. An overlay thus beats a camera canvas of order 100, and with the other keys equal,
    // distance 5 comes before 10.
    auto above = [](const CanvasOrder& a, const CanvasOrder& b) {
        if (a.overlay != b.overlay) return a.overlay > b.overlay;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        return a.dist < b.dist;
    };
    // a handful of canvases: a stable insertion sort needs no buffer
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && above(canvases[j], canvases[j - 1]); --j)
            std::swap(canvases[j], canvases[j - 1]);
}

void EventSystem::HitCanvases(Vec2 screen, std::vector<CanvasOrder>& canvases,
                              std::vector<Actor*>& out) const {
    out.clear();
    thread_local std::vector<Actor*> hits;
    for (CanvasOrder& co : canvases) {
        Canvas& c = *co.canvas;
        if (c.renderMode != RenderMode::WorldSpace) {
            const Rect r = c.ScreenRect();
            if (!r.Contains(screen)) continue;
        }
        // Several pointers in one frame reuse the same list, and the flag spares them repeated
        // layout checks.
        if (!co.laidOut) c.UpdateLayout();
        co.laidOut = true;
        auto p = c.ScreenToCanvas(screen);
        if (!p) continue;
        hits.clear();
        c.CollectHits(*p, hits);
        // CollectHits returns draw order, bottom to top. Appending it reversed, canvas by canvas
        // from the front, makes the first entry of out the topmost.
        out.insert(out.end(), hits.rbegin(), hits.rend());
    }
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<Actor*>& out) const {
    // kept between calls so that raycasts allocate nothing
    thread_local std::vector<CanvasOrder> canvases;
    OrderCanvases(canvases);
    HitCanvases(screen, canvases, out);
}

// Orders the canvases once per Process call, where RaycastAll does so each time it is called.
// Changes of canvas order or layout made by handlers midway are picked up on the next frame.
Actor* EventSystem::PointerHit(Vec2 screen) {
    if (!framePrepared_) {
        OrderCanvases(frameCanvases_);
        framePrepared_ = true;
    }
    HitCanvases(screen, frameCanvases_, frameHits_);
    return frameHits_.empty() ? nullptr : frameHits_.front();
}

Actor* EventSystem::Raycast(Vec2 screen) const {
    thread_local std::vector<Actor*> hits;
    RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.data.pointerEnter.Get() != nullptr;
}

void EventSystem::Update() {
    if (!g_source && !devices_) devices_ = std::make_shared<DeviceUiInput>(GetWorld());
    UiInputSource* src = g_source ? g_source : devices_.get();
    src->Poll(frame_);
    // Unscaled time keeps the key repeat running at its normal pace when game time is slowed or
    // paused.
    Process(frame_, static_cast<float>(GetWorld().Time().UnscaledDeltaTime));
}

void EventSystem::Process(const UiInputFrame& frame, float dt) {
    if (g_current.Get() != this) {
        if (!g_current.Get())
            g_current = this;
        else
            return; // a second event system stays idle
    }
    framePrepared_ = false; // the UI may have changed since the last frame
    for (auto& [id, s] : pointers_)
        s.seen = false;
    for (const PointerInput& in : frame.pointers) {
        PointerState& s = pointers_[in.id];
        s.seen = true;
        s.data.pointerId = in.id;
        s.data.scrollDelta = in.id == -1 ? frame.scroll : Vec2{};
        ProcessPointer(s, in, true);
    }
    // touches that vanished were lifted where they last were
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Ids below zero, such as the mouse at -1, keep their state when absent. A vanished touch
        // goes through ProcessPointer as a release at its last position, and is erased once the
        // handlers have run.
        if (!it->second.seen && it->first >= 0) {
            PointerInput up{it->first, it->second.data.position, false};
            ProcessPointer(it->second, up, false);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }

    Actor* sel = selected_.Get();
    if (sel && !sel->ActiveInHierarchy()) {
        SetSelected(nullptr);
        sel = nullptr;
    }
    TextEditHandler* editor = sel ? FindHandler<TextEditHandler>(sel) : nullptr;
    // a field being edited takes escape for itself: it ends the editing, not the screen
    const bool wasEditing = editor && editor->IsEditing();
    if (editor) {
        if (!frame.text.empty()) editor->OnTextInput(frame.text);
        for (EditKey k : frame.editKeys)
            editor->OnEditKey(k);
    }
    back_ = false;
    if (!sendNavigationEvents || (editor && editor->IsEditing())) return;
    ProcessNavigation(frame, dt);
    if (frame.cancel && !wasEditing) {
        // The selection is read again, since ProcessNavigation may have moved it. When no handler
        // takes the cancel, back_ reports the press instead.
        CancelHandler* h = selected_.Get() ? FindHandler<CancelHandler>(selected_.Get()) : nullptr;
        if (h)
            h->OnCancel();
        else
            back_ = true;
    }
}

// Order matters: hover is settled first, then press, drag or release is chosen by comparing
// in.down with s.down, then scroll is sent. s.down is updated last because those comparisons need
// the previous value.
void EventSystem::ProcessPointer(PointerState& s, const PointerInput& in, bool present) {
    PointerEventData& d = s.data;
    d.delta = in.position - d.position;
    d.position = in.position;
    Actor* hit = PointerHit(in.position); // a lifted touch is released where it last was

    // enter / exit follow the hovered actor (touches hover only while down)
    Actor* hover = (in.id >= 0 && !in.down) ? nullptr : hit;
    Actor* prev = d.pointerEnter.Get();
    if (prev != hover) {
        if (prev)
            if (auto* h = Target<PointerExitHandler>(prev)) h->OnPointerExit(d);
        d.pointerEnter = hover;
        if (hover)
            if (auto* h = Target<PointerEnterHandler>(hover)) h->OnPointerEnter(d);
    }

    if (in.down && !s.down) {
        d.pressPosition = in.position;
        // A new touch has no earlier position, so the delta worked out above would be a jump; a
        // press starts from zero.
        d.delta = {};
        d.eligibleForClick = true;
        d.dragging = false;
        d.rawPointerPress = hit;
        Actor* selectable = HandlerActor<SelectHandler>(hit);
        // Pressing outside the selected control clears the selection. Nothing here selects the new
        // one, which is left to the handlers.
        if (selectable != selected_.Get()) SetSelected(nullptr);
        Actor* pressed = nullptr;
        if (auto* h = Target<PointerDownHandler>(hit, &pressed)) h->OnPointerDown(d);
        // If no actor takes the press, the one that would take the click is remembered, so a
        // control with a click handler alone still works.
        if (!pressed) pressed = HandlerActor<PointerClickHandler>(hit);
        d.pointerPress = pressed;
        d.pointerDrag = HandlerActor<DragHandler>(hit);
    } else if (in.down && s.down) {
        Actor* drag = d.pointerDrag.Get();
        // With a threshold of 10, a move of 6 by 8 from the press position has length 10 and
        // starts the drag. Until then a little jitter leaves the click possible.
        if (drag && !d.dragging && (in.position - d.pressPosition).Length() >= dragThreshold) {
            if (auto* h = Target<BeginDragHandler>(drag)) h->OnBeginDrag(d);
            d.dragging = true;
        }
        if (drag && d.dragging) {
            // a drag takes the gesture: whatever was pressed is released without a click
            if (Actor* press = d.pointerPress.Get(); press && press != drag) {
                if (auto* h = Target<PointerUpHandler>(press)) h->OnPointerUp(d);
                d.eligibleForClick = false;
                d.pointerPress = nullptr;
            }
            if (d.delta.x != 0 || d.delta.y != 0)
                if (auto* h = Target<DragHandler>(drag)) h->OnDrag(d);
        }
    } else if (!in.down && s.down) {
        Actor* press = d.pointerPress.Get();
        if (press)
            if (auto* h = Target<PointerUpHandler>(press)) h->OnPointerUp(d);
        Actor* clickTarget = HandlerActor<PointerClickHandler>(hit);
        // A click needs the release over the same actor that took the press, with eligibility not
        // withdrawn by a drag. Up is sent before the click, and the end of a drag after both.
        if (press && press == clickTarget && d.eligibleForClick) {
            ++d.clickCount;
            if (auto* h = Target<PointerClickHandler>(press)) h->OnPointerClick(d);
        }
        if (d.dragging)
            if (Actor* drag = d.pointerDrag.Get())
                if (auto* h = Target<EndDragHandler>(drag)) h->OnEndDrag(d);
        d.pointerPress = nullptr;
        d.pointerDrag = nullptr;
        d.dragging = false;
        d.eligibleForClick = false;
        if (in.id >= 0 && d.pointerEnter.Get()) {
            if (auto* h = Target<PointerExitHandler>(d.pointerEnter.Get())) h->OnPointerExit(d);
            d.pointerEnter = nullptr;
        }
    }
    if (present && (d.scrollDelta.x != 0 || d.scrollDelta.y != 0) && hit)
        if (auto* h = Target<ScrollHandler>(hit)) h->OnScroll(d);
    s.down = in.down;
}

void EventSystem::ProcessNavigation(const UiInputFrame& frame, float dt) {
    MoveDir dir = MoveDir::None;
    const Vec2 n = frame.navigation;
    // Below 0.5 on both axes the input counts as idle. On an exact diagonal such as 0.7 by 0.7 the
    // vertical direction wins.
    if (std::abs(n.x) >= 0.5f || std::abs(n.y) >= 0.5f) {
        if (std::abs(n.x) > std::abs(n.y))
            dir = n.x > 0 ? MoveDir::Right : MoveDir::Left;
        else
            dir = n.y > 0 ? MoveDir::Up : MoveDir::Down;
    }
    bool fire = false;
    if (dir != heldDir_) {
        heldDir_ = dir;
        repeatTimer_ = repeatDelay;
        fire = dir != MoveDir::None;
    } else if (dir != MoveDir::None) {
        repeatTimer_ -= dt;
        if (repeatTimer_ <= 0) {
            // Adding the rate rather than assigning it keeps the overshoot: at a rate of 0.1, a
            // timer at -0.01 becomes 0.09. At most one repeat fires per call, however long dt is.
            repeatTimer_ += repeatRate;
            fire = true;
        }
    }
    if ((fire || frame.submit) && !selected_.Get() && firstSelected.Get() &&
        firstSelected->ActiveInHierarchy()) {
        // the first key press picks the starting control without acting on it
        SetSelected(firstSelected.Get());
        return;
    }
    Actor* sel = selected_.Get();
    if (!sel) return;
    if (fire)
        if (auto* h = FindHandler<MoveHandler>(sel)) h->OnMove(dir);
    // OnMove may have changed the selection, so submit goes to the actor selected now.
    if (frame.submit)
        if (auto* h = FindHandler<SubmitHandler>(selected_.Get())) h->OnSubmit();
}

} // namespace engine::ui
