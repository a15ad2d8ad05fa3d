#pragma once
// The persistent pop-up layer: every modal dialog of the game goes through its one instance. Screens build a
// PopUpProps and hand it over; the layer also runs the consent dialog of the first start, the rating prompt
// with its token reward, the exit confirmation, the update-required dialog and the sign-in message.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "game/shell/PopUpProps.h"
#include "game/shell/TPopUp.h"

class TPopUpManager final : public engine::Component {
public:
    // The live layer; a second one destroys itself when it is created.
    static inline engine::Ref<TPopUpManager> Instance;

    static constexpr const char* GDPR_KEY = "gdpr";
    static constexpr const char* RATE_US_KEY = "rateus";
    static constexpr const char* HAS_RATED_KEY = "hasrated";
    static constexpr int RATING_REWARD_TOKENS = 50;
    // "hasrated": the store page was opened and the reward waits / the reward was collected.
    static constexpr int RATED_PENDING = 2;
    static constexpr int RATED_DONE = 1;

    engine::Ref<TPopUp> genericPopUp, gdprPopUp, otherGamesPopUp, skipUpgradeTimePopUp, rateUsPopUp;
    engine::Ref<engine::Actor> bg, noAdGo;
    // Its own overlay canvas, drawn over every screen of every scene.
    engine::Ref<engine::ui::Canvas> canvas;
    // Whether the level selection screen was open when the rating prompt was last considered.
    bool lvlSel = false;
    // The message of the next ShowAuthPopUp; callers set it first.
    std::string authPopUpText;

    void ShowGenericPopUp(const PopUpProps& props);
    void CloseGenericPopUp();
    void ActivateGenericPopUp();
    bool IsGenericPopUpShown() const;
    void ShowAuthPopUp();
    void ShowSkipUpgradePopUp(const PopUpProps& props);
    void CloseSkipTimePopUp();
    void ShowNoAdGo();

    // First-start set-up: until consent is given, default settings and the consent dialog at every call.
    void InitPopUpManager();
    void ShowGDPRPopUp();
    void AcceptGDPR();
    void DeclineGDPR();

    // The rating prompt, considered by the level selection screen.
    void ShowRateUsPopUpHandler();
    void ShowRateUsPopUp();
    void CloseRateUsPopUp();
    void LikeGamePopUp();
    void DontLikeGamePopUp();
    void GoToGamePage();
    void ShowTakeTokensForRatingPopUp();
    void GrantTokensOnRating();

    void PleaseUpdateGamePopUp();
    void ShowOtherGamesPopUp_Exit();
    void CloseOtherGamesPopUp();
    // Opens the store page of one of our other games by its short name; an unknown name opens nothing.
    void OpenOtherGame(const std::string& nickname);
    void ApplicationQuit();

    // A back press while a dialog shows: the dialog closes as its way out would close it (the consent
    // question and what follows it stay until answered). False when no dialog shows.
    bool CloseOnBack();

    // A label the layout fills from `key` that follows every change of language (dialog contents are
    // looked up afresh at each showing instead).
    void AddFixedText(engine::ui::Text* label, std::string key);

    // Finished campaign levels, as the rating prompt counts them.
    static int FinishedLevels();
    // Registers the operations buttons and animation events call by name. Called by the layer's builder.
    static void RegisterOps();

protected:
    void Created() override;
    void Destroyed() override;
    void FocusChanged(bool hasFocus) override;

private:
    void EnsureEventSystem();
    void ShowBg(const engine::Ref<engine::Actor>& a, bool on);
    void RefreshFixedTexts();
    struct FixedText {
        engine::Ref<engine::ui::Text> label;
        std::string key;
    };
    std::vector<FixedText> fixedTexts_;
    std::uint32_t languageListener_ = 0;
    bool consentPending_ = false; // asked and not yet given: back never gets past the question
};
