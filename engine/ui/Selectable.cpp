/*
 * Runs the interactive controls: pointer, move, submit and text events change a control's state,
 * and its Update turns that state into tints, anchors or a caret. Directional moves search the
 * selectables that per-type collectors report, and pass the selection on through the current
 * EventSystem. Sliders and scroll views map pointer positions or deltas into canvas units and work
 * against the rectangles of the last layout pass. Value setters store the new value before raising
 * their event, and stay silent when nothing changed, so a listener may set the same value again
 * without looping.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

namespace detail {
namespace {
std::vector<SelectableCollector>& Collectors() {
    // Built on first use, so a collector can be added during static initialisation, whatever the
    // order of the source files.
    static std::vector<SelectableCollector> c;
    return c;
}
} // namespace
bool AddSelectableCollector(SelectableCollector c) {
    Collectors().push_back(c);
    return true;
}
} // namespace detail

namespace {
Vec2 ScreenCenter(const Selectable& s, Vec2* halfSize = nullptr) {
    // Without a RectTransform or a canvas the result is the origin, and halfSize is left
    // unwritten.
    const auto* rt = s.GetComponent<RectTransform>();
    const Canvas* c = Canvas::Of(s.GetActor());
    if (!rt || !c) return {};
    Vec2 corners[4];
    rt->CanvasCorners(corners);
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vec2 p : corners) {
        const Vec2 q = c->CanvasToScreen(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    if (halfSize) *halfSize = (hi - lo) * 0.5f;
    return (lo + hi) * 0.5f;
}
Vec2 DirVector(MoveDir d) {
    switch (d) {
    case MoveDir::Left:
        return {-1, 0};
    case MoveDir::Right:
        return {1, 0};
    case MoveDir::Up:
        return {0, 1};
    case MoveDir::Down:
        return {0, -1};
    default:
        return {};
    }
}
float UnscaledDt(const Component& c) {
    return static_cast<float>(c.GetWorld().Time().UnscaledDeltaTime);
}

std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    // One entry per code point with its bytes kept whole, so "é" is one entry of two bytes. Caret
    // positions and character limits index this list, not the bytes. The loop relies on DecodeUtf8
    // moving i forward.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        DecodeUtf8(s, i);
        out.push_back(s.substr(start, i - start));
    }
    return out;
}
std::string Join(const std::vector<std::string>& cps, std::size_t from = 0,
                 std::size_t to = std::string::npos) {
    std::string s;
    // Takes the half-open range from..to; a `to` beyond the end stops at the last entry.
    for (std::size_t i = from; i < cps.size() && i < to; ++i)
        s += cps[i];
    return s;
}
std::string EncodeUtf8(char32_t cp) {
    std::string s;
    if (cp < 0x80)
        s.push_back(char(cp));
    else if (cp < 0x800) {
        s.push_back(char(0xC0 | (cp >> 6)));
        s.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+2022 goes through here and becomes E2 80 A2: the top 4 bits, then two groups of 6.
        s.push_back(char(0xE0 | (cp >> 12)));
        s.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(char(0xF0 | (cp >> 18)));
        s.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(char(0x80 | (cp & 0x3F)));
    }
    return s;
}
} // namespace

// ---------------------------------------------------------------- selectable

void Selectable::All(World& world, std::vector<Selectable*>& out) {
    // Earlier contents of `out` are dropped. The collectors filter on active and enabled only, so
    // callers that care about Interactable check it themselves, as FindSelectable does.
    out.clear();
    for (auto c : detail::Collectors())
        c(world, out);
}

bool Selectable::IsSelected() const {
    const EventSystem* es = EventSystem::Current();
    // Selection belongs to the actor, so every selectable on the selected actor answers true.
    return es && es->CurrentSelected() == &GetActor();
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Current()) es->SetSelected(&GetActor());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!interactable_) return;
    pressed_ = true;
    // Navigation mode None also means that a press does not take the selection.
    if (navigation.mode != Navigation::Mode::None) Select();
}

void Selectable::OnMove(MoveDir dir) {
    if (Selectable* next = FindSelectable(dir)) next->Select();
}

Selectable* Selectable::FindSelectable(MoveDir dir) const {
    using M = Navigation::Mode;
    if (navigation.mode == M::None || dir == MoveDir::None) return nullptr;
    // Explicit links have no fallback: an empty link, or a target that is inactive or not
    // interactable, ends the move instead of starting a search.
    if (navigation.mode == M::Explicit) {
        const Ref<Selectable>* r = dir == MoveDir::Up     ? &navigation.up
                                   : dir == MoveDir::Down ? &navigation.down
                                   : dir == MoveDir::Left ? &navigation.left
                                                          : &navigation.right;
        Selectable* s = r->Get();
        return s && s->IsActiveAndEnabled() && s->Interactable() ? s : nullptr;
    }
    const bool horizontal = dir == MoveDir::Left || dir == MoveDir::Right;
    if (navigation.mode == M::Horizontal && !horizontal) return nullptr;
    if (navigation.mode == M::Vertical && horizontal) return nullptr;
    Vec2 half;
    const Vec2 centre = ScreenCenter(*this, &half);
    const Vec2 d = DirVector(dir);
    // Measuring starts at the middle of the edge facing the move, not at the centre, so a wide
    // control does not treat something above its own far half as lying to the right.
    const Vec2 from = centre + Vec2{d.x * half.x, d.y * half.y};
    std::vector<Selectable*> all;
    All(const_cast<World&>(GetWorld()), all);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : all) {
        if (s == this || !s->Interactable() || s->navigation.mode == M::None) continue;
        const Vec2 v = ScreenCenter(*s) - from;
        const float dot = Dot(d, v);
        // Anything level with that edge or behind it is no candidate.
        if (dot <= 0) continue;
        // Dot over squared length is the cosine of the angle divided by the distance, so near and
        // straight ahead wins. A control 100 straight ahead scores 0.01; one 50 ahead and 100
        // sideways scores 50 / 12500 = 0.004. The floor avoids dividing by zero, and on a tie the
        // first one found stays.
        const float score = dot / std::max(v.SqrLength(), 1e-4f);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void Selectable::Disabled() {
    hovered_ = pressed_ = false;
    // Makes the next Update jump straight to its colour instead of fading from the tint held
    // before the switch-off.
    hasColor_ = false;
}

void Selectable::Update() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color want = colors.normal;
    // The order is the priority: disabled beats pressed, pressed beats selected, selected beats
    // highlighted.
    if (!interactable_)
        want = colors.disabled;
    else if (pressed_)
        want = colors.pressed;
    else if (IsSelected())
        want = colors.selected;
    else if (hovered_)
        want = colors.highlighted;
    if (!hasColor_ || colors.fadeDuration <= 0) {
        current_ = want;
        hasColor_ = true;
    } else {
        // Closes a share of the remaining gap each frame: 0.02 s with a duration of 0.1 covers 20%
        // of what is left, so the tint eases in and fadeDuration sets a pace, not an exact end.
        // The cap stops a long frame from overshooting.
        current_ = engine::Lerp(current_, want, std::min(1.0f, UnscaledDt(*this) / colors.fadeDuration));
    }
    g->SetTint(current_);
}

// ---------------------------------------------------------------- button

void ClickEvent::AddCall(Component* target, std::string op, OpArg arg) {
    calls_.push_back({target, std::move(op), std::move(arg)});
}

void ClickEvent::Invoke() {
    // calls bound by name run first, then run-time listeners, as they were added
    const std::vector<Call> calls = calls_;
    for (const Call& c : calls) {
        Component* t = c.target.Get();
        // A target that no longer exists is skipped quietly; a missing handler is logged, and the
        // remaining calls and listeners still run.
        if (!t) continue;
        if (!Ops::Call(*t, c.op, c.arg))
            log::Warn("button action '", c.op, "' has no handler on '", t->GetActor().Name(), "'");
    }
    runtime_();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !interactable_) return;
    onClick.Invoke();
}

// ---------------------------------------------------------------- toggle

void Toggle::SetIsOn(bool on, bool notify) {
    // Setting the state it already has raises no event.
    if (isOn_ == on) return;
    isOn_ = on;
    if (notify) onValueChanged(on);
}

void Toggle::Update() {
    Selectable::Update();
    if (Graphic* g = graphic.Get()) {
        // fade the check mark in and out
        const float target = isOn_ ? 1.0f : 0.0f;
        Color t = g->Tint();
        // Moves alpha at a steady rate, a full fade taking 0.1 s, and leaves the graphic's other
        // colour channels alone.
        t.a = math::MoveTowards(t.a, target, UnscaledDt(*this) / 0.1f);
        g->SetTint(t);
    }
}

// ---------------------------------------------------------------- slider

float Slider::NormalizedValue() const {
    // Equal bounds would divide by zero and count as 0. Bounds in falling order work too: from 10
    // to 0, value 2.5 gives -7.5 / -10 = 0.75.
    return maxValue == minValue ? 0.0f : math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v, bool notify) {
    // std::clamp needs its bounds in order, while minValue may be the larger of the two.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged(v);
}

void Slider::SetFromPointer(const PointerEventData& e) {
    const auto* rt = GetComponent<RectTransform>();
    const Canvas* c = Canvas::Of(GetActor());
    if (!rt || !c) return;
    auto p = c->ScreenToCanvas(e.position);
    if (!p) return;
    // The pointer goes from screen to canvas to the slider's own space, so a scaled or turned
    // slider still reads correctly. With x 50 and width 200, a local x of 100 gives 0.25, or 0.75
    // when the direction is reversed.
    const Vec2 local = rt->ToCanvas().Inverse().Apply(*p);
    const engine::Rect r = rt->LocalRect();
    float n = Horizontal() ? (r.w > 0 ? (local.x - r.x) / r.w : 0) : (r.h > 0 ? (local.y - r.y) / r.h : 0);
    n = math::Clamp01(n);
    if (Reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base call comes first to set the pressed state and take the selection; the value then
    // jumps to the pointer at once, without waiting for a drag.
    Selectable::OnPointerDown(e);
    if (interactable_) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (interactable_) SetFromPointer(e);
}

void Slider::OnMove(MoveDir dir) {
    const bool along = Horizontal() ? (dir == MoveDir::Left || dir == MoveDir::Right)
                                    : (dir == MoveDir::Up || dir == MoveDir::Down);
    // Moves across the slider, or on one that is not interactable, navigate to a neighbour. Moves
    // along it are used up by the value, even when it already stands at its end.
    if (!along || !interactable_) {
        Selectable::OnMove(dir);
        return;
    }
    // The comparison flips the sense for reversed sliders: on RightToLeft, Left raises the value,
    // since false != true.
    const bool increase = (dir == MoveDir::Right || dir == MoveDir::Up) != Reversed();
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(value_ + (increase ? step : -step));
}

void Slider::Update() {
    Selectable::Update();
    const float n = NormalizedValue();
    // Position measured from the left or bottom edge. For RightToLeft at 0.25 it is 0.75, and the
    // fill spans 0.75 to 1.
    const float a = Reversed() ? 1 - n : n;
    if (RectTransform* f = fillRect.Get()) {
        if (Horizontal()) {
            f->anchorMin = {Reversed() ? a : 0.0f, 0};
            f->anchorMax = {Reversed() ? 1.0f : a, 1};
        } else {
            f->anchorMin = {0, Reversed() ? a : 0.0f};
            f->anchorMax = {1, Reversed() ? 1.0f : a};
        }
    }
    if (RectTransform* h = handleRect.Get()) {
        // Anchors are rewritten each frame, so changes made to them elsewhere do not last.
        // Clearing the position keeps the handle's pivot exactly on the value.
        h->anchorMin = h->anchorMax = Horizontal() ? Vec2{a, 0.5f} : Vec2{0.5f, a};
        h->anchoredPosition = {};
    }
}

// ---------------------------------------------------------------- input field

void InputField::SetText(std::string t) {
    auto cps = CodePoints(t);
    // The limit counts code points, so trimming cannot cut a multi-byte character in half.
    if (characterLimit > 0 && cps.size() > static_cast<std::size_t>(characterLimit)) {
        cps.resize(static_cast<std::size_t>(characterLimit));
        t = Join(cps);
    }
    if (t == text_) return;
    text_ = std::move(t);
    // While editing the caret stays put unless the text became too short for it; otherwise it goes
    // to the end.
    caret_ = std::min<int>(caret_, static_cast<int>(cps.size()));
    if (!editing_) caret_ = static_cast<int>(cps.size());
    Refresh();
    onValueChanged(text_);
}

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password) return text_;
    const std::string mask = EncodeUtf8(asteriskChar);
    std::string s;
    // One mask per code point keeps the shown text and the stored text the same length, so the
    // caret index fits both.
    for (std::size_t i = 0, n = CodePoints(text_).size(); i < n; ++i)
        s += mask;
    return s;
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) t->text = DisplayText();
    if (Text* p = placeholder.Get()) p->SetEnabled(text_.empty() && !editing_);
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !interactable_ || editing_) return;
    editing_ = true;
    // Kept so that Escape can restore it.
    original_ = text_;
    caret_ = static_cast<int>(CodePoints(text_).size());
    blink_ = 0;
    // Selecting comes before TextInput::Start: should it deselect another field that is being
    // edited, that field's OnDeselect calls TextInput::Stop, which would otherwise end the session
    // opened here.
    Select();
    Rect screen{};
    if (const auto* rt = GetComponent<RectTransform>())
        if (const Canvas* c = Canvas::Of(GetActor())) {
            Vec2 corners[4];
            rt->CanvasCorners(corners);
            // Bottom-left and top-right corners; min and abs keep the rectangle's size positive if
            // the screen's axes run the other way.
            const Vec2 a = c->CanvasToScreen(corners[0]), b = c->CanvasToScreen(corners[2]);
            screen = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        }
    TextInput::Start(screen);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!editing_) return;
    // Cleared before anything else, so a nested call, such as a listener that switches the field
    // off, returns early and onEndEdit is raised once per edit.
    editing_ = false;
    TextInput::Stop();
    Refresh();
    onEndEdit(text_);
}

void InputField::OnSubmit() {
    if (!editing_) {
        ActivateInputField();
        return;
    }
    // The first submit starts editing and the next one finishes it, with onEndEdit raised before
    // onSubmit.
    DeactivateInputField();
    onSubmit(text_);
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

bool InputField::Accepts(char32_t cp) const {
    // Control characters, line breaks and tabs among them, are refused for every content type.
    if (cp < 0x20 || cp == 0x7F) return false;
    switch (contentType) {
    case ContentType::IntegerNumber:
        return (cp >= '0' && cp <= '9') || cp == '-';
    case ContentType::Email:
        return cp != ' ';
    default:
        return true;
    }
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!editing_) return;
    auto cps = CodePoints(text_);
    bool changed = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t cp = DecodeUtf8(utf8, i);
        // DecodeUtf8 has already moved i on, so skipping a character cannot stall the loop.
        if (!Accepts(cp)) continue;
        // A minus sign is taken only at the very start: "12-3" typed into an empty field leaves
        // "123".
        if (contentType == ContentType::IntegerNumber && cp == '-' && caret_ != 0) continue;
        if (characterLimit > 0 && cps.size() >= static_cast<std::size_t>(characterLimit)) break;
        cps.insert(cps.begin() + caret_, utf8.substr(start, i - start));
        ++caret_;
        changed = true;
    }
    if (!changed) return;
    // The text is rebuilt once after the loop, so a whole batch of input raises a single
    // onValueChanged.
    text_ = Join(cps);
    blink_ = 0;
    Refresh();
    onValueChanged(text_);
}

void InputField::OnEditKey(EditKey key) {
    if (!editing_) return;
    auto cps = CodePoints(text_);
    const int n = static_cast<int>(cps.size());
    bool changed = false;
    switch (key) {
    case EditKey::Backspace:
        if (caret_ > 0) {
            // The caret stands between characters: at 3, Backspace removes entry 2 and Delete
            // removes entry 3.
            cps.erase(cps.begin() + caret_ - 1);
            --caret_;
            changed = true;
        }
        break;
    case EditKey::Delete:
        if (caret_ < n) {
            cps.erase(cps.begin() + caret_);
            changed = true;
        }
        break;
    case EditKey::Left:
        caret_ = std::max(0, caret_ - 1);
        break;
    case EditKey::Right:
        caret_ = std::min(n, caret_ + 1);
        break;
    case EditKey::Home:
        caret_ = 0;
        break;
    case EditKey::End:
        caret_ = n;
        break;
    case EditKey::Enter:
        OnSubmit();
        return;
    case EditKey::Escape:
        // escape gives back the text the edit started with
        if (text_ != original_) {
            // Restored before editing ends, so onEndEdit receives the original text. The caret is
            // left alone here, since the next activation puts it at the end.
            text_ = original_;
            Refresh();
            onValueChanged(text_);
        }
        DeactivateInputField();
        return;
    }
    // Restarting the blink keeps the caret visible while it is being moved or text is being
    // edited.
    blink_ = 0;
    if (!changed) return;
    text_ = Join(cps);
    Refresh();
    onValueChanged(text_);
}

void InputField::Update() {
    Selectable::Update();
    Text* t = textComponent.Get();
    if (!t) return;
    // The caret is a component on the label's own actor, added on the first Update that finds
    // none; its field link is set only then.
    auto* caret = t->GetComponent<InputCaret>();
    if (!caret) {
        caret = t->GetActor().AddComponent<InputCaret>();
        caret->field = this;
    }
    blink_ += UnscaledDt(*this);
    const float period = caretBlinkRate > 0 ? 1.0f / caretBlinkRate : 1.0f;
    // At a rate of 0.85 the period is about 1.18 s, and the caret shows for the first 60% of it,
    // about 0.71 s.
    caret->visible = editing_ && std::fmod(blink_, period) < period * 0.6f;
    if (Text* p = placeholder.Get()) p->SetEnabled(text_.empty() && !editing_);
}

void InputCaret::Populate(UiDrawContext& ctx) {
    InputField* f = field.Get();
    auto* label = GetComponent<Text>();
    RectTransform* rt = GetRect();
    if (!visible || !f || !label || !rt) return;
    const Affine2& m = rt->ToCanvas();
    const float scale = ctx.pixelScale * m.Scale();
    // The layout has to use the same pixel scale as the drawing, because its line offsets and the
    // measured width are added straight to render coordinates.
    const TextLayout& l = label->Layout(scale);
    const engine::Rect r = rt->LocalRect();
    // the caret sits after the shown text up to the caret position (single-line fields)
    const auto cps = CodePoints(f->DisplayText());
    const std::string before = Join(cps, 0, static_cast<std::size_t>(f->CaretPosition()));
    FontService& fonts = Fonts();
    const FontId font = fonts.Resolve(label->font);
    const float x = (l.lines.empty() ? 0 : l.lines[0].x) + MeasureText(fonts, font, l.size, before);
    const FontMetrics fm = fonts.Metrics(font, l.size);
    const float y = l.lines.empty() ? 0 : l.lines[0].y;
    // Top-left corner in render space, where y grows downwards; the offsets are added after
    // mapping.
    const Vec2 tl = ctx.toRender(m.Apply({r.x, r.YMax()}));
    Color c = f->caretColor;
    c.a *= ctx.alpha;
    // The width follows the scale but never drops below 2: a scale of 0.5 gives 1.5, raised to 2.
    ctx.list.AddQuad({tl.x + x + 1, tl.y + y, std::max(2.0f, scale * 3), fm.ascent + fm.descent}, c);
}

// ---------------------------------------------------------------- scroll view

float ScrollRect::CanvasScale() const {
    const Canvas* c = Canvas::Of(GetActor());
    // The floor keeps OnDrag from dividing by zero.
    return c ? std::max(1e-3f, c->scaleFactor) : 1.0f;
}

bool ScrollRect::Bounds(Rect& view, Rect& cont) const {
    const RectTransform* vp = viewport.Get();
    const RectTransform* ct = content.Get();
    if (!vp) vp = GetComponent<RectTransform>();
    if (!vp || !ct) return false;
    view = vp->LocalRect();
    cont = ct->LocalRect();
    // content is a child of the viewport: its rect is in the viewport's own frame, which the viewport's rect
    // shares unless the viewport is scaled; scroll views are not.
    if (ct->GetTransform().Parent() != &vp->GetTransform()) {
        // the viewport is the scroll rect itself and content sits deeper: compare in canvas space
        Vec2 a[4], b[4];
        vp->CanvasCorners(a);
        ct->CanvasCorners(b);
        view = {a[0].x, a[0].y, a[2].x - a[0].x, a[2].y - a[0].y};
        cont = {b[0].x, b[0].y, b[2].x - b[0].x, b[2].y - b[0].y};
    }
    return true;
}

Vec2 ScrollRect::NormalizedPosition() const {
    Rect view, cont;
    if (!Bounds(view, cont)) return {};
    const float sx = cont.w - view.w, sy = cont.h - view.h;
    // For a view 200 high at y 0 and content 500 high, content y -300 gives 1 (top shown) and 0
    // gives 0 (bottom shown). Content that overflows by half a unit or less reports its starting
    // corner, x 0 and y 1.
    return {sx > 0.5f ? math::Clamp01((view.x - cont.x) / sx) : 0.0f,
            sy > 0.5f ? math::Clamp01((view.y - cont.y) / sy) : 1.0f};
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
    Rect view, cont;
    if (!Bounds(view, cont)) return;
    Vec2 delta{};
    // The inverse of NormalizedPosition: it works out where the content's edge should be and
    // passes on the difference. An axis that fits the view gets no delta.
    if (cont.w > view.w) delta.x = (view.x - math::Clamp01(n.x) * (cont.w - view.w)) - cont.x;
    if (cont.h > view.h) delta.y = (view.y - math::Clamp01(n.y) * (cont.h - view.h)) - cont.y;
    MoveBy(delta);
}

void ScrollRect::MoveBy(Vec2 d) {
    RectTransform* ct = content.Get();
    if (!ct) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    Rect view, cont;
    if (!Bounds(view, cont)) return;
    Vec2 target{cont.x + d.x, cont.y + d.y};
    // keep the content covering the view: no empty space at the ends
    if (cont.w > view.w)
        target.x = std::clamp(target.x, view.XMax() - cont.w, view.x);
    else
        target.x = view.x;
    if (cont.h > view.h)
        target.y = std::clamp(target.y, view.YMax() - cont.h, view.y);
    else
        target.y = view.YMax() - cont.h;
    const Vec2 applied{horizontal ? target.x - cont.x : 0, vertical ? target.y - cont.y : 0};
    // stopped by an end: no more coasting that way
    if (std::abs(applied.x - d.x) > 0.01f) velocity_.x = 0;
    if (std::abs(applied.y - d.y) > 0.01f) velocity_.y = 0;
    if (applied.x == 0 && applied.y == 0) return;
    ct->anchoredPosition += applied;
    // Layout runs at once because NormalizedPosition below, and the next MoveBy, read the resolved
    // rectangles and not anchoredPosition.
    if (Canvas* c = Canvas::Of(GetActor())) c->UpdateLayout();
    onValueChanged(NormalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    velocity_ = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // Pointer deltas come in screen pixels; dividing by the canvas scale keeps the content under
    // the pointer.
    const Vec2 d = e.delta / CanvasScale();
    const float dt = std::max(1e-3f, UnscaledDt(*this));
    // Blends towards the latest speed so that one jerky frame does not decide the coasting: at
    // 0.02 s per frame the new speed weighs 20%.
    velocity_ = engine::Lerp(velocity_, d / dt, std::min(1.0f, dt * 10));
    MoveBy(d);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    Vec2 d = e.scrollDelta * scrollSensitivity;
    if (!vertical && horizontal && d.x == 0) d.x = -d.y; // a wheel scrolls sideways lists sideways
    MoveBy({d.x, -d.y});
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !inertia) return;
    // Compares the squared length, so coasting ends below 1 canvas unit per second.
    if (velocity_.SqrLength() < 1.0f) {
        velocity_ = {};
        return;
    }
    const float dt = UnscaledDt(*this);
    // Raising the yearly-free rate to the elapsed time makes the slowdown independent of frame
    // rate: at 0.135, a speed of 1000 drops to 135 after one second, however many frames that
    // took.
    velocity_ *= std::pow(decelerationRate, dt);
    MoveBy(velocity_ * dt);
}

} // namespace engine::ui
