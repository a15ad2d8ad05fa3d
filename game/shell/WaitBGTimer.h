#pragma once
// The wait overlay the sign-in screens show while a network operation runs. It never closes itself: after
// a long wait it only offers its close button, and the operation goes on in the background.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

class WaitBGTimer final : public engine::Component {
public:
    static constexpr float LONG_WAIT_SECONDS = 8;
    static constexpr const char* LOADING_TEXT = "Loading...";
    static constexpr const char* LONG_WAIT_TEXT =
        "Seems that it is taking longer than expected.You can close the overlay and wait for the process to "
        "complete on background!";

    // Seconds counted so far; kept while the overlay is hidden early, so the count goes on when it is shown
    // again.
    float timer = 0;
    bool canCalc = false;
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Text> text;

    void ShowCloseBtn();
    // The close button: hides the overlay; whoever started the operation hides it again when it ends.
    void OnClose();

    void Update() override;

protected:
    void Enabled() override;
};
