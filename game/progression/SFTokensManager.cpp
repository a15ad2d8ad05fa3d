/*
 * Changes the token balance in SFGameData and carries each change through to the top bar and the
 * save file. AddTokens and SpendTokens both end in SaveTokens, which refreshes the counters first
 * and then writes. A spend the balance can't cover turns into a dialog whose confirm button leads
 * to GoToShop. The hooks to other screens may be unset, and each is tested before use.
 */
#include "game/progression/SFTokensManager.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/localisation/TranslationManager.h"
#include "game/shell/TPopUpManager.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

using orlivane::translation::TranslationManager;
namespace elog = engine::log;

namespace {
// The save manager's hook wins over the world. Without either the name is empty, which matches no
// screen.
std::string ActiveScene() {
    if (SFSaveManager::ActiveSceneName) return SFSaveManager::ActiveSceneName();
    engine::World* w = engine::World::Current();
    return w ? w->ActiveSceneName() : std::string();
}
} // namespace

void SFTokensManager::AddTokens(std::int32_t amount) {
    SFGameData::Tokens = engine::math::SaturatingAdd(SFGameData::Tokens, amount);
    SaveTokens();
}

void SFTokensManager::SpendTokens(std::int32_t amount, const std::function<void()>& callback) {
    if (SFGameData::Tokens < amount) {
        YouDontHaveEnoughTokens();
        return;
    }
    // Subtracted in 64 bits and then clamped, so the result can't wrap around the 32-bit range.
    SFGameData::Tokens = engine::math::SaturateToInt32(std::int64_t{SFGameData::Tokens} - amount);
    SaveTokens();
    elog::Info("tokens spent : ", amount);
    // Runs last, so the callback finds the reduced balance already saved.
    if (callback) callback();
}

void SFTokensManager::SaveTokens() {
    UpdateTokens();
    SFSaveManager::WriteSaveFile();
}

void SFTokensManager::UpdateTokens() {
    if (!SFSaveManager::RefreshTopBar) return;
    // only these screens carry the top bar
    const std::string scene = ActiveScene();
    if (scene == MAIN_MENU_SCENE || scene == "Garage" || scene == "LevelSelection")
        SFSaveManager::RefreshTopBar();
}

void SFTokensManager::YouDontHaveEnoughTokens() {
    elog::Info("not enough tokens to spend");
    TPopUpManager* popUps = TPopUpManager::Instance.Get();
    if (!popUps) return;
    PopUpProps p;
    p.hasTwoBtns = true;
    p.descTxt = TranslationManager::Instance().GetText("not_enough_tokens");
    p.confirmBtnTxt = TranslationManager::Instance().GetText("yes");
    p.declineBtnTxt = TranslationManager::Instance().GetText("no");
    p.confirmAction = [] { GoToShop(); };
    // Finds the pop-up manager again at the press, as the one that showed the dialog may be gone
    // by then.
    p.declineAction = [] {
        if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->CloseGenericPopUp();
    };
    popUps->ShowGenericPopUp(p);
}

void SFTokensManager::YouDontHaveEnoughCredits() {
    elog::Info("not enough tokens to spend");
    TPopUpManager* popUps = TPopUpManager::Instance.Get();
    if (!popUps) return;
    PopUpProps p;
    p.descTxt = TranslationManager::Instance().GetText("not_enough_coins");
    // hasTwoBtns stays false here, so confirmAction belongs to the single middle button.
    p.midBtnTxt =
        TranslationManager::Instance().GetText("home_window_notificationsettings_popup_close_generic");
    p.confirmAction = [] {
        if (TPopUpManager* m = TPopUpManager::Instance.Get()) m->CloseGenericPopUp();
    };
    popUps->ShowGenericPopUp(p);
}

void SFTokensManager::GoToShop() {
    const std::string scene = ActiveScene();
    if (scene == MAIN_MENU_SCENE && OpenShopPage) {
        OpenShopPage(SHOP_TARGET_IAP);
        return;
    }
    // Away from the main menu, or with no OpenShopPage set, the page to open is noted before the
    // scene load begins.
    if (RememberReturn) RememberReturn(scene, SHOP_PAGE);
    if (engine::World* w = engine::World::Current()) w->LoadScene(MAIN_MENU_SCENE);
}
