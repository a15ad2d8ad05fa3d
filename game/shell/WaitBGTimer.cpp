/*
 * Adds up frame time while the overlay runs and, at eight seconds, swaps the loading text for the
 * long-wait message and reveals the close button.
 */
#include "game/shell/WaitBGTimer.h"

#include "engine/core/World.h"

void WaitBGTimer::Enabled() {
    canCalc = true;
    if (auto* t = text.Get()) t->SetText(LOADING_TEXT);
    if (auto* b = closeBtn.Get()) b->GetActor().SetActive(false);
}

void WaitBGTimer::Update() {
    if (!canCalc) return;
    timer += static_cast<float>(GetWorld().Time().DeltaTime);
    if (timer >= LONG_WAIT_SECONDS) ShowCloseBtn();
}

void WaitBGTimer::ShowCloseBtn() {
    timer = 0;
    // Ends the counting until the next enabling sets the flag again.
    canCalc = false;
    if (auto* b = closeBtn.Get()) b->GetActor().SetActive(true);
    if (auto* t = text.Get()) t->SetText(LONG_WAIT_TEXT);
}

void WaitBGTimer::OnClose() {
    if (auto* t = text.Get()) t->SetText("");
    GetActor().SetActive(false);
}
