/*
 * Builds a plain menu scene that triggers the two kinds of advertisement and adds the gallery's
 * links to it. RegisterPage ties Build to the scene name; Build lays out a title, a status line
 * and three buttons, then sets up the event system with the same back action as the back button.
 * The rewarded button grants a token through one callback, whether an advertisement runs or not,
 * and reports it by changing the status line's translation key.
 */
#include "game/content/ads/HouseAdsPage.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/content/gallery/Art.h"
#include "game/content/popups/PopUpLayer.h"
#include "game/content/style/ShapeKit.h"
#include "game/content/style/UiKit.h"
#include "game/localisation/TranslationTextHandler.h"
#include "game/progression/SFTokensManager.h"
#include "game/shell/ShellBack.h"
#include "game/shop/AdFree.h"
#include "game/shop/AdsManager.h"

using orlivane::ads::AdsManager;
using orlivane::translation::TranslationTextHandler;

namespace house_ads {

using namespace engine;
using namespace engine::ui;

namespace {

constexpr const char* kGalleryScene = "Gallery";
constexpr const char* kQuestsScene = "Quests";

using shapekit::C;

// CreateButton hands its label back through t. The caption is given as a translation key to a
// handler on that label, not as fixed text.
Button* LinkButton(World& w, Actor* parent, const char* name, Vec2 at, Vec2 size, bool primary,
                   const char* key, int fontSize) {
    Text* t = nullptr;
    Button* b = popup_layer::CreateButton(w, parent, name, at, size, primary, &t, fontSize);
    t->GetActor().AddComponent<TranslationTextHandler>(key);
    return b;
}

void Build(World& w) {
    Actor* root = ui_style::PageCanvas(w);
    ui_style::Kit kit{w};
    kit.Label("Title", "", {540, 1600}, {900, 120}, 90, C(0xE8FBFF), root, ui_style::kHeadingFont)
        ->GetActor()
        .AddComponent<TranslationTextHandler>("gallery_ads");
    Text* status =
        kit.Label("Status", "", {540, 700}, {900, 80}, 40, C(0x8FA3CC), root, ui_style::kButtonFont);
    auto* statusText = status->GetActor().AddComponent<TranslationTextHandler>("ads_page_hint");

    Button* rewarded =
        LinkButton(w, root, "RewardedButton", kRewardedButton, {640, 150}, true, "ads_page_rewarded", 46);
    // Captures a Ref to the status handler, since the reward may arrive after the page has been
    // left.
    rewarded->onClick.AddListener([h = Ref<TranslationTextHandler>(statusText)] {
        // as the shop's token-for-an-advertisement offer does
        auto reward = [h] {
            // The token is granted before the status line is looked up, so it counts even if the
            // page no longer exists.
            SFTokensManager::AddTokens(1);
            if (auto* t = h.Get()) t->SetKey("ads_page_rewarded_done");
        };
        AdsManager* ads = AdsManager::Instance.Get();
        // With no manager, or for a player who is ad-free, the reward is given at once; otherwise
        // ShowVideoAd receives the callback.
        if (!ads || orlivane::ads::IsAdFree())
            reward();
        else
            ads->ShowVideoAd(reward);
    });
    Button* inter = LinkButton(w, root, "InterstitialButton", kInterstitialButton, {640, 150}, false,
                               "ads_page_interstitial", 46);
    inter->onClick.AddListener([] {
        AdsManager* ads = AdsManager::Instance.Get();
        // An ad-free player gets nothing here, as there is no reward to hand out.
        if (ads && !orlivane::ads::IsAdFree()) ads->ShowInterstitial();
    });
    Button* backBtn = LinkButton(w, root, "BackButton", {540, 300}, {400, 130}, false, "back_popup", 46);
    // One action shared by the button and ShellBack, so both ways back lead to the gallery.
    auto back = [&w] { shell_nav::Return(w, kGalleryScene); };
    backBtn->onClick.AddListener(back);
    // Explicit mode follows just the links set below: rewarded, interstitial, back, from top to
    // bottom. The chain does not wrap, and a new button has to be linked in by hand.
    for (Button* b : {rewarded, inter, backBtn})
        b->navigation.mode = Navigation::Mode::Explicit;
    rewarded->navigation.down = inter;
    inter->navigation.up = rewarded;
    inter->navigation.down = backBtn;
    backBtn->navigation.up = inter;
    Actor* es = w.CreateActor("EventSystem");
    es->AddComponent<EventSystem>()->firstSelected = &rewarded->GetActor();
    es->AddComponent<ShellBack>()->onBack = back;
}

} // namespace

void RegisterPage(World& world) {
    world.RegisterScene(kPageScene, Build);
}

void AddGalleryLinks(World& w, Actor* canvas) {
    constexpr Vec2 size{200, 120};
    Button* quests = LinkButton(w, canvas, "QuestsButton", {120, 1575}, size, false, "gallery_quests", 32);
    // Holds the canvas through a Ref and takes the world from it on the click, so nothing opens
    // once the canvas is gone.
    quests->onClick.AddListener([p = Ref<Actor>(canvas)] {
        if (Actor* a = p.Get()) shell_nav::Open(a->GetWorld(), kQuestsScene);
    });
    Button* ads = LinkButton(w, canvas, "AdsButton", {120, 1440}, size, false, "gallery_ads", 32);
    ads->onClick.AddListener([p = Ref<Actor>(canvas)] {
        if (Actor* a = p.Get()) shell_nav::Open(a->GetWorld(), kPageScene);
    });
}

} // namespace house_ads
