// The dialogs page of the gallery: every kind of dialog the pop-up layer shows, one button each, with the
// languages whose scripts stretch the panels the most.
#include "game/content/gallery/GalleryDialogs.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/content/gallery/Gallery.h"
#include "game/content/gallery/GalleryLayout.h"
#include "game/content/popups/PopUpLayer.h"
#include "game/content/style/UiKit.h"
#include "game/localisation/TranslationManager.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/progression/SFTokensManager.h"
#include "game/shell/ShellBack.h"

namespace gallery {

using namespace engine;
using namespace engine::ui;
using orlivane::translation::TranslationManager;
using orlivane::translation::TranslationTextHandler;

namespace {

// Looked up afresh on each call and may be null, so callers test the result before using it. The
// button actions below call it again when pressed instead of keeping a pointer from the time the
// dialog opened.
TPopUpManager* Layer() {
    return TPopUpManager::Instance.Get();
}

// Shows or hides the shade behind the panels through the fader on the layer's bg actor. If the
// layer, that actor or the fader is absent, the call does nothing.
void Backdrop(bool on) {
    if (TPopUpManager* m = Layer())
        if (Actor* bg = m->bg.Get())
            if (auto* f = bg->GetComponent<TPopUpFader>()) on ? f->Show() : f->Hide();
}

// Previews close without doing what the real screens would (buy, pay, rate): the gallery changes nothing
// the player owns.
void ClosePreview(const Ref<TPopUp>& panel) {
    if (TPopUp* p = panel.Get()) p->Hide();
    Backdrop(false);
}

// Yes and no share one action that only closes the panel, so the 250 in the text is a sample
// amount and nothing is spent.
void Question() {
    TranslationManager& tm = TranslationManager::Instance();
    PopUpProps p;
    p.hasTwoBtns = true;
    p.titleTxt = tm.GetText("confirm_purchase");
    p.descTxt = tm.GetText("buy_ship_tokens", 250);
    p.confirmBtnTxt = tm.GetText("yes");
    p.declineBtnTxt = tm.GetText("no");
    p.confirmAction = p.declineAction = [] {
        if (TPopUpManager* m = Layer()) m->CloseGenericPopUp();
    };
    if (TPopUpManager* m = Layer()) m->ShowGenericPopUp(p);
}

// The times and the price are fixed sample text; no timer runs behind them. All three buttons get
// the same closing action, so neither paying nor watching an ad is carried out.
void Hurry() {
    TranslationManager& tm = TranslationManager::Instance();
    PopUpProps p;
    p.titleTxt = "00:12:34";
    p.confirmBtnTxt = std::string("35"); // not the bare literal: GCC 12 misreads it as uninitialised
    p.tokensText = tm.GetText("mainmenu_shop_tokens", "");
    p.declineBtnTxt = "- 02m 30s";
    p.adsTxt = tm.GetText("level_revive_watchad");
    p.confirmAction = p.declineAction = p.thirdAction = [] {
        if (TPopUpManager* m = Layer()) m->CloseSkipTimePopUp();
    };
    if (TPopUpManager* m = Layer()) m->ShowSkipUpgradePopUp(p);
}

// Opens its panel by hand, where the other previews call a Show method of the layer. It therefore
// has to raise the backdrop itself, and ClosePreview has to lower it again.
void Rate() {
    TPopUpManager* m = Layer();
    // Leaves before anything is shown: with no panel there would be no button to take the backdrop
    // down again.
    if (!m || !m->rateUsPopUp.Get()) return;
    TranslationManager& tm = TranslationManager::Instance();
    PopUpProps p;
    p.hasTwoBtns = true;
    p.confirmBtnTxt = tm.GetText("popup_rate_yes");
    p.declineBtnTxt = tm.GetText("popup_rate_no");
    p.descTxt = tm.GetText("popup_rate_description");
    p.confirmAction = p.declineAction = [] {
        if (TPopUpManager* l = Layer()) ClosePreview(l->rateUsPopUp);
    };
    m->rateUsPopUp->Show();
    Backdrop(true);
    m->rateUsPopUp->SetUpPopUp(p);
}

// One row of the button table. The action is a plain function pointer, so its lambda cannot
// capture anything; whatever it needs from the scene must be reached through the page argument.
struct Entry {
    const char* name;
    const char* key;
    void (*show)(Actor& page);
};

// The order here is the order on screen: entry i goes to DialogButton(i), even ones left and odd
// ones right. The last of the ten, i = 9, lands at x 790, y 1480 - 165 * 4 = 820. An eleventh
// would fall at y 655, below the first plate's lower edge at 700 and onto the languages' plate.
const Entry kEntries[] = {
    {"MessageButton", "gallery_dialog_message", [](Actor&) { SFTokensManager::YouDontHaveEnoughCredits(); }},
    {"QuestionButton", "gallery_dialog_question", [](Actor&) { Question(); }},
    {"ConsentButton", "gallery_dialog_consent",
     [](Actor&) {
         if (TPopUpManager* m = Layer()) m->ShowGDPRPopUp();
     }},
    {"ExitButton", "gallery_dialog_exit",
     [](Actor&) {
         if (TPopUpManager* m = Layer()) m->ShowOtherGamesPopUp_Exit();
     }},
    {"HurryButton", "gallery_dialog_hurry", [](Actor&) { Hurry(); }},
    {"RateButton", "gallery_dialog_rate", [](Actor&) { Rate(); }},
    {"UpdateButton", "gallery_dialog_update",
     [](Actor&) {
         if (TPopUpManager* m = Layer()) m->PleaseUpdateGamePopUp();
     }},
    {"NoticeButton", "gallery_dialog_notice",
     [](Actor&) {
         if (TPopUpManager* m = Layer()) m->ShowNoAdGo();
     }},
    {"WaitButton", "gallery_dialog_wait",
     [](Actor& page) {
         // Relies on the overlay that Build creates under this page; the button only switches that
         // actor on.
         if (auto* w = page.GetComponentInChildren<WaitBGTimer>(true)) w->GetActor().SetActive(true);
     }},
    {"BackButton", "back_popup", [](Actor& page) { page.GetWorld().LoadScene(kSceneName); }},
};

// The bevelled plate the gallery's sections sit on.
void Plate(World& w, Actor* page, Vec2 centre, Vec2 size) {
    Actor* a = CreateElement(w, "Section", page);
    a->GetComponent<RectTransform>()->Place({0, 0}, centre, size);
    auto* img = a->AddComponent<Image>();
    ui_style::PlateLook(*img, Color::Rgb(0x111C40, 0.88f), Color::Rgb(0x070C22, 0.92f), 28, 3, Color::Rgb(0x2FD8FF, 0.55f));
}

// Binds the label to a translation key and leaves the wording to the handler, instead of writing a
// fixed string into it.
Text* Caption(Text* t, const char* key) {
    t->GetActor().AddComponent<TranslationTextHandler>(key);
    return t;
}

void Build(World& w) {
    Camera* cam = BuildSpace(w);
    Canvas* canvas = CreateCanvas(w, "Canvas", cam, 100, 0.5f);
    canvas->planeDistance = 5;
    Actor* page = &canvas->GetActor();

    Actor* titleA = CreateElement(w, "Title", page);
    titleA->GetComponent<RectTransform>()->Place({0, 0}, {540, 1700}, {1000, 150});
    auto* title = titleA->AddComponent<Text>();
    title->font = "Fonts/NotoSansDisplay-CondensedBlack";
    title->fontSize = 110;
    title->hAlign = HAlign::Center;
    title->vAlign = VAlign::Middle;
    title->color = Color::Rgb(0xE8FBFF);
    title->shadowOffset = {0, -6};
    title->shadowColor = Color::Rgb(0x1268D0, 0.85f);
    Caption(title, "gallery_dialogs");

    Plate(w, page, {540, 1150}, {1040, 900});
    Plate(w, page, {540, 600}, {1040, 180});
    // Kept in table order, because the navigation links and the first selection below go by index.
    std::vector<Button*> buttons;
    int i = 0;
    for (const Entry& e : kEntries) {
        Text* t = nullptr;
        Button* b =
            popup_layer::CreateButton(w, page, e.name, DialogButton(i), kDialogButtonSize, false, &t, 44);
        Caption(t, e.key);
        // Copies the action and holds the page by Ref, tested at click time, so a page that is
        // gone makes the click do nothing.
        b->onClick.AddListener([show = e.show, p = Ref<Actor>(page)] {
            if (Actor* a = p.Get()) show(*a);
        });
        buttons.push_back(b);
        ++i;
    }
    // pad and keyboard: a grid of two columns
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        // Neighbours follow from the index: k = 3 is in the right column, so left is 2, up is 1
        // and down is 5. Links that would leave the grid are not set, as with down for k = 9, and
        // the k + 1 test covers a last row with a single button.
        Navigation& n = buttons[k]->navigation;
        n.mode = Navigation::Mode::Explicit;
        if (k % 2 == 1) n.left = buttons[k - 1];
        if (k % 2 == 0 && k + 1 < buttons.size()) n.right = buttons[k + 1];
        if (k >= 2) n.up = buttons[k - 2];
        if (k + 2 < buttons.size()) n.down = buttons[k + 2];
    }

