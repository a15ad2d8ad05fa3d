#pragma once
// Tokens, the premium currency: the only place that adds or spends them. Every change saves the game and
// refreshes the top bar's counters. Also the two "not enough" dialogs the shop screens share.
#include <cstdint>
#include <functional>
#include <string>

class SFTokensManager {
public:
    SFTokensManager() = delete;

    static void AddTokens(std::int32_t amount);
    // Spends `amount` when the balance holds it (an equal balance is enough) and then runs `callback`;
    // otherwise shows the not-enough-tokens dialog, changes nothing and skips the callback.
    static void SpendTokens(std::int32_t amount, const std::function<void()>& callback = {});
    static void SaveTokens();
    static void UpdateTokens();
    static void YouDontHaveEnoughTokens();
    static void YouDontHaveEnoughCredits();
    // The not-enough-tokens dialog's way to the shop page.
    static void GoToShop();

    static constexpr const char* MAIN_MENU_SCENE = "MainMenuScene";
    static constexpr const char* SHOP_PAGE = "shopPage";
    static constexpr const char* SHOP_TARGET_IAP = "iap";

    // ---- wiring set by the screens that own these; unset means "not in this build yet" ----
    // The main menu switching to its shop page (with the page's target) without a scene load.
    static inline std::function<void(const std::string& target)> OpenShopPage;
    // The services hub remembering where the shop's back button returns to and which page to open.
    static inline std::function<void(const std::string& lastScene, const std::string& openMenuItem)>
        RememberReturn;
};
