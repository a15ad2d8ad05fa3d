/*
 * Keeps one manager alive across scenes and runs the game's dialogs through it. A dialog starts as
 * a PopUpProps with texts and callbacks; the manager shows its panel and the shared backdrop and
 * sets the panel up, and its own callbacks find the manager again through Live when clicked. The
 * consent flow goes back and forth between the consent panel and a refusal dialog until the player
 * accepts or quits. The rating flow is a chain of dialogs whose progress is kept in preferences,
 * so it can continue after a trip to the store page.
 */
#include "game/shell/TPopUpManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "game/localisation/TranslationManager.h"
#include "game/progression/SFTokensManager.h"
#include "game/shell/ShellLinks.h"
#include "game/state/SFGameData.h"

using orlivane::translation::TranslationManager;
using namespace engine;
namespace elog = engine::log;

namespace {

constexpr const char* kLevelSelectionScene = "LevelSelection";

// Callbacks call this at click time instead of capturing the manager, so a click after it is gone
// does nothing.
TPopUpManager* Live() {
    return TPopUpManager::Instance.Get();
}

// Every preference written here must survive a quit right after it.
void SavePrefs() {
    Preferences::SaveInBackground();
}

void Show(const Ref<TPopUp>& p) {
    if (TPopUp* t = p.Get()) t->Show();
}
void Hide(const Ref<TPopUp>& p) {
    if (TPopUp* t = p.Get()) t->Hide();
}

} // namespace

// ---------------------------------------------------------------- life

void TPopUpManager::Created() {
    // A second manager meets the persistent one here: the newcomer destroys its actor and returns
    // before it subscribes to anything.
    if (TPopUpManager* other = Instance.Get(); other && other != this) {
        GetWorld().Destroy(&GetActor());
        return;
    }
    Instance = this;
    GetWorld().MakePersistent(&GetActor());
    languageListener_ =
        TranslationManager::Instance().LanguageChangedEvent.Add([self = Ref<TPopUpManager>(this)] {
            if (TPopUpManager* m = self.Get()) m->RefreshFixedTexts();
        });
}

void TPopUpManager::Destroyed() {
    if (languageListener_) TranslationManager::Instance().LanguageChangedEvent.Remove(languageListener_);
    languageListener_ = 0;
    // A rejected duplicate is not the Instance, so its destruction must not clear the live one.
    if (Instance.Get() == this) Instance = nullptr;
}

void TPopUpManager::AddFixedText(ui::Text* label, std::string key) {
    if (!label) return;
    label->SetText(TranslationManager::Instance().GetText(key));
    // The key is kept beside the label so that RefreshFixedTexts can look the text up again in a
    // new language; a label gone by then is skipped there.
    fixedTexts_.push_back({label, std::move(key)});
}

void TPopUpManager::RefreshFixedTexts() {
    TranslationManager& tm = TranslationManager::Instance();
    for (const FixedText& f : fixedTexts_)
        if (ui::Text* t = f.label.Get()) t->SetText(tm.GetText(f.key));
}

void TPopUpManager::EnsureEventSystem() {
    // a dialog must answer clicks and keys in a scene without interface of its own
    World& w = GetWorld();
    if (!w.FindFirst<ui::EventSystem>()) w.CreateActor("EventSystem")->AddComponent<ui::EventSystem>();
}

// The argument is ignored. While the reward is pending, each focus change shows the collect dialog
// afresh; GrantTokensOnRating ends that by storing RATED_DONE.
void TPopUpManager::FocusChanged(bool) {
    // leaving for the store page and coming back both count
    if (Preferences::GetInt(HAS_RATED_KEY) != RATED_PENDING) return;
    CloseGenericPopUp();
    ShowTakeTokensForRatingPopUp();
}

void TPopUpManager::ShowBg(const Ref<Actor>& a, bool on) {
    // The event system comes before the null test: a dialog without a backdrop needs input too.
    if (on) EnsureEventSystem();
    Actor* actor = a.Get();
    if (!actor) return;
    if (auto* f = actor->GetComponent<TPopUpFader>()) {
        if (on)
            f->Show();
        else
            f->Hide();
    } else {
        actor->SetActive(on);
    }
}

// ---------------------------------------------------------------- generic dialog

void TPopUpManager::ShowGenericPopUp(const PopUpProps& props) {
    Show(genericPopUp);
    if (TPopUp* p = genericPopUp.Get()) p->SetUpPopUp(props);
    ShowBg(bg, true);
}

