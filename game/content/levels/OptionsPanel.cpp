/*
 * Builds the options window and runs its opening, closing and back handling, over a pause screen
 * or over the gallery. The builder lays out the controls, hands them to a SettingsManager on the
 * panel, and puts an OptionsPanel on the screen above it, so the controller stays active while the
 * panel is hidden. Opening loads the stored settings into the controls, then swaps the pause
 * window for the panel, and closing swaps them back. A back press goes to an open panel first, and
 * PauseBack resumes play only with a press nobody has taken.
 */
#include "game/content/levels/OptionsPanel.h"

#include "engine/anim/Animator.h"
#include "engine/ui/EventSystem.h"
#include "game/content/levels/LevelArt.h"
#include "game/content/popups/PopUpLayer.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/content/style/UiStyle.h"
#include "game/levels/SFLevel.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/shell/SettingsManager.h"

namespace levelcontent {

using namespace engine;
using namespace engine::ui;
using shapekit::C;

namespace {

constexpr Vec2 kWindow{900, 1240};
// Labels are 280 wide and centred 140 right of kLabelX, so they run from 60 to 340; sliders are
// 440 wide around 590, from 370 to 810. Widening either eats into the gap of 30.
constexpr float kLabelX = 60, kControlX = 590;

Slider* VolumeSlider(ui::Builder& b, const char* name, float y, Actor* window) {
    Actor* track = b.El(name, {kControlX, y}, {440, 64}, window);
    Slider* slider = ui_style::DressSlider(b.w, track, 96);
    slider->SetValue(1, false);
    return slider;
}

// A switch: a bevelled box lit while on, its label beside it; the whole row is the touch target.
Toggle* Switch(ui::Builder& b, const char* name, const char* key, float y, Actor* window) {
    Actor* row = b.El(name, {kWindow.x / 2, y}, {kWindow.x - 80, 120}, window);
    auto* strip = row->AddComponent<Image>(); // a faint strip that also catches the row's taps
    strip->color = C(0x1A2A5A, 0.35f);
    strip->bevel = 18;
    auto* tg = row->AddComponent<Toggle>();
    Actor* box = b.El("Box", {70, 60}, {100, 100}, row);
    auto* boxImg = box->AddComponent<Image>();
    boxImg->color = C(0x0B1636);
    boxImg->bevel = 18;
    boxImg->outlineWidth = 4;
    boxImg->outlineColor = C(0x35E0FF);
    boxImg->raycastTarget = false;
    tg->targetGraphic = boxImg;
    tg->colors = ui_style::FocusColors();
    auto* fill = b.El("On", {50, 50}, {70, 70}, box)->AddComponent<Image>();
    fill->color = C(0x35E0FF);
    fill->gradient = true;
    fill->color2 = C(0x1268D0);
    fill->bevel = 12;
    fill->raycastTarget = false;
    tg->graphic = fill;
    Text* t = b.Label("Label", key, {470, 60}, {560, 100}, 44, C(0xE8FBFF), HAlign::Left, ui::kBodyFont, row);
    t->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    return tg;
}

// Links each control to its neighbours up and down in the order given, without wrapping: the first
// gets no up link and the last no down link. Entries must not be null.
void Chain(std::initializer_list<Selectable*> order) {
    Selectable* prev = nullptr;
    for (Selectable* s : order) {
        s->navigation.mode = Navigation::Mode::Explicit;
        if (prev) {
            s->navigation.up = prev;
            prev->navigation.down = s;
        }
        prev = s;
    }
}

} // namespace

bool OptionsPanel::IsOpen() const {
    const Actor* p = Panel.Get();
    return p && p->ActiveSelf();
}

void OptionsPanel::Open() {
    // The controls are refreshed before the panel shows, so they start from the stored settings.
    if (SettingsManager* s = Settings.Get()) {
        s->LoadSliders();
        s->LoadToggles();
    }
    if (Actor* w = Window.Get()) w->SetActive(false);
    else GetTransform().SetAsLastSibling(); // over a whole screen: above what was built after it
    if (Actor* p = Panel.Get()) p->SetActive(true);
    if (EventSystem* es = EventSystem::Current(); es && First.Get()) es->SetSelected(&First->GetActor());
}

void OptionsPanel::Close() {
    if (Actor* p = Panel.Get()) p->SetActive(false);
    if (Actor* w = Window.Get()) w->SetActive(true);
    if (EventSystem* es = EventSystem::Current(); es && Opener.Get()) es->SetSelected(&Opener->GetActor());
}

void OptionsPanel::Update() {
    if (!IsOpen()) return;
    // TakeBack uses up the press, so it is asked only while the panel is open; otherwise PauseBack
    // would never see it.
    if (EventSystem* es = EventSystem::Current(); es && es->TakeBack()) Close();
}

bool OptionsPanel::CloseOnBack() {
    if (!IsOpen()) return false;
    Close();
    // The panel is already closed here, so its own Update will skip this frame. Left untaken, the
    // same press would reach PauseBack, which would resume play as well.
    if (EventSystem* es = EventSystem::Current()) es->TakeBack(); // escape is the pause key and back at once
    return true;
}

namespace {
// The pause state is read from the level's animator; a missing level or animator counts as not
// paused.
bool Paused(const SFLevel* level) {
    const Animator* a = level ? level->Anim.Get() : nullptr;
    return a && a->GetBool("Pause");
}
} // namespace

void PauseBack::Update() {
    EventSystem* es = EventSystem::Current();
    if (!es) return;
    // paused only now: the press that paused is the one being seen
    if (!_wasPaused || !Paused(Level.Get())) return;
    // Paused is false for a null level, so Level is set by this point.
    if (es->TakeBack()) Level->UnPause();
}

void PauseBack::LateUpdate() {
    // Saved after the updates, for the next frame. If a press pauses in frame 10, Update still
    // sees false there and ignores it; from frame 11 a back press resumes.
    _wasPaused = Paused(Level.Get());
}

void OptionsPanel::Enabled() {
    // left open when play resumed: the next pause starts on the pause window
    if (Actor* p = Panel.Get()) p->SetActive(false);
    if (Actor* w = Window.Get()) w->SetActive(true);
}

OptionsPanel* BuildOptionsPanel(ui::Builder& b, Actor* pauseScreen, Actor* window, Button* opener, float dimAlpha) {
    Actor* panel = b.El("Options", {540, 960}, kWindow, pauseScreen);
    // The dim is centred on the panel, which is itself centred at 540, 960, so 1080 by 1920 covers
    // the screen exactly. As a child of the panel it appears and disappears with it, and being
    // made first it lies behind the rest.
    if (dimAlpha > 0) // the whole screen, behind the window
        b.El("Dim", kWindow / 2, {1080, 1920}, panel)->AddComponent<Image>()->color = C(0x02040C, dimAlpha);
    b.Panel("Back", {kWindow.x / 2, kWindow.y / 2}, kWindow, panel)->bevel = 36;
    b.Label("Title", "options_title", {kWindow.x / 2, 1150}, {780, 100}, 84, C(0xE8FBFF), HAlign::Center,
            ui::kDisplayFont, panel);

    b.Label("Sound", "options_sound", {kWindow.x / 2, 1040}, {780, 56}, 38, C(0x35E0FF), HAlign::Center,
            ui::kBodyFont, panel);
    auto* musicLabel = b.Label("MusicLabel", "options_music", {kLabelX + 140, 940}, {280, 64}, 44, C(0xE8FBFF),
                               HAlign::Left, ui::kBodyFont, panel);
    (void)musicLabel;
    Slider* music = VolumeSlider(b, "Music", 940, panel);
    b.Label("SoundsLabel", "options_sounds", {kLabelX + 140, 830}, {280, 64}, 44, C(0xE8FBFF), HAlign::Left,
            ui::kBodyFont, panel);
    Slider* sounds = VolumeSlider(b, "Sounds", 830, panel);

    b.Label("Access", "options_accessibility", {kWindow.x / 2, 710}, {780, 56}, 38, C(0x35E0FF), HAlign::Center,
            ui::kBodyFont, panel);
    // Rows are 120 high and 130 apart, which leaves 10 between touch targets.
    Toggle* contrast = Switch(b, "HighContrast", "options_high_contrast", 600, panel);
    Toggle* shake = Switch(b, "ReduceShake", "options_reduce_shake", 470, panel);
    Toggle* flash = Switch(b, "ReduceFlash", "options_reduce_flash", 340, panel);

    Button* back = b.MakeButton("Done", "options_back", {kWindow.x / 2, 140}, {520, 120}, true, panel, 52);
    // Must follow the order on screen from top to bottom, so a new control needs a place here too.
    Chain({music, sounds, contrast, shake, flash, back});

    auto* settings = panel->AddComponent<SettingsManager>();
    settings->musicSlider = music;
    settings->soundsSlider = sounds;
    settings->highContrastToggle = contrast;
    settings->reduceShakeToggle = shake;
    settings->reduceFlashToggle = flash;

    auto* ctl = pauseScreen->AddComponent<OptionsPanel>();
    ctl->Panel = panel;
    ctl->Window = window;
    ctl->Settings = settings;
    ctl->First = music;
    ctl->Opener = opener;
    // The clicks hold a Ref and check it, so a click after the controller is gone does nothing.
    const Ref<OptionsPanel> self(ctl);
    opener->onClick.SetOnly([self] {
        if (OptionsPanel* o = self.Get()) o->Open();
    });
    back->onClick.SetOnly([self] {
        if (OptionsPanel* o = self.Get()) o->Close();
    });
    panel->SetActive(false);
    return ctl;
}

void AddGalleryOptions(World& w, Actor* canvas) {
    Text* caption = nullptr;
    // under the gallery's DIALOGS link, as ADS sits under QUESTS
    Button* opener = popup_layer::CreateButton(w, canvas, "OptionsButton", {960, 1440}, {200, 120}, false, &caption, 32);
    caption->GetActor().AddComponent<orlivane::translation::TranslationTextHandler>("level_options");
    Actor* host = CreateElement(w, "OptionsScreen", canvas);
    // The host fills the canvas and stays active; only the panel inside it is switched. With no
    // window to hide, Open raises this host above its siblings instead.
    host->GetComponent<RectTransform>()->Stretch();
    ui::Builder b{w, canvas};
    BuildOptionsPanel(b, host, nullptr, opener, 0.6f);
}

} // namespace levelcontent
