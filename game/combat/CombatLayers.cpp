/*
 * Switches off every pair among the six play layers, then allows the five pairs that may touch.
 * Clearing must come first, because afterwards it would wipe out the allowed pairs.
 */
#include "game/combat/CombatLayers.h"

#include "engine/physics/Physics2D.h"

namespace combat {

void SetupLayerMatrix(engine::Physics2D& physics) {
    engine::LayerMatrix& m = physics.Layers();
    const int play[] = {kPlayerLayer, kPlayerBulletLayer, kEnemyLayer, kEnemyBulletLayer, kPickupLayer, kMagnetLayer};
    for (int a : play)
        for (int b : play) m.Set(a, b, false);
    m.Set(kPlayerLayer, kEnemyLayer, true);
    m.Set(kPlayerLayer, kEnemyBulletLayer, true);
    m.Set(kPlayerLayer, kPickupLayer, true);
    m.Set(kMagnetLayer, kPickupLayer, true);
    m.Set(kPlayerBulletLayer, kEnemyLayer, true);
}

} // namespace combat