void TPopUpManager::CloseGenericPopUp() {
    Hide(genericPopUp);
    // The backdrop is shared by all the dialogs, so one that opens after this call has to show it
    // again, as ShowGDPRPopUp does.
    ShowBg(bg, false);
}

// Leaves the last set-up's texts and callbacks in place; a caller with new ones runs SetUpPopUp
// itself, as PleaseUpdateGamePopUp does.
void TPopUpManager::ActivateGenericPopUp() {
    Show(genericPopUp);
    ShowBg(bg, true);
}

bool TPopUpManager::IsGenericPopUpShown() const {
    TPopUp* p = genericPopUp.Get();
    return p && p->IsShown();
}

void TPopUpManager::ShowAuthPopUp() {
    PopUpProps p;
    p.midBtnTxt = "Ok";
    p.descTxt = authPopUpText;
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->CloseGenericPopUp();
    };
    ShowGenericPopUp(p);
}

void TPopUpManager::ShowSkipUpgradePopUp(const PopUpProps& props) {
    Show(skipUpgradeTimePopUp);
    if (TPopUp* p = skipUpgradeTimePopUp.Get()) p->SetUpSkipUpgradePopUp(props);
    ShowBg(bg, true);
}

void TPopUpManager::CloseSkipTimePopUp() {
    Hide(skipUpgradeTimePopUp);
    ShowBg(bg, false);
}

bool TPopUpManager::CloseOnBack() {
    auto shown = [](const Ref<TPopUp>& p) { return p.Get() && p->IsShown(); };
    const bool any = shown(genericPopUp) || shown(gdprPopUp) || shown(otherGamesPopUp) ||
                     shown(skipUpgradeTimePopUp) || shown(rateUsPopUp);
    // The result says whether the press was used up. While consent is pending, an open dialog
    // swallows the press without closing, so ShellBack does not run the screen's own back. With
    // nothing shown the result is false and ShellBack goes on to onBack.
    if (!any || consentPending_) return any;
    // These tests are not an else chain: one press closes every one of the four dialogs that is
    // shown.
    if (shown(genericPopUp)) CloseGenericPopUp();
    if (shown(otherGamesPopUp)) CloseOtherGamesPopUp();
    if (shown(skipUpgradeTimePopUp)) CloseSkipTimePopUp();
    if (shown(rateUsPopUp)) {
        // CloseRateUsPopUp leaves the backdrop up for the dialog that follows an answer; none
        // follows here, so it is hidden separately.
        CloseRateUsPopUp();
        ShowBg(bg, false);
    }
    return true;
}

void TPopUpManager::ShowNoAdGo() {
    Actor* a = noAdGo.Get();
    if (!a) return;
    // off and on again: the notice's animation starts over
    a->SetActive(false);
    a->SetActive(true);
}

// ---------------------------------------------------------------- consent

void TPopUpManager::InitPopUpManager() {
    ShowBg(bg, false);
    Hide(genericPopUp);
    Hide(gdprPopUp);
    Hide(otherGamesPopUp);
    // AcceptGDPR stores the 1 that ends this. Until then each call writes the defaults below again
    // and repeats the question.
    if (Preferences::GetInt(GDPR_KEY) != 0) return;
    Preferences::SetFloat("music", 1.0f);
    Preferences::SetFloat("sounds", 1.0f);
    Preferences::SetInt("personalized_ads", 1);
    Preferences::SetInt(RATE_US_KEY, 0);
    SavePrefs();
    elog::Info("asking for consent");
    ShowGDPRPopUp();
}

void TPopUpManager::ShowGDPRPopUp() {
    CloseGenericPopUp();
    PopUpProps p;
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->AcceptGDPR();
    };
    p.declineAction = [] {
        if (TPopUpManager* m = Live()) m->DeclineGDPR();
    };
    // Stays true through DeclineGDPR and the way back here; AcceptGDPR clears it. CloseOnBack
    // relies on it.
    consentPending_ = true;
    Show(gdprPopUp);
    ShowBg(bg, true);
    if (TPopUp* g = gdprPopUp.Get()) g->SetUpGDPRPopUp(p);
}

void TPopUpManager::AcceptGDPR() {
    Preferences::SetInt(GDPR_KEY, 1);
    SavePrefs();
    elog::Info("consent given");
    consentPending_ = false;
    Hide(gdprPopUp);
    ShowBg(bg, false);
}

