#pragma once
// The level camera rig: screen shake, the two scrolling background layers and the drifting decorations.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "game/levels/presentation/SFBackground.h"

class SFCamera : public engine::Component {
public:
    // Remaining shake: the amplitude in units and the time left in seconds. Explosions and bosses set it.
    static inline float CamShake = 0;

    float BackgroundSpeed = 5;
    engine::Ref<SFBackground> Background;
    engine::Ref<engine::ScrollingLayer> Ren, Ren2;
    engine::Ref<engine::Transform> Cam;
    engine::Ref<engine::Camera> Camcam;
    engine::Ref<engine::ShapeRenderer> DummyElement;
    std::vector<engine::ShapeRef> BGElements;
    std::vector<engine::Ref<engine::ShapeRenderer>> Element;
    // Where the sky gradient and the reflected light are shown (our stand-ins for sky box and reflections).
    engine::Ref<engine::ShapeRenderer> Sky;
    engine::Ref<engine::Glow> Reflection;

    float _bgOffset = 0;
    engine::Vec3 _camBase{};
    double _nextBGElement = 0;
    bool _bgLoaded = false;

    void LoadBackgrounds();
    float BackgroundOffset() const { return _bgOffset; }

    static void RegisterOps();

protected:
    void Start() override;
    void Update() override;

private:
    void CreateElement();
    engine::Ref<engine::Actor> _spawned;
    const SFBackground* _spawnedFrom = nullptr;
};
