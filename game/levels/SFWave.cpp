#include "game/levels/SFWave.h"

#include <vector>

#include "game/combat/enemies/SFEnemyIntro.h"

void SFWave::InitializeEnemies() {
    // The wave itself is still off while it is announced: the intros count as active when they are on.
    std::vector<SFEnemyIntro*> intros;
    for (engine::Transform* c : GetTransform().Children()) {
        engine::Actor& a = c->GetActor();
        if (a.ActiveSelf()) a.GetComponentsInChildren<SFEnemyIntro>(intros, false);
    }
    for (SFEnemyIntro* intro : intros)
        if (intro->IsEnabled() && !intro->IsDestroying()) intro->Initialize();
}

bool SFWave::IsCleared() const {
    return GetTransform().ChildCount() == 0;
}