    // the languages whose scripts stretch the panels the most
    TranslationManager& tm = TranslationManager::Instance();
    // Same order as DialogsLanguage, which puts them at x 200, 540 and 880 on the lower plate. The
    // loop bound and the layout both have to change if a language is added.
    const char* codes[] = {"EN", "KR", "RU"};
    for (int k = 0; k < 3; ++k) {
        Text* t = nullptr;
        const Vec2 at = DialogsLanguage(k);
        Button* b = popup_layer::CreateButton(w, page, "LanguageButton", at, {300, 120}, false, &t, 40);
        const auto& names = tm.AvailableLanguagesNative();
        auto it = names.find(codes[k]);
        // A language's own name is set directly, with no translation key. If the manager does not
        // list the language, the button shows the bare code, such as KR.
        t->SetText(it != names.end() ? it->second : codes[k]);
        b->onClick.AddListener(
            [code = std::string(codes[k])] { TranslationManager::Instance().ChangeLanguage(code); });
    }

    // Must be a descendant of the page, since WaitButton searches there for it.
    popup_layer::CreateWaitOverlay(w, page);

    Actor* es = w.CreateActor("EventSystem");
    // Gives pad and keyboard a starting point in the grid; front() needs the table to have at
    // least one entry.
    es->AddComponent<EventSystem>()->firstSelected = &buttons.front()->GetActor();
    // The back action leads to the same scene as BackButton.
    es->AddComponent<ShellBack>()->onBack = [&w] { w.LoadScene(kSceneName); };
}

} // namespace

// Uses the same caption key as the page's title, so link and title read alike. The button is
// returned so that the caller can go on to wire it into its own screen.
Button* AddDialogsLink(World& w, Actor* canvas) {
    Text* t = nullptr;
    Button* b =
        popup_layer::CreateButton(w, canvas, "DialogsButton", kDialogsLink, kDialogsLinkSize, false, &t, 32);
    Caption(t, "gallery_dialogs");
    b->onClick.AddListener([p = Ref<Actor>(canvas)] {
        if (Actor* a = p.Get()) a->GetWorld().LoadScene(kDialogsSceneName);
    });
    return b;
}

void RegisterDialogsScene(World& world) {
    world.RegisterScene(kDialogsSceneName, Build);
}

} // namespace gallery