// Declining stores nothing. The refusal dialog offers quitting or a return to ShowGDPRPopUp, which
// closes the generic dialog before it asks again.
void TPopUpManager::DeclineGDPR() {
    Hide(gdprPopUp);
    PopUpProps p;
    p.hasTwoBtns = true;
    p.confirmBtnTxt = TranslationManager::Instance().GetText("exit");
    p.declineBtnTxt = TranslationManager::Instance().GetText("back_popup");
    p.descTxt = TranslationManager::Instance().GetText("have_to_accept");
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->ApplicationQuit();
    };
    p.declineAction = [] {
        if (TPopUpManager* m = Live()) m->ShowGDPRPopUp();
    };
    ShowGenericPopUp(p);
}

// ---------------------------------------------------------------- rating

int TPopUpManager::FinishedLevels() {
    int n = 0;
    for (auto cell : SFGameData::LevelFinished.Cells())
        if (cell) ++n;
    return n;
}

void TPopUpManager::ShowRateUsPopUpHandler() {
    elog::Info("rate us pop up shown");
    const int rateUs = Preferences::GetInt(RATE_US_KEY);
    const int hasRated = Preferences::GetInt(HAS_RATED_KEY);
    // ShowRateUsPopUp tests lvlSel again and does nothing when it is false, so it depends on this
    // line having run for the current scene.
    lvlSel = GetWorld().ActiveSceneName() == kLevelSelectionScene;
    const int n = FinishedLevels();
    elog::Info("has seen rate us : ", rateUs);
    elog::Info("finished levels : ", n);
    // Asks once per count of finished levels: after asking at 3, RATE_US_KEY holds 3 and the
    // dialog stays away until the count changes, say to 4. With the key at 0 and no level finished
    // it does not ask either. RATED_DONE ends the asking for good.
    if (hasRated != RATED_DONE && lvlSel && rateUs != n) ShowRateUsPopUp();
}

void TPopUpManager::ShowRateUsPopUp() {
    if (!lvlSel) return;
    // Stored on showing, not on answering, so closing the dialog with back also counts as asked
    // for this number of levels.
    Preferences::SetInt(RATE_US_KEY, FinishedLevels());
    SavePrefs();
    PopUpProps p;
    p.hasTwoBtns = true;
    p.confirmBtnTxt = TranslationManager::Instance().GetText("popup_rate_yes");
    p.declineBtnTxt = TranslationManager::Instance().GetText("popup_rate_no");
    p.descTxt = TranslationManager::Instance().GetText("popup_rate_description");
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->LikeGamePopUp();
    };
    p.declineAction = [] {
        if (TPopUpManager* m = Live()) m->DontLikeGamePopUp();
    };
    Show(rateUsPopUp);
    ShowBg(bg, true);
    if (TPopUp* r = rateUsPopUp.Get()) r->SetUpPopUp(p);
}

void TPopUpManager::CloseRateUsPopUp() {
    Hide(rateUsPopUp);
}

void TPopUpManager::DontLikeGamePopUp() {
    CloseRateUsPopUp();
    PopUpProps p;
    p.titleTxt = TranslationManager::Instance().GetText("popup_rate_answer_no_title");
    p.midBtnTxt =
        TranslationManager::Instance().GetText("home_window_notificationsettings_popup_close_generic");
    p.descTxt = TranslationManager::Instance().GetText("popup_rate_answer_no_description");
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->CloseGenericPopUp();
    };
    ShowGenericPopUp(p);
}

void TPopUpManager::LikeGamePopUp() {
    CloseRateUsPopUp();
    PopUpProps p;
    p.hasTwoBtns = true;
    p.confirmBtnTxt = TranslationManager::Instance().GetText("popup_rate_answer_yes_rate");
    p.declineBtnTxt = TranslationManager::Instance().GetText("popup_rate_answer_yes_later");
    p.descTxt =
        TranslationManager::Instance().GetText("popup_rate_answer_yes_description", RATING_REWARD_TOKENS);
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->GoToGamePage();
    };
    // Later only closes the dialog and leaves HAS_RATED_KEY as it was, so the question can come
    // back when the count of finished levels changes.
    p.declineAction = [] {
        if (TPopUpManager* m = Live()) m->CloseGenericPopUp();
    };
    ShowGenericPopUp(p);
}

