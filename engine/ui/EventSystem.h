#pragma once
// The UI event system: pointer hits (touch and mouse, topmost first), the selected control, keyboard and
// game-pad navigation and submit, drags with pointer deltas, typed text for input fields.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"

namespace engine::ui {

struct PointerInput {
    int id = -1; // -1 the mouse, 0.. touches
    Vec2 position;
    bool down = false;
};

// What the UI reads from the input devices each frame.
struct UiInputFrame {
    std::vector<PointerInput>
        pointers; // pointers present this frame (a touch absent from the list was lifted)
    Vec2 scroll;
    Vec2 navigation;                     // held direction, -1..1 per axis, y up (arrows, d-pad, left stick)
    bool submit = false, cancel = false; // pressed this frame
    std::string text;                    // typed since the last frame
    std::vector<EditKey> editKeys;
};

class UiInputSource {
public:
    virtual ~UiInputSource() = default;
    virtual void Poll(UiInputFrame& frame) = 0;
};

// Input handed over directly (the window's event pump, tests).
class InjectedUiInput final : public UiInputSource {
public:
    void SetPointer(int id, Vec2 position, bool down);
    void RemovePointer(int id);
    void SetNavigation(Vec2 axis) { nav_ = axis; }
    void Submit() { submit_ = true; }
    void Cancel() { cancel_ = true; }
    void Type(const std::string& utf8) { text_ += utf8; }
    void Key(EditKey k) { keys_.push_back(k); }
    void Scroll(Vec2 d) { scroll_ += d; }
    void Poll(UiInputFrame& frame) override;

private:
    std::map<int, PointerInput> pointers_;
    Vec2 nav_{}, scroll_{};
    bool submit_ = false, cancel_ = false;
    std::string text_;
    std::vector<EditKey> keys_;
};

// Platform text entry (the on-screen keyboard on phones, the IME on desktops): off unless an input field
// edits.
class TextInput {
public:
    using Handler = std::function<void(bool on, Rect screenRect)>;
    static void SetHandler(Handler h);
    static void Start(Rect screenRect);
    static void Stop();
    static bool Active();
};

class EventSystem final : public Component {
public:
    static constexpr int kExecutionOrder = -1000; // input is handled before other frame updates
    float dragThreshold = 10;                     // screen points
    float repeatDelay = 0.5f, repeatRate = 0.1f;
    bool sendNavigationEvents = true;
    Ref<Actor> firstSelected;

    static EventSystem* Current();
    // The source input comes from; without one the world's input devices are read.
    static void SetInputSource(UiInputSource* source);
    static InjectedUiInput& Injected();

    Actor* CurrentSelected() const { return selected_.Get(); }
    std::string CurrentSelectedName() const;
    void SetSelected(Actor* actor);
    bool IsPointerOverUI(int pointerId = -1) const;
    // The topmost raycast target under a screen point (nullptr when none).
    Actor* Raycast(Vec2 screen) const;
    void RaycastAll(Vec2 screen, std::vector<Actor*>& out) const;

    // Back (escape, a pad's east or start button) was pressed this frame and no control took it: true once,
    // to the first that asks, so an overlay that closes on it keeps the screen below from going back too.
    bool TakeBack() { return std::exchange(back_, false); }

    // One frame of input; Update calls it with the polled frame.
    void Process(const UiInputFrame& frame, float unscaledDelta);
    void Update() override;

protected:
    void Created() override;
    void Destroyed() override;

private:
    struct PointerState {
        PointerEventData data;
        bool down = false;
        bool seen = false;
    };
    struct CanvasOrder {
        Canvas* canvas;
        int overlay;
        float depth;
        int layer, order;
        float dist;
        bool laidOut; // this frame's layout pass is done
    };
    void ProcessPointer(PointerState& s, const PointerInput& in, bool present);
    void ProcessNavigation(const UiInputFrame& frame, float dt);
    // Root canvases, topmost first.
    void OrderCanvases(std::vector<CanvasOrder>& out) const;
    void HitCanvases(Vec2 screen, std::vector<CanvasOrder>& canvases, std::vector<Actor*>& out) const;
    // The topmost hit for this frame's pointers: the canvas order and layout are found once and kept until
    // a handler runs (it may change the UI).
    Actor* PointerHit(Vec2 screen);
    // The handler an event goes to; running it may change what later pointers hit.
    template <class H> H* Target(Actor* actor, Actor** owner = nullptr) {
        H* h = FindHandler<H>(actor, owner);
        if (h) framePrepared_ = false;
        return h;
    }
    Ref<Actor> selected_;
    std::map<int, PointerState> pointers_;
    MoveDir heldDir_ = MoveDir::None;
    float repeatTimer_ = 0;
    UiInputFrame frame_;
    std::vector<CanvasOrder> frameCanvases_;
    std::vector<Actor*> frameHits_;
    bool framePrepared_ = false;
    bool back_ = false;
    std::shared_ptr<UiInputSource> devices_; // shared so the component stays copyable
};

} // namespace engine::ui
