#include "game/combat/CombatHooks.h"

#include "engine/core/World.h"

namespace combat::hooks {

namespace {
bool g_missedCoin = false;
}

engine::Component* FindLevel(engine::World&) {
    return nullptr;
}
void MissedCoin() {
    g_missedCoin = true;
}
bool InfiniteMode(engine::Component*) {
    return false;
}
std::int32_t WavesPerTier(engine::Component*) {
    return 10;
}
std::int32_t WaveInTier(engine::Component*) {
    return 0;
}
void PauseLevel(engine::Component*) {}
void UnpauseLevel(engine::Component*) {}
const char* DeathScreen(engine::Component*) {
    return "LoseScreen";
}
std::optional<float> BodyContact(engine::Actor&) {
    return std::nullopt;
}
std::optional<float> EnemyHP(engine::Actor&) {
    return std::nullopt;
}
void AttachToEnemy(engine::Actor&, engine::Actor&) {}
void SetRockMoving(engine::Actor&, bool, float) {}
bool TakeAdPlaying() {
    return false;
}

} // namespace combat::hooks