void TPopUpManager::GoToGamePage() {
    // Written before the page opens, because the focus change that follows reads it to offer the
    // reward. The generic dialog stays up until then, and FocusChanged closes it.
    Preferences::SetInt(HAS_RATED_KEY, RATED_PENDING);
    SavePrefs();
    const std::string& page = ShellLinks::Get().storePage;
    if (page.empty())
        elog::Warn("no store page is set; nothing to open");
    else
        OpenUrl(page);
    CloseRateUsPopUp();
}

void TPopUpManager::ShowTakeTokensForRatingPopUp() {
    PopUpProps p;
    p.titleTxt = TranslationManager::Instance().GetText("popup_rate_answer_yes_thanks_title");
    p.midBtnTxt = TranslationManager::Instance().GetText("popup_rate_answer_yes_thanks_collect");
    p.descTxt = TranslationManager::Instance().GetText("popup_rate_answer_yes_thanks_description",
                                                       RATING_REWARD_TOKENS);
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->GrantTokensOnRating();
    };
    ShowGenericPopUp(p);
}

void TPopUpManager::GrantTokensOnRating() {
    CloseGenericPopUp();
    // a second press during the fade-out must not pay twice
    if (Preferences::GetInt(HAS_RATED_KEY) != RATED_PENDING) return;
    // RATED_DONE goes in before the tokens are added, so a repeated call fails the test above; it
    // also stops the offers in FocusChanged and ShowRateUsPopUpHandler.
    Preferences::SetInt(HAS_RATED_KEY, RATED_DONE);
    SavePrefs();
    SFTokensManager::AddTokens(RATING_REWARD_TOKENS);
}

// ---------------------------------------------------------------- update, exit, other games

void TPopUpManager::PleaseUpdateGamePopUp() {
    // not localised: this has to read right even when the tables of an old build lack the words
    PopUpProps p;
    p.titleTxt = std::string("Update Required");
    p.midBtnTxt = std::string("OK");
    p.descTxt = std::string("Your version of the game is out of date.Please update the game.");
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->ApplicationQuit();
    };
    ActivateGenericPopUp();
    if (TPopUp* g = genericPopUp.Get()) g->SetUpPopUp(p);
}

void TPopUpManager::ShowOtherGamesPopUp_Exit() {
    PopUpProps p;
    p.titleTxt = TranslationManager::Instance().GetText("ads");
    p.confirmBtnTxt = TranslationManager::Instance().GetText("yes");
    p.declineBtnTxt = TranslationManager::Instance().GetText("no");
    p.descTxt = TranslationManager::Instance().GetText("sure_exit");
    p.confirmAction = [] {
        if (TPopUpManager* m = Live()) m->ApplicationQuit();
    };
    p.declineAction = [] {
        if (TPopUpManager* m = Live()) m->CloseOtherGamesPopUp();
    };
    Show(otherGamesPopUp);
    ShowBg(bg, true);
    if (TPopUp* o = otherGamesPopUp.Get()) o->SetUpOtherGamesPopUp(p);
}

void TPopUpManager::CloseOtherGamesPopUp() {
    ShowBg(bg, false);
    Hide(otherGamesPopUp);
}

void TPopUpManager::OpenOtherGame(const std::string& nickname) {
    const ShellLinks::OtherGame* game = ShellLinks::Get().FindGame(nickname);
    // An unknown nickname, or a game dropped on reading for lack of a usable address, opens
    // nothing.
    if (!game) return;
    OpenUrl(game->url);
}

void TPopUpManager::ApplicationQuit() {
    elog::Info("quitting from a dialog");
    App::Quit();
}

void TPopUpManager::RegisterOps() {
    // The static's initialiser runs on the first call only, so later calls register nothing again.
    // The strings are separate from the method names: renaming a method does not rename its entry.
    static const bool once = [] {
        Ops::Register<TPopUpManager>("OpenOtherGame", &TPopUpManager::OpenOtherGame);
        Ops::Register<TPopUpManager>("ApplicationQuit", &TPopUpManager::ApplicationQuit);
        Ops::Register<TPopUpManager>("CloseGenericPopUp", &TPopUpManager::CloseGenericPopUp);
        Ops::Register<TPopUpManager>("CloseOtherGamesPopUp", &TPopUpManager::CloseOtherGamesPopUp);
        Ops::Register<TPopUpManager>("CloseSkipTimePopUp", &TPopUpManager::CloseSkipTimePopUp);
        Ops::Register<TPopUpFader>("Closed", &TPopUpFader::Closed);
        return true;
    }();
    (void)once;
}
