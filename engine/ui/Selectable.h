/*
 * Declares the controls and the pieces they share. Selectable holds the hover, press and tint
 * state, and concrete kinds derive through SelectableKind, which registers each type so that
 * navigation can find its instances. Controls publish changes through events, while ClickEvent
 * adds calls bound by name to a button's listeners. ScrollRect stands apart: it is a plain
 * component that reacts to drags and the wheel and is no navigation target.
 */
#pragma once
// Controls: buttons, toggles, sliders, input fields, plus scroll views. Selectables colour their target
// graphic by state and navigate to each other explicitly or by direction.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ops.h"
#include "engine/core/World.h"
#include "engine/ui/Events.h"
#include "engine/ui/Graphics.h"

namespace engine::ui {

class Selectable;

// Horizontal and Vertical limit the directional search to one axis. None stops moves from this
// control and also hides it from the search that other controls run; only an Explicit link still
// reaches it.
struct Navigation {
    enum class Mode : std::uint8_t { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    Ref<Selectable> up, down, left, right; // Explicit
};

struct ColorBlock {
    Color normal = Color::White();
    Color highlighted = Color(0.9f, 0.95f, 1.0f);
    Color pressed = Color(0.7f, 0.75f, 0.8f);
    Color selected = Color(0.9f, 0.95f, 1.0f);
    Color disabled = Color(0.5f, 0.5f, 0.55f, 0.6f);
    // 0 or less switches the tint at once.
    float fadeDuration = 0.1f;
};

// Base of the navigable controls. Its state flags are set by events and read once per frame in
// Update, so an override of Update has to call this one to keep the tint working. A class deriving
// directly from it, without SelectableKind, is not found by All.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler {
public:
    Navigation navigation;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool Interactable() const { return interactable_; }
    // Changes the flag alone: the selection and pressed state stay as they are, and the disabled
    // tint shows from the next Update.
    void SetInteractable(bool on) { interactable_ = on; }
    bool IsHighlighted() const { return hovered_; }
    bool IsPressed() const { return pressed_; }
    bool IsSelected() const;
    void Select();

    // The control navigation reaches from here in `dir`, or nullptr.
    Selectable* FindSelectable(MoveDir dir) const;
    // Every live, interactable selectable of the world.
    static void All(World& world, std::vector<Selectable*>& out);

