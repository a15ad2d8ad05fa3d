#include "game/content/gallery/Wallet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "game/state/SFEnergyManager.h"
#include "game/state/SFGameData.h"
#include "game/state/SFSaveManager.h"

namespace gallery {

using namespace engine;

namespace {
// The counters on screen now: the top bar's refresh goes to them.
Wallet* g_shown = nullptr;

void Show(const Ref<ui::Text>& label, const std::string& text) {
    ui::Text* t = label.Get();
    if (t && t->text != text) t->SetText(text);
}
} // namespace

std::string EnergyText(std::int32_t energy) {
    return std::to_string(energy) + "/" + std::to_string(SFEnergyManager::MAX_ENERGY);
}

std::string EnergyCountdown(double seconds) {
    const long s = std::isfinite(seconds) ? static_cast<long>(std::max(0.0, std::trunc(seconds))) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", s / 60, s % 60);
    return buf;
}

void Wallet::Refresh() {
    Show(Credits, std::to_string(SFGameData::Credits));
    Show(Tokens, std::to_string(SFGameData::Tokens));
    Show(Stars, std::to_string(SFGameData::Stars));
    const std::int32_t energy = SFEnergyManager::CurrentEnergy();
    Show(Energy, EnergyText(energy));
    if (ui::Image* fill = EnergyFill.Get()) {
        const float f = std::clamp(float(energy) / float(SFEnergyManager::MAX_ENERGY), 0.0f, 1.0f);
        if (fill->fillAmount != f) fill->SetFillAmount(f);
    }
    if (ui::Text* timer = EnergyTimer.Get()) {
        // the countdown only means something below the cap
        const bool below = energy < SFEnergyManager::MAX_ENERGY;
        if (timer->GetActor().ActiveSelf() != below) timer->GetActor().SetActive(below);
        if (below) Show(EnergyTimer, EnergyCountdown(SFEnergyManager::GetNextEnergyGainedSeconds()));
    }
}

void Wallet::Start() {
    Refresh();
    nextRefresh_ = GetWorld().Time().RealTime + kRefreshSeconds;
    // the token and energy managers call this on the screens that carry the counters
    g_shown = this;
    SFSaveManager::RefreshTopBar = [] {
        if (g_shown) g_shown->Refresh();
    };
}

void Wallet::Update() {
    const double now = GetWorld().Time().RealTime;
    if (now < nextRefresh_) return;
    nextRefresh_ = now + kRefreshSeconds;
    Refresh();
}

void Wallet::Destroyed() {
    // a later screen's counters may have taken the hook over already; they keep it
    if (g_shown != this) return;
    g_shown = nullptr;
    SFSaveManager::RefreshTopBar = nullptr;
}

} // namespace gallery
