#pragma once
// A telegraph: the strip that will hurt once the warned attack fires (a beam's warning line). Its own sprite
// shows it; the automatic player reads it, as a player heeds the warning.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Shape2D.h"

class SFWarningZone final : public engine::Component {
public:
    // In the actor's orientation, unscaled (the attack it warns of is spawned at scale 1).
    engine::Vec2 Offset{};
    engine::Vec2 Size{1, 1};

    engine::Shape2D WorldBox() const {
        const engine::Transform& t = GetTransform();
        const engine::Vec3 c = t.Position() + t.Rotation() * engine::Vec3{Offset.x, Offset.y, 0};
        return engine::Shape2D::Box(c.xy(), Size * 0.5f, t.EulerAngles().z);
    }
};
