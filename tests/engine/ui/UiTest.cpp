/*
 * Exercises the UI layer end to end: canvas scaling, pointer and keyboard events, text entry,
 * layout, drawing and animated properties. Most tests build a small canvas in a World, feed
 * scripted input, step whole frames and then read back component state or the draw list. UiFixture
 * supplies that setup, and LayoutOnChange extends it with a score and a long list whose layout
 * work can be counted. Input is seen only when a frame runs, so a test changes input first, steps,
 * and checks afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "engine/anim/AnimProperty.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/AnimBindings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The expected factors follow 2^((1 - match) * log2(w / refW) + match * log2(h / refH)). When both
// ratios are equal, as in 720x1280 with 2/3 on each axis, the match value has no effect.
TEST(CanvasScalerTest, MatchesWidthHeightOrBetween) {
    const Vec2 ref{1080, 1920};
    struct Case {
        Vec2 screen;
        float match;
        float want;
    } cases[] = {
        {{1080, 1920}, 0, 1},
        {{1080, 1920}, 1, 1},
        {{540, 960}, 0.5f, 0.5f},
        {{1080, 2340}, 0, 1},                  // a tall phone matching width keeps the width
        {{1080, 2340}, 1, 2340.0f / 1920},     // matching height scales up
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)}, // halfway in log space: sqrt(2 * 1)
        {{720, 1280}, 0.25f, 720.0f / 1080},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleWithScreen(c.screen, ref, c.match), c.want, 1e-4)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

// The screen is 1080 x 1920 and the canvas scale comes out as 1 there, so tests can use one set of
// numbers both as canvas units and as pointer positions. The raw pointers belong to the world and
// die with their actors; a test that destroys the camera or the event system must not use its
// pointer afterwards.
struct UiFixture : ::testing::Test {
    World world;
    ScopedScreenSize screen{1080, 1920};
    Camera* cam = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    // Its address is handed to EventSystem as the input source, so it has to outlive every frame
    // that is stepped while it is installed.
    InjectedUiInput input;
    std::unique_ptr<RenderSystem> render;

    void SetUp() override {
        Actor* c = world.CreateActor("Main Camera");
        c->SetTag("MainCamera");
        c->GetTransform().SetPosition({0, 0, -10});
        cam = c->AddComponent<Camera>();
        canvas = CreateCanvas(world, "Canvas", cam);
        events = world.CreateActor("EventSystem")->AddComponent<EventSystem>();
        // The source is set on the class, not on one event system, so it applies to whichever
        // system is current. Tests of the device route set it to null again to read from
        // InputSystem instead.
        EventSystem::SetInputSource(&input);
        render = std::make_unique<RenderSystem>(world, nullptr);
    }
    void TearDown() override {
        // The source is static and points into this fixture, so it is cleared before the fixture's
        // members go away; otherwise the next test would start with a dangling pointer.
        EventSystem::SetInputSource(nullptr);
        render.reset();
    }

    // An element of `size` whose centre sits at `centre` (canvas units from the bottom-left).
    template <class T> T* Add(const char* name, Vec2 centre, Vec2 size, Actor* parent = nullptr) {
        // Without a parent the element goes directly under the canvas. Siblings added later lie on
        // top, so the order of Add calls decides which of two overlapping elements is hit.
        Actor* a = CreateElement(world, name, parent ? parent : &canvas->GetActor());
        // The anchor is the parent's bottom-left corner, which is why `centre` reads as a plain
        // position. A test that moves the anchors later changes what the same numbers mean.
        a->GetComponent<RectTransform>()->Place({0, 0}, centre, size);
        auto* img = a->AddComponent<Image>();
        img->color = Color::Rgb(0x203050);
        T* t = nullptr;
        // An Image is its own graphic and is returned as it is. Other types are controls added
        // beside the image, which becomes their target graphic and gives the pointer something to
        // hit.
        if constexpr (std::is_same_v<T, Image>)
            t = img;
        else {
            t = a->AddComponent<T>();
            t->targetGraphic = img;
        }
        return t;
    }
    // One step is 1/60 s, and tests about delays count frames on that basis: 20 frames are a third
    // of a second.
    void Frame() { world.Step(1.0 / 60); }
    // Takes two frames, because press and release must be seen in separate updates to form a
    // click. The pointer is removed without moving, so it is released where it was pressed, and
    // the click has been delivered when this returns.
    void Tap(Vec2 p) {
        input.SetPointer(0, p, true);
        Frame();
        input.RemovePointer(0);
        Frame();
    }
};

TEST_F(UiFixture, ClicksReachTheTopmostButtonOnly) {
    auto* under = Add<Button>("Under", {540, 960}, {400, 200});
    auto* over = Add<Button>("Over", {540, 960}, {200, 100});
    int underClicks = 0, overClicks = 0;
    under->onClick.AddListener([&] { ++underClicks; });
    over->onClick.AddListener([&] { ++overClicks; });
    Frame();
    Tap({540, 960});       // both cover it; the later sibling is on top
    // Over spans x 440 to 640 and Under spans 340 to 740, so x = 690 is covered by Under alone.
    Tap({540 + 150, 960}); // only the lower one
    EXPECT_EQ(events->CurrentSelectedName(), "Under");
    Tap({100, 100}); // nothing, and pressing nothing clears the selection
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(events->CurrentSelected(), nullptr);

    // the only action becomes another; a switched-off button does nothing
    int replaced = 0;
    // SetOnly drops the listener added earlier, which is why overClicks stays at 1 while replaced
    // goes up.
    over->onClick.SetOnly([&] { ++replaced; });
    Tap({540, 960});
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(replaced, 1);
    over->SetInteractable(false);
    Tap({540, 960});
    EXPECT_EQ(replaced, 1);
}

TEST_F(UiFixture, ReleasingOutsideOrDraggingCancelsTheClick) {
    auto* b = Add<Button>("B", {540, 960}, {300, 150});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Frame();
    input.SetPointer(-1, {540, 960}, true);
    Frame();
    // The pointer stays present with its button up, unlike RemovePointer. B covers x 390 to 690
    // and y 885 to 1035, so this position is clearly outside the button that took the press.
    input.SetPointer(-1, {900, 300}, false); // released elsewhere
    Frame();
    EXPECT_EQ(clicks, 0);

    // a button inside a scroll view: dragging scrolls and does not click
    Actor* view = CreateElement(world, "View", &canvas->GetActor());
    view->GetComponent<RectTransform>()->Place({0, 0}, {540, 500}, {600, 400});
    view->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    view->AddComponent<RectMask>();
    Actor* content = CreateElement(world, "Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    // Anchoring to the view's top edge with the pivot at the top makes the content hang down from
    // there. A sizeDelta of {0, 1200} then means the full view width of 600 and a height of 1200.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 1200};
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = crt;
    sr->viewport = view->GetComponent<RectTransform>();
    // With inertia on, the list would coast after the release and the position checked below would
    // depend on how long it ran.
    sr->inertia = false;
    auto* item = Add<Button>("Item", {300, -100}, {400, 120}, content);
    // Add anchored the item to the bottom-left; moving both anchors to the content's top-left
    // makes {300, -100} count from there. The view's top-left is (240, 700), so the item's centre
    // lands at (540, 600), exactly where the drag starts.
    item->GetComponent<RectTransform>()->anchorMin = item->GetComponent<RectTransform>()->anchorMax = {0, 1};
    int itemClicks = 0;
    item->onClick.AddListener([&] { ++itemClicks; });
    Frame();
    EXPECT_NEAR(sr->VerticalNormalizedPosition(), 1, 1e-4) << "starts at the top";
    const Vec2 start{540, 600};
    input.SetPointer(0, start, true);
    Frame();
    // The finger moves in steps of 40 over ten frames, 400 in all, so the drag is recognised along
    // the way and the press on the item no longer counts as a click.
    for (int i = 1; i <= 10; ++i) {
        input.SetPointer(0, start + Vec2{0, 40.0f * float(i)}, true);
        Frame();
    }
    input.RemovePointer(0);
    Frame();
    EXPECT_EQ(itemClicks, 0);
    // content is 800 taller than the view; dragged 400 (minus the threshold travel) up
    EXPECT_NEAR(sr->VerticalNormalizedPosition(), 1 - 400.0f / 800, 0.02);
    sr->SetVerticalNormalizedPosition(0);
    Frame();
    EXPECT_NEAR(sr->VerticalNormalizedPosition(), 0, 1e-4);
    // No frame is needed before the check: the setter's clamping shows in the position read
    // straight back.
    sr->SetVerticalNormalizedPosition(-3);
    EXPECT_NEAR(sr->VerticalNormalizedPosition(), 0, 1e-4) << "clamped";
}

TEST_F(UiFixture, NavigationExplicitAutomaticAndSubmit) {
    // a 2 x 2 grid, plus an explicit override from the top-left
    auto* tl = Add<Button>("TL", {300, 1200}, {200, 120});
    auto* tr = Add<Button>("TR", {800, 1200}, {200, 120});
    auto* bl = Add<Button>("BL", {300, 700}, {200, 120});
    auto* br = Add<Button>("BR", {800, 700}, {200, 120});
    (void)tr;
    (void)bl;
    int submitted = 0;
    br->onClick.AddListener([&] { ++submitted; });
    // Naming the first control does not select it. The selection stays empty until the first
    // navigation input, which is spent on picking this control and not on moving from it.
    events->firstSelected = &tl->GetActor();
    Frame();
    EXPECT_EQ(events->CurrentSelected(), nullptr);

    struct Step {
        Vec2 nav;
        const char* want;
    } steps[] = {
        {{0, -1}, "TL"}, // first press only picks the first control
        {{1, 0}, "TR"},  {{0, -1}, "BR"}, {{-1, 0}, "BL"}, {{0, 1}, "TL"}, {{0, 1}, "TL"}, // nothing above
    };
    for (const auto& s : steps) {
        input.SetNavigation(s.nav);
        Frame();
        // Returning to neutral for a frame makes the next direction a fresh press. Without it, a
        // repeated direction such as the two ups at the end would count as one held press and wait
        // for the repeat delay.
        input.SetNavigation({});
        Frame();
        EXPECT_EQ(events->CurrentSelectedName(), s.want) << s.nav.x << "," << s.nav.y;
    }
    // explicit: down from TL jumps straight to BR
    tl->navigation.mode = Navigation::Mode::Explicit;
    // BR is diagonal to TL, and automatic navigation would go down to BL, so arriving at BR proves
    // the explicit link was followed.
    tl->navigation.down = br;
    input.SetNavigation({0, -1});
    Frame();
    input.SetNavigation({});
    Frame();
    EXPECT_EQ(events->CurrentSelectedName(), "BR");
    input.Submit();
    Frame();
    EXPECT_EQ(submitted, 1);
    // a held direction repeats after the delay
    events->SetSelected(&tl->GetActor());
    // The explicit setup above was given only a down neighbour, so the move to the right relies on
    // automatic mode.
    tl->navigation.mode = Navigation::Mode::Automatic;
    input.SetNavigation({1, 0});
    Frame();
    EXPECT_EQ(events->CurrentSelectedName(), "TR");
    // Puts the selection back while the direction is still held, so that a later move to TR can
    // only come from the repeat and not from the first press.
    events->SetSelected(&tl->GetActor());
    for (int i = 0; i < 20; ++i)
        Frame(); // 1/3 s: not yet
    EXPECT_EQ(events->CurrentSelectedName(), "TL");
    // With the 20 frames before, this makes 32, a little over half a second, so the repeat has
    // fired by then. A further repeat would change nothing, since nothing lies to the right of TR.
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(events->CurrentSelectedName(), "TR");
}

TEST_F(UiFixture, SliderToggleAndInputField) {
    auto* slider = Add<Slider>("Volume", {540, 1000}, {800, 60});
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    // Starts at a value outside the slider's range, so a callback that never ran cannot be
    // mistaken for a reported value.
    float reported = -1;
    slider->onValueChanged.Add([&](float v) { reported = v; });
    auto* toggle = Add<Toggle>("Music", {540, 800}, {120, 120});
    bool toggled = false;
    toggle->onValueChanged.Add([&](bool on) { toggled = on; });
    Frame();
    // The slider runs from x = 140 to 940, so this tap is 72% along it: 7.2 on a range of 0 to 10,
    // rounded to 7 because of wholeNumbers.
    Tap({140 + 800 * 0.72f, 1000});
    EXPECT_EQ(slider->Value(), 7);
    EXPECT_EQ(reported, 7);
    Tap({540, 800});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(toggled);

    auto* field = Add<InputField>("Password", {540, 500}, {600, 100});
    Actor* label = CreateElement(world, "Text", &field->GetActor());
    label->GetComponent<RectTransform>()->Stretch();
    field->textComponent = label->AddComponent<Text>();
    field->contentType = InputField::ContentType::Password;
    field->characterLimit = 6;
    bool textOn = false;
    // The handler is how the UI asks the platform to open or close text entry. Recording its flag
    // lets the test follow who holds the keyboard without a real device.
    TextInput::SetHandler([&](bool on, Rect) { textOn = on; });
    Frame();
    EXPECT_FALSE(textOn) << "text input stays off until a field takes focus";
    Tap({540, 500});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(textOn);
    // The two escaped bytes form one code point, so this is eight code points in nine bytes. The
    // limit of six keeps seven bytes, which shows that the limit counts characters and not bytes.
    input.Type("s3cr\xC3\xA9t!!");
    Frame();
    EXPECT_EQ(field->GetText(), "s3cr\xC3\xA9t") << "limited to six code points";
    input.Key(EditKey::Backspace);
    Frame();
    // Backspace removes one whole code point, here the final t, and leaves the two-byte character
    // before it intact.
    EXPECT_EQ(field->GetText(), "s3cr\xC3\xA9");
    // The label shows the same three-byte character five times, once for each code point left,
    // while GetText still returns the real text.
    EXPECT_EQ(field->textComponent->text, "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    std::string ended;
    field->onEndEdit.Add([&](const std::string& s) { ended = s; });
    Tap({100, 100}); // pressing elsewhere ends the edit
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(textOn);
    EXPECT_EQ(ended, "s3cr\xC3\xA9");
    // a field that goes away while editing turns text input off again
    Tap({540, 500});
    EXPECT_TRUE(textOn);
    // Text input must go off inside this call: the check follows directly, with no frame between
    // them.
    field->GetActor().SetActive(false);
    EXPECT_FALSE(textOn);
    // The handler captures a local by reference, so it is taken out before the test returns and
    // the fixture is torn down.
    TextInput::SetHandler(nullptr);
}

TEST_F(UiFixture, RemovingAnIdleEventSystemKeepsTheEditGoing) {
    auto* field = Add<InputField>("Name", {540, 500}, {600, 100});
    bool textOn = false;
    TextInput::SetHandler([&](bool on, Rect) { textOn = on; });
    Frame();
    Tap({540, 500});
    ASSERT_TRUE(field->IsEditing());
    Actor* second = world.CreateActor("SecondEvents");
    // The first event system stays current, as checked below, so this one sits idle and must not
    // release a keyboard it never took.
    second->AddComponent<EventSystem>();
    Frame();
    world.Destroy(second);
    Frame();
    EXPECT_EQ(EventSystem::Current(), events);
    EXPECT_TRUE(field->IsEditing());
    EXPECT_TRUE(textOn) << "the idle one does not own the keyboard";
    // This removes the system that is in use. The fixture's events pointer is no longer valid once
    // the frame has completed the destroy.
    world.Destroy(&events->GetActor());
    Frame();
    EXPECT_FALSE(textOn) << "the one in use gives it back";
    TextInput::SetHandler(nullptr);
}

TEST_F(UiFixture, DeviceTextReachesTheFocusedField) {
    // the devices' route (the window and scripted input both queue on the input system)
    EventSystem::SetInputSource(nullptr);
    auto* field = Add<InputField>("Name", {540, 500}, {600, 100});
    InputSystem& in = InputSystem::Of(world);
    Frame();
    // Device positions count down from the top of the screen and canvas positions up from the
    // bottom, so a field at y = 500 is clicked at 1420.
    in.QueueMousePosition({540, 1920 - 500}); // render space, y down
    in.QueueMouseButton(MouseButton::Left, true);
    Frame();
    in.QueueMouseButton(MouseButton::Left, false);
    Frame();
    ASSERT_TRUE(field->IsEditing());
    in.QueueText("Pil");
    Frame();
    // Text and Backspace are queued for the same frame. Text goes in first and Backspace then
    // removes that one multi-byte character, giving "Pil" again. In the opposite order the l would
    // be lost and the new character kept.
    in.QueueText("\xED\x8C\x8C");
    in.QueueKey(Key::Backspace, true);
    Frame();
    in.QueueKey(Key::Backspace, false);
    Frame();
    // the text of one frame arrives before that frame's editing keys
    EXPECT_EQ(field->GetText(), "Pil");
    Frame();
    EXPECT_EQ(field->GetText(), "Pil") << "a frame's text is delivered once";
}

// Back is the screen's once per press: escape or a pad's east or start button, but not the escape that
// ends a field's editing.
TEST_F(UiFixture, BackReachesTheScreenOnceUnlessAFieldTakesIt) {
    EventSystem::SetInputSource(nullptr);
    InputSystem& in = InputSystem::Of(world);
    auto* field = Add<InputField>("Name", {540, 500}, {600, 100});
    Frame();
    // Runs one full press through three frames: down, still held, released. TakeBack is called
    // twice in the first frame to show that taking it uses it up, and once more while held. The
    // result of the very first call is returned, so each caller states whether that button counts
    // as back.
    auto press = [&](auto down, auto up) {
        down();
        Frame();
        const bool first = events->TakeBack(), again = events->TakeBack();
        Frame(); // still held
        const bool held = events->TakeBack();
        up();
        Frame();
        EXPECT_FALSE(again) << "taken once";
        EXPECT_FALSE(held) << "a held button is one press";
        return first;
    };
    auto key = [&](Key k) { return press([&] { in.QueueKey(k, true); }, [&] { in.QueueKey(k, false); }); };
    // Pad 0 is announced before its buttons are queued, as a real device would be.
    in.QueueGamepadConnected(0, true);
    auto pad = [&](GamepadButton b) {
        return press([&] { in.QueueGamepadButton(0, b, true); }, [&] { in.QueueGamepadButton(0, b, false); });
    };
    EXPECT_TRUE(key(Key::Escape));
    EXPECT_TRUE(pad(GamepadButton::East));
    EXPECT_TRUE(pad(GamepadButton::Start));
    EXPECT_FALSE(pad(GamepadButton::South));
    // Activation takes effect when a frame runs, so the field is checked for editing only after
    // the step below.
    field->ActivateInputField();
    events->SetSelected(&field->GetActor());
    Frame();
    ASSERT_TRUE(field->IsEditing());
    EXPECT_FALSE(key(Key::Escape)) << "the field's escape ends its editing";
    EXPECT_FALSE(field->IsEditing());
    EXPECT_TRUE(key(Key::Escape)) << "the next one is the screen's";
}

TEST_F(UiFixture, BestFitShrinksBetweenItsLimits) {
    // labels authored at 40 whose size is scaled per language: the range is size / 4 .. size
    Actor* a = CreateElement(world, "Label", &canvas->GetActor());
    auto* rt = a->GetComponent<RectTransform>();
    auto* text = a->AddComponent<Text>();
    text->bestFit = true;
    struct Case {
        float factor;
        float boxWidth;
        const char* text;
        int want;
    } cases[] = {
        {1.0f, 1000, "PLAY", 40},
        {0.9f, 1000, "PLAY", 36},
        {0.7f, 1000, "PLAY", 28},
        // 20 characters at half an em: 400 wide fits 40, 200 wide needs 20
        {1.0f, 400, "ABCDEFGHIJKLMNOPQRST", 40},
        {1.0f, 200, "ABCDEFGHIJKLMNOPQRST", 20},
        // far too long for the box: never below the minimum
        {0.9f, 20, "ABCDEFGHIJKLMNOPQRST", 9},
        {0.7f, 20, "ABCDEFGHIJKLMNOPQRST", 7},
        {1.0f, 20, "ABCDEFGHIJKLMNOPQRST", 10},
    };
    for (const auto& c : cases) {
        // The limits follow the scaled size in whole numbers: a factor of 0.9 gives a maximum of
        // 36 and a minimum of 9, and 0.7 gives 28 and 7.
        const int size = static_cast<int>(std::floor(c.factor * 40));
        text->maxSize = size;
        text->minSize = size / 4;
        // With wrapping off the text stays on one line, so a narrow box can only be met by a
        // smaller font and not by more lines.
        text->wrap = false;
        text->text = c.text;
        rt->Place({0, 0}, {540, 960}, {c.boxWidth, 60});
        // The label's box has to be resolved before the text is laid out in it, since the fitted
        // size is derived from the box's width. No world frame is stepped here, so both steps are
        // called by hand and in this order.
        canvas->UpdateLayout();
        text->Layout(1);
        EXPECT_EQ(text->CachedFontSize(), c.want) << c.factor << " " << c.boxWidth;
    }
}

TEST_F(UiFixture, LayoutGroupStacksAndFitsContent) {
    Actor* list = CreateElement(world, "List", &canvas->GetActor());
    auto* lrt = list->GetComponent<RectTransform>();
    lrt->Place({0, 1}, {100, -100}, {500, 10}, {0, 1}); // top-left at (100, 1820)
    auto* group = list->AddComponent<LayoutGroup>();
    group->paddingTop = 20;
    group->paddingLeft = 10;
    group->spacing = 15;
    // The group overrides the children's own width of 123 with its inner width: 500 less the left
    // padding of 10 gives the 490 checked below.
    group->controlChildWidth = true;
    // The list's own height of 10 is only a placeholder; fitting replaces it with padding, rows
    // and gaps, 280 in total.
    group->fitContent = true;
    std::vector<RectTransform*> items;
    for (float h : {100.0f, 50.0f, 80.0f}) {
        Actor* it = CreateElement(world, "Item", list);
        it->GetComponent<RectTransform>()->sizeDelta = {123, h};
        items.push_back(it->GetComponent<RectTransform>());
    }
    Actor* hidden = CreateElement(world, "Hidden", list);
    // An inactive child must take up neither height nor spacing, so the expected total contains
    // only two gaps for three rows.
    hidden->SetActive(false);
    canvas->UpdateLayout();
    EXPECT_NEAR(lrt->Height(), 20 + 100 + 15 + 50 + 15 + 80, 1e-3);
    const float top = 1820;
    // Each top is the one before less that row's height and the gap: 20 for the padding, then 20 +
    // 100 + 15 = 135, then 135 + 50 + 15 = 200.
    const float wantTop[] = {top - 20, top - 135, top - 200};
    for (std::size_t i = 0; i < items.size(); ++i) {
        Vec2 c[4];
        items[i]->CanvasCorners(c);
        // Corner 3 lies on the top edge and corner 0 on the left edge, so these two checks pin the
        // row's top-left position.
        EXPECT_NEAR(c[3].y, wantTop[i], 1e-3) << i;
        EXPECT_NEAR(c[0].x, 110, 1e-3) << i;
        EXPECT_NEAR(items[i]->Width(), 490, 1e-3) << "width controlled by the group";
    }
}

// A HUD whose score changes every frame and a list that scrolls: the pass lays out only what moved.
struct LayoutOnChange : UiFixture {
    Text* score = nullptr;
    RectTransform* content = nullptr;
    LayoutGroup* group = nullptr;
    std::vector<RectTransform*> rows;
    Actor* viewport = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        Actor* label = CreateElement(world, "Score", &canvas->GetActor());
        label->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -60}, {600, 90});
        score = label->AddComponent<Text>();
        viewport = CreateElement(world, "Viewport", &canvas->GetActor());
        viewport->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {900, 1200});
        viewport->AddComponent<RectMask>();
        Actor* list = CreateElement(world, "Content", viewport);
        content = list->GetComponent<RectTransform>();
        content->Place({0, 1}, {0, 0}, {900, 10}, {0, 1});
        group = list->AddComponent<LayoutGroup>();
        group->spacing = 10;
        group->controlChildWidth = true;
        group->fitContent = true;
        // Rows are 120 high with gaps of 10, a pitch of 130. Each row holds one name label, so the
        // content's subtree is 1 + 40 + 40 = 81 rect transforms, the bound used by the tests
        // below.
        for (int i = 0; i < 40; ++i) {
            Actor* row = CreateElement(world, "Row", list);
            row->GetComponent<RectTransform>()->sizeDelta = {100, 120};
            row->AddComponent<Image>();
            Actor* name = CreateElement(world, "Name", row);
            name->GetComponent<RectTransform>()->Stretch(20, 10, 200, 10);
            name->AddComponent<Text>()->text = "Row " + std::to_string(i);
            rows.push_back(row->GetComponent<RectTransform>());
        }
        // Finishes the first full layout, so that tests start counting from a settled canvas.
        Frame();
    }
    // A running total that does not reset between passes; tests take the difference between two
    // readings.
    std::uint64_t Resolved() const { return canvas->GetLayoutStats().resolved; }
    // Every rect the incremental pass left, against a pass that lays out everything again.
    void ExpectSameAsFullLayout() {
        std::vector<std::pair<Rect, Affine2>> got;
        std::vector<RectTransform*> all;
        canvas->GetActor().GetComponentsInChildren(all);
        for (RectTransform* rt : all)
            got.push_back({rt->LocalRect(), rt->ToCanvas()});
        // Everything is dirtied on purpose after the incremental results were saved. The full pass
        // adds to the resolved total, so a caller must take its next baseline afterwards.
        canvas->MarkLayoutDirty();
        canvas->UpdateLayout();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Rect r = all[i]->LocalRect();
            const Affine2& m = all[i]->ToCanvas();
            // Compares floats exactly, because both passes should do the same arithmetic on the
            // same inputs. A tolerance could hide a rect that was left slightly stale.
            EXPECT_TRUE(r.x == got[i].first.x && r.y == got[i].first.y && r.w == got[i].first.w &&
                        r.h == got[i].first.h && m.t == got[i].second.t && m.a == got[i].second.a &&
                        m.d == got[i].second.d)
                << all[i]->GetActor().Name() << " " << i;
        }
    }
};

TEST_F(LayoutOnChange, UnchangedCanvasDoesNoLayoutWork) {
    const auto before = canvas->GetLayoutStats();
    for (int f = 0; f < 5; ++f) {
        score->SetText(std::to_string(f * 1234)); // texts do not move rects
        Frame();
        // The point lies outside the viewport, which begins at x = 90 and y = 360. Press and
        // release add two more frames per round, and none of them may trigger a layout pass.
        Tap({50, 50}); // pointer events raycast through the canvas too
    }
    EXPECT_EQ(Resolved(), before.resolved);
    EXPECT_EQ(canvas->GetLayoutStats().passes, before.passes);
    EXPECT_EQ(canvas->GetLayoutStats().rebuilds, before.rebuilds);
}

TEST_F(LayoutOnChange, ChangesLayOutTheirSubtreeAndMatchAFullPass) {
    struct Case {
        const char* what;
        std::function<void()> change;
        // The bound is 1 for an element without children and 81 for the whole list. Cases that
        // add, remove, hide or exclude rows get 200, which is more than two passes over a canvas
        // of about 84 rects.
        std::uint64_t maxResolved; // at most this many rect transforms laid out again
    } cases[] = {
        {"scroll the list", [&] { content->anchoredPosition.y += 37; }, 81},
        {"grow one row", [&] { rows[3]->sizeDelta.y = 200; }, 81},
        {"pop the score", [&] { score->GetTransform().SetLocalScale({1.2f, 1.2f, 1}); }, 1},
        {"turn a row", [&] { rows[5]->GetTransform().SetLocalEulerAngles({0, 0, 15}); }, 81},
        {"move a name", [&] { rows[7]->GetTransform().GetChild(0)->GetActor().GetComponent<RectTransform>()->Stretch(5); }, 1},
        {"hide a row", [&] { rows[9]->GetActor().SetActive(false); }, 200},
        {"show it again", [&] { rows[9]->GetActor().SetActive(true); }, 200},
        {"new row", [&] { CreateElement(world, "Extra", &content->GetActor())->GetComponent<RectTransform>()->sizeDelta = {1, 55}; }, 200},
        {"remove a row", [&] { world.Destroy(&rows[0]->GetActor()); rows.erase(rows.begin()); }, 200},
        {"wider spacing", [&] { group->spacing = 24; }, 81},
        {"list ignores a row", [&] { rows[2]->GetActor().AddComponent<LayoutElement>()->ignoreLayout = true; }, 200},
    };
    // The cases run in order on one canvas and their changes add up. Once the first row has been
    // removed, rows[2] is the row that was created as number 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Resolved();
        c.change();
        Frame();
        Frame(); // a destroy completes at the end of the first frame
        // The lower bound matters as well: a change that went unnoticed would do no work and would
        // pass the upper bound.
        EXPECT_GT(Resolved() - before, 0u);
        EXPECT_LE(Resolved() - before, c.maxResolved);
        const auto settled = Resolved();
        Frame();
        EXPECT_EQ(Resolved(), settled) << "nothing keeps laying out once the change is in";
        ExpectSameAsFullLayout();
    }
    // and the work of one change is its subtree, not the canvas
    const auto before = Resolved();
    score->GetTransform().SetLocalScale({1, 1, 1});
    Frame();
    EXPECT_EQ(Resolved() - before, 1u);
}

TEST_F(LayoutOnChange, RowsOutsideTheViewportAreNotDrawnButSpillingTextIs) {
    // Builds a draw list without stepping the world and collects the text labels in it. Layout
    // changes made just before are picked up by the build itself, so no Frame call is needed
    // between moving the content and looking.
    auto drawn = [&] {
        DrawList list;
        RenderSystem::BuildFrame(world, list);
        std::set<std::string> labels;
        for (const DrawRecord& r : list.Records())
            if (r.kind == "text") labels.insert(r.label);
        return labels;
    };
    // the viewport is 1200 high and rows take 130 each: rows 0..9 show, row 39 is far below
    auto labels = drawn();
    EXPECT_TRUE(labels.count("Row 0"));
    EXPECT_TRUE(labels.count("Row 9"));
    EXPECT_FALSE(labels.count("Row 39"));
    // Row 39 starts 5070 below the content's top. Scrolling by 4470 puts it 600 below the view's
    // top edge, in the middle of the view, and leaves row 0 far above.
    content->anchoredPosition.y = 39 * 130 - 600; // scrolled to the end
    labels = drawn();
    EXPECT_FALSE(labels.count("Row 0"));
    EXPECT_TRUE(labels.count("Row 39"));
    // a label whose rect is outside the view but whose lines run down into it is still drawn
    Text* tall = rows[20]->GetTransform().GetChild(0)->GetActor().GetComponent<Text>();
    tall->text.clear();
    for (int i = 0; i < 60; ++i)
        tall->text += "WORD ";
    tall->fontSize = 60;
    drawn(); // lays it out once at its place
    // Row 20 starts at 2600 and ends at 2720, so an offset of 2850 leaves its rect 130 above the
    // view. Row 19 is higher still and has a single short line, so it must be culled while the
    // long label is kept.
    content->anchoredPosition.y = 20 * 130 + 120 + 130; // the row ends one row above the view's top
    labels = drawn();
    EXPECT_FALSE(labels.count("Row 19"));
    EXPECT_TRUE(labels.count(tall->text)) << "its wrapped lines reach down into the view";
}

TEST_F(LayoutOnChange, SteadyFramesDoNotAllocateEvenWithAChangingScore) {
    if (!testsupport::kCountsAllocations) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    // as in the window: no draw records, a finger held down on the masked list
    render->Frame().SetRecording(false);
    input.SetPointer(0, {540, 900}, true);
    // Warm-up: buffers grow to their working size during these frames, so that the counter started
    // next sees only the steady state.
    for (int i = 0; i < 10; ++i)
        Frame();
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(counter.Stop(), 0);
    // a score that changes every frame lays out again in the room of its last layout
    score->fontSize = 64;
    auto change = [&](int i) {
        // The values run from 1000000 to 1506816, seven digits throughout, so neither the string
        // nor the number of glyphs outgrows what the warm-up needed.
        score->SetText(std::to_string(1000000 + i * 7919)); // short enough to live inside the string
        Frame();
    };
    for (int i = 0; i < 5; ++i)
        change(i);
    testsupport::AllocationCounter scoring;
    for (int i = 5; i < 65; ++i)
        change(i);
    EXPECT_EQ(scoring.Stop(), 0);
    input.RemovePointer(0);
}

TEST_F(UiFixture, FillAmountRevealsPartOfTheImage) {
    auto* img = Add<Image>("Gauge", {540, 960}, {400, 400});
    img->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        float wantArea; // share of the full rect
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, 0.25f}, {Image::FillMethod::Horizontal, 1, 0.5f, 0.5f},
        {Image::FillMethod::Vertical, 0, 0.75f, 0.75f},   {Image::FillMethod::Radial360, 0, 0.5f, 0.5f},
        {Image::FillMethod::Radial360, 2, 0.25f, 0.25f},  {Image::FillMethod::Radial360, 0, 0, 0},
    };
    // One image is reused with new settings and a fresh draw list for each case. What is measured
    // is the geometry actually emitted, so the same check covers straight and radial fills.
    for (const auto& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        DrawList list;
        RenderSystem::BuildFrame(world, list);
        float area = 0;
        const auto& v = list.Vertices();
        const auto& ix = list.Indices();
        for (const auto& r : list.Records()) {
            if (r.actor != "Gauge") continue;
            (void)r;
        }
        // the gauge is the last thing drawn; sum opaque triangle area inside its rect
        for (std::size_t i = 0; i < ix.size(); i += 3) {
            const DrawVertex &a = v[ix[i]], &b = v[ix[i + 1]], &d = v[ix[i + 2]];
            // Leaves out triangles with a faded corner. Soft borders would otherwise add area
            // beyond the fill, and the small tolerance below covers what they take away.
            if (a.color.a < 0.99f || b.color.a < 0.99f || d.color.a < 0.99f) continue; // edge fades
            const Vec2 cen = (a.pos + b.pos + d.pos) / 3;
            // Keeps triangles whose centroid is within the gauge's 400 x 400 square. Since 960 is
            // the middle of the 1920 high screen, the test works whichever way y runs.
            if (std::abs(cen.x - 540) > 200 || std::abs(cen.y - 960) > 200) continue;
            // Half the cross product of two edges is the triangle's area; the absolute value makes
            // the winding order irrelevant.
            area += std::abs(Cross(b.pos - a.pos, d.pos - a.pos)) / 2;
        }
        EXPECT_NEAR(area / (400 * 400), c.wantArea, 0.01)
            << int(c.method) << " " << c.origin << " " << c.amount;
    }
}

TEST_F(UiFixture, CanvasFollowsItsCameraAndFallsBackWhenLost) {
    auto* b = Add<Button>("B", {540, 960}, {200, 200});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // the camera shows a centred band; the canvas shrinks with it
    cam->SetViewport({0, 0, 1, 0.5f});
    cam->CenterViewport();
    Frame();
    // The full width gives log2(1) = 0 and the half height gives log2(0.5) = -1. A match of 0.5
    // averages them to -0.5, a scale of about 0.707.
    EXPECT_NEAR(canvas->scaleFactor, std::pow(2.0f, 0.5f * std::log2(0.5f)), 1e-4); // match 0.5
    const Vec2 centre = canvas->CanvasToScreen(b->GetComponent<RectTransform>()->CanvasCenter());
    EXPECT_NEAR(centre.y, 480 + 960 * canvas->scaleFactor, 1e-3) << "the band starts at a quarter height";
    // Pointers are in screen pixels, and these no longer equal canvas units once the canvas is
    // scaled and shifted, so the converted point is used.
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    // the camera goes away: the canvas covers the whole screen as an overlay
    world.Destroy(&cam->GetActor());
    Frame(); // removed at the end of this frame
    Frame();
    EXPECT_NEAR(canvas->scaleFactor, 1, 1e-5);
    EXPECT_TRUE(canvas->IsOverlay());
    Tap(canvas->CanvasToScreen(b->GetComponent<RectTransform>()->CanvasCenter()));
    EXPECT_EQ(clicks, 2);
}

} // namespace

namespace {

TEST_F(UiFixture, WorldSpaceCanvasFollowsItsActor) {
    // a HUD in the play field: 200 x 100 canvas units at 0.01 world units each
    Actor* hud = CreateElement(world, "Hud", nullptr);
    hud->GetTransform().SetPosition({2, 1, 0});
    hud->GetTransform().SetLocalScale({0.01f, 0.01f, 1});
    auto* c = hud->AddComponent<Canvas>();
    c->renderMode = RenderMode::WorldSpace;
    c->worldCamera = cam;
    hud->GetComponent<RectTransform>()->sizeDelta = {200, 100};
    Actor* b = CreateElement(world, "HudButton", hud);
    b->GetComponent<RectTransform>()->Stretch();
    auto* img = b->AddComponent<Image>();
    auto* btn = b->AddComponent<Button>();
    btn->targetGraphic = img;
    int clicks = 0;
    btn->onClick.AddListener([&] { ++clicks; });
    cam->orthographicSize = 5;
    Frame();
    const Vec3 s = cam->WorldToScreenPoint({2, 1, 0});
    Tap({s.x, s.y});
    EXPECT_EQ(clicks, 1);
    // the actor moves; the HUD goes with it
    hud->GetTransform().SetPosition({-2, -1, 0});
    Frame();
    // The HUD moved from x 1..3 to x -3..-1, so the old spot now hits nothing and the count must
    // stay at 1.
    Tap({s.x, s.y});
    EXPECT_EQ(clicks, 1);
    const Vec3 s2 = cam->WorldToScreenPoint({-2, -1, 0});
    Tap({s2.x, s2.y});
    EXPECT_EQ(clicks, 2);
}

} // namespace

namespace {

TEST_F(UiFixture, FlungListsCoastToAStop) {
    Actor* view = CreateElement(world, "View", &canvas->GetActor());
    view->GetComponent<RectTransform>()->Place({0, 0}, {540, 960}, {800, 300});
    view->AddComponent<Image>();
    auto* sr = view->AddComponent<ScrollRect>();
    sr->horizontal = true;
    sr->vertical = false;
    Actor* content = CreateElement(world, "Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {0, 1};
    crt->pivot = {0, 0.5f};
    // The content is 4000 wide in a view of 800, which leaves 3200 to scroll. Inertia is left at
    // its default here, since the coasting depends on it.
    crt->sizeDelta = {4000, 0};
    sr->content = crt;
    sr->viewport = view->GetComponent<RectTransform>();
    Frame();
    EXPECT_NEAR(sr->HorizontalNormalizedPosition(), 0, 1e-4);
    // a quick swipe to the left
    Vec2 p{900, 960};
    input.SetPointer(0, p, true);
    Frame();
    // Six steps of 40 at 60 frames a second are a swipe of about 2400 units per second. The finger
    // covers 240, at most 0.075 of the scroll range, so the list is far from its end at release.
    for (int i = 0; i < 6; ++i) {
        p.x -= 40;
        input.SetPointer(0, p, true);
        Frame();
    }
    input.RemovePointer(0);
    Frame();
    const float released = sr->HorizontalNormalizedPosition();
    EXPECT_GT(released, 0);
    EXPECT_LT(sr->Velocity().x, -100) << "moving left in canvas units per second";
    for (int i = 0; i < 30; ++i)
        Frame();
    const float coasting = sr->HorizontalNormalizedPosition();
    EXPECT_GT(coasting, released) << "it keeps going after the finger lifts";
    // Ten more seconds are ample for the motion to die out. The next check asks for exact
    // equality, so the speed has to reach a real stop and not just become small.
    for (int i = 0; i < 600; ++i)
        Frame();
    const float rest = sr->HorizontalNormalizedPosition();
    Frame();
    EXPECT_EQ(sr->HorizontalNormalizedPosition(), rest) << "and comes to rest";
    EXPECT_LE(rest, 1.0f);
}

} // namespace

namespace {

TEST_F(UiFixture, AnimationReachesDrawablesAndElements) {
    ui::RegisterAnimProperties();
    ui::RegisterAnimProperties(); // once is enough; again changes nothing
    Actor* a = CreateElement(world, "Panel", &canvas->GetActor());
    auto* img = a->AddComponent<Image>();
    auto* group = a->AddComponent<CanvasGroup>();
    auto* glow = a->AddComponent<Glow>();
    auto* rt = a->GetComponent<RectTransform>();
    // Each case drives a property by kind and name, as an animation would: find the component on
    // the actor, set it from plain floats, then check both the field and the value read back.
    struct Case {
        const char* kind;
        const char* name;
        std::vector<float> value;
        std::function<bool()> check;
        float readBack; // first channel read back
    } cases[] = {
        {"Image", "fillAmount", {0.25f}, [&] { return img->fillAmount == 0.25f; }, 0.25f},
        {"Image", "fillAmount", {3.0f}, [&] { return img->fillAmount == 1.0f; }, 1.0f}, // clamped
        {"Image", "color", {1, 0, 0, 0.5f}, [&] { return img->color == Color(1, 0, 0, 0.5f); }, 1.0f},
        {"Image", "enabled", {0.2f}, [&] { return !img->IsEnabled(); }, 0.0f},
        {"CanvasGroup", "alpha", {0.4f}, [&] { return group->alpha == 0.4f; }, 0.4f},
        {"Glow", "intensity", {2.5f}, [&] { return glow->intensity == 2.5f; }, 2.5f},
        {"Glow", "emission", {1, 1, 1, 1}, [&] { return glow->emission == Color::White(); }, 1.0f},
        {"RectTransform",
         "anchoredPosition",
         {12, -7},
         [&] {
             return rt->anchoredPosition == Vec2{12, -7};
         },
         12.0f},
    };
    for (const auto& c : cases) {
        const AnimPropertyEntry* e = AnimProperties::Find(c.kind, c.name);
        ASSERT_NE(e, nullptr) << c.kind << "." << c.name;
        Object* target = e->find(*a);
        ASSERT_NE(target, nullptr) << c.kind;
        // Only a bare pointer is passed, so each case must supply as many floats as its property
        // reads, such as four for a colour and two for a position.
        e->set(*target, c.value.data());
        EXPECT_TRUE(c.check()) << c.kind << "." << c.name;
        // Four channels hold the widest property in the table; narrower ones leave the rest at
        // zero.
        float back[4] = {};
        e->get(*target, back);
        EXPECT_EQ(back[0], c.readBack) << c.kind << "." << c.name;
    }
    EXPECT_EQ(AnimProperties::Find("Image", "noSuchThing"), nullptr);
}

} // namespace

namespace {
// Shows a panel the moment it is pressed, before any other finger of the same frame is handled.
class ShowOnPress final : public Component, public PointerDownHandler {
public:
    // Not owned, and it must be set before the first press because the handler uses it without a
    // check.
    Actor* panel = nullptr;
    void OnPointerDown(PointerEventData&) override { panel->SetActive(true); }
};
} // namespace

TEST_F(UiFixture, AFingerSeesWhatAnEarlierFingerOfTheSameFrameChanged) {
    // The handler sits on the same actor as the image, so a press that hits the image reaches it.
    auto* show = Add<Image>("Opener", {300, 960}, {200, 200})->GetActor().AddComponent<ShowOnPress>();
    auto* panel = Add<Button>("Panel", {800, 960}, {200, 200});
    int clicks = 0;
    panel->onClick.AddListener([&] { ++clicks; });
    // The panel is hidden when the frame starts, so a hit test done once for all fingers at the
    // start of the frame would miss it.
    panel->GetActor().SetActive(false);
    show->panel = &panel->GetActor();
    Image* ghost = Add<Image>("Ghost", {800, 400}, {200, 200});
    Frame();
    // touches are handled in id order: the first shows the panel under the second
    input.SetPointer(0, {300, 960}, true);
    input.SetPointer(1, {800, 960}, true);
    Frame();
    EXPECT_TRUE(events->IsPointerOverUI(1)) << "the second finger is over the panel shown this frame";
    input.RemovePointer(0);
    input.RemovePointer(1);
    Frame();
    // The second finger's press was given to the panel in the frame that showed it, so releasing
    // there completes a normal click.
    EXPECT_EQ(clicks, 1);

    // a finger that stays still follows the interface changing under it
    input.SetPointer(2, {800, 400}, true);
    Frame();
    EXPECT_TRUE(events->IsPointerOverUI(2));
    // The ghost moves from around (800, 400) to around (100, 100) while finger 2 stays put. What
    // lies under a pointer must therefore be worked out again even when the pointer itself has not
    // moved.
    ghost->GetComponent<RectTransform>()->anchoredPosition = {100, 100};
    Frame();
    EXPECT_FALSE(events->IsPointerOverUI(2)) << "the image moved away from under it";
}