    void OnPointerEnter(PointerEventData&) override { hovered_ = true; }
    void OnPointerExit(PointerEventData&) override { hovered_ = false; }
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override { pressed_ = false; }
    void OnSelect() override {}
    // A press does not outlive the selection, so the control cannot stay tinted as pressed after
    // the selection moves away.
    void OnDeselect() override { pressed_ = false; }
    void OnMove(MoveDir dir) override;
    void Update() override;

protected:
    void Disabled() override;
    bool interactable_ = true;
    bool hovered_ = false, pressed_ = false;
    // The tint last applied, from which the next fade step starts; it counts only while hasColor_
    // is true.
    Color current_ = Color::White();
    bool hasColor_ = false;
};

namespace detail {
using SelectableCollector = void (*)(World&, std::vector<Selectable*>&);
// Appends without looking for duplicates, so adding the same collector twice would list its
// controls twice. The constant result lets a static variable's initialiser make the call.
bool AddSelectableCollector(SelectableCollector c);
} // namespace detail

// T is the deriving class itself. World::ForEach works on one concrete type, so each kind needs
// its own collector, and this template supplies it when the first instance is constructed.
template <class T> class SelectableKind : public Selectable {
public:
    SelectableKind() { Register(); }
    // Written out because a defaulted copy constructor would not call Register.
    SelectableKind(const SelectableKind& o)
        : Selectable(o) {
        Register();
    }
    SelectableKind& operator=(const SelectableKind&) = default; // registered already

private:
    static void Register() {
        // A local static exists once per T and is initialised once, so later constructions add no
        // second collector.
        static const bool once = detail::AddSelectableCollector([](World& w, std::vector<Selectable*>& out) {
            w.ForEach<T>([&](T& c) {
                if (c.IsActiveAndEnabled()) out.push_back(&c);
            });
        });
        (void)once;
    }
};

// Button click actions: run-time listeners plus calls bound by name (target component, operation, argument),
// which copies of a template keep pointing at the copied targets.
class ClickEvent {
public:
    using Id = Event<>::Id;
    Id AddListener(std::function<void()> fn) { return runtime_.Add(std::move(fn)); }
    void RemoveListener(Id id) { runtime_.Remove(id); }
    // Calls bound with AddCall stay; ClearCalls removes those.
    void RemoveAllListeners() { runtime_.Clear(); }
    // Clears every run-time listener and makes `fn` the only one.
    void SetOnly(std::function<void()> fn) {
        // Bound calls are untouched here and still run before `fn`.
        runtime_.Clear();
        runtime_.Add(std::move(fn));
    }
    void AddCall(Component* target, std::string op, OpArg arg = {});
    void ClearCalls() { calls_.clear(); }
    void Invoke();

private:
    struct Call {
        // Checked at each Invoke: when the reference is empty, the call is skipped.
        Ref<Component> target;
        std::string op;
        OpArg arg;
    };
    std::vector<Call> calls_;
    Event<> runtime_;
};

// Clicks and submits both end in Press, which does nothing while the button is inactive or not
// interactable. Calling onClick.Invoke directly bypasses that check.
class Button final : public SelectableKind<Button>, public PointerClickHandler, public SubmitHandler {
public:
    ClickEvent onClick;
    void OnPointerClick(PointerEventData&) override { Press(); }
    void OnSubmit() override { Press(); }
    void Press();
};

class Toggle final : public SelectableKind<Toggle>, public PointerClickHandler, public SubmitHandler {
public:
    // Hidden by fading its alpha to 0, not by disabling it.
    Ref<Graphic> graphic; // shown while on
    Event<bool> onValueChanged;
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    void OnPointerClick(PointerEventData&) override { Flip(); }
    void OnSubmit() override { Flip(); }
    void Update() override;

private:
    void Flip() {
        // The check guards user input only; code calling SetIsOn can change a toggle that is not
        // interactable.
        if (IsActiveAndEnabled() && interactable_) SetIsOn(!isOn_);
    }
    bool isOn_ = false;
};

class Slider final : public SelectableKind<Slider>, public DragHandler, public BeginDragHandler {
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    // Slider::Update drives both through their anchors, so their parent's rectangle is the track
    // they move in.
    Ref<RectTransform> fillRect, handleRect; // children of the slider's own area
    Event<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    // Maps 0..1 linearly onto the range: 0.25 between 10 and 50 gives 20. Values outside 0..1 are
    // clamped by SetValue.
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;
    void OnMove(MoveDir dir) override;
    void Update() override;

private:
    void SetFromPointer(const PointerEventData& e);
    bool Horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    // In the units of minValue and maxValue, not 0..1. Moving the bounds does not change it until
    // the next SetValue.
    float value_ = 0;
};

// Single-line text editing. Typed characters and edit keys count only between ActivateInputField
// and DeactivateInputField; a click or a submit starts that span, and Enter, Escape, deselection
// or disabling ends it.
class InputField final : public SelectableKind<InputField>,
                         public PointerClickHandler,
                         public SubmitHandler,
                         public TextEditHandler {
public:
    enum class ContentType : std::uint8_t { Standard, Password, IntegerNumber, Email };
    Ref<Text> textComponent; // shows the text (masked for passwords)
    Ref<Text> placeholder;   // shown while empty
    // Filters typed characters and decides the masking; SetText stores its argument without this
    // filter.
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0; // code points; 0 = none
    char32_t asteriskChar = U'•';
    float caretBlinkRate = 0.85f;
    Color caretColor = Color::White();
    // Enter raises onEndEdit and then onSubmit. Escape raises onEndEdit only, after onValueChanged
    // if the text had to be restored.
    Event<const std::string&> onValueChanged, onEndEdit, onSubmit;

    const std::string& GetText() const { return text_; }
    void SetText(std::string t);
    // The text as shown: masked with the asterisk for passwords.
    std::string DisplayText() const;
    bool IsFocused() const { return editing_; }
    void ActivateInputField();
    void DeactivateInputField();
    int CaretPosition() const { return caret_; }

    void OnPointerClick(PointerEventData&) override { ActivateInputField(); }
    void OnSubmit() override;
    void OnSelect() override {}
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnEditKey(EditKey key) override;
    bool IsEditing() const override { return editing_; }
    void Update() override;

protected:
    // A field switched off or removed while editing gives the keyboard back.
    void Disabled() override {
        // onEndEdit is raised from here too, so listeners have to cope with a field that is being
        // switched off.
        Selectable::Disabled();
        DeactivateInputField();
    }

private:
    bool Accepts(char32_t cp) const;
    void Refresh();
    std::string text_;
    // Must stay between 0 and the number of code points in text_, since insertions and erasures
    // index with it unchecked.
    int caret_ = 0; // in code points
    bool editing_ = false;
    float blink_ = 0;
    std::string original_;
    friend class InputCaret;
};

// Draws an input field's caret after the text while it edits; added by the field itself.
class InputCaret final : public Graphic {
public:
    Ref<InputField> field;
    // The caret lies over the label and must not catch pointer hits itself.
    InputCaret() { raycastTarget = false; }
    void Populate(UiDrawContext& ctx) override;
    const char* KindLabel() const override { return "caret"; }
    // Set each frame by InputField::Update; Populate draws nothing while it is false.
    bool visible = false;
};

// Scrolls by shifting the content's anchoredPosition. Drags, the wheel, coasting and
// SetNormalizedPosition all go through MoveBy, which drops the axes switched off and keeps the
// content covering the view.
class ScrollRect final : public Component,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler,
                         public ScrollHandler {
public:
    // An empty viewport means this element's own rectangle; without content nothing scrolls.
    Ref<RectTransform> content, viewport;
    bool horizontal = false, vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept per second
    float scrollSensitivity = 40;
    Event<Vec2> onValueChanged;

    // 0..1 per axis: x 0 = left edge shown, y 0 = bottom shown.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    // Reads the other axis and passes it back, so that only one axis changes.
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
    Vec2 Velocity() const { return velocity_; }
    // Ends coasting without moving the content; a drag in progress builds up speed again.
    void StopMovement() { velocity_ = {}; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

private:
    bool Bounds(Rect& view, Rect& cont) const;
    void MoveBy(Vec2 canvasDelta);
    float CanvasScale() const;
    bool dragging_ = false;
    // Built up by OnDrag, worn down by LateUpdate, and zeroed on an axis when MoveBy is stopped by
    // an end.
    Vec2 velocity_{}; // canvas units per second
    Vec2 lastDelta_{};
    float lastDragDt_ = 0;
};

} // namespace engine::ui
