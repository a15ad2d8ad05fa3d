/*
 * Builds the actors for a level's view and music. BuildCameraRig creates the child actors first
 * and then hands their pointers to one SFCamera on the rig, which is what the caller gets back.
 * Both builders call RegisterPresentationOps before they create anything, so neither depends on
 * the other having run.
 */
#include "game/content/scenery/LevelRig.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "game/levels/presentation/SFSceneHelpers.h"

using namespace engine;

namespace scenery::rig {

namespace {
// The area is divided by the scale the actor multiplies back: about 4.85 by 8.6 local units at
// scale 6.5 cover 31.5 by 56 world units.
ScrollingLayer* Layer(World& w, Actor* rig, const char* name, float z, int order) {
    Actor* a = w.CreateActor(name, &rig->GetTransform());
    a->GetTransform().SetLocalPosition({0, 0, z});
    a->GetTransform().SetLocalScale({kLayerScale, kLayerScale, 1});
    auto* l = a->AddComponent<ScrollingLayer>();
    l->areaSize = {kBackgroundWidth / kLayerScale, kBackgroundHeight / kLayerScale};
    l->sortingOrder = order;
    l->lit = false;
    return l;
}
} // namespace

SFCamera* BuildCameraRig(World& w, SFBackground* own) {
    RegisterPresentationOps();
    Actor* rig = w.CreateActor("CameraRig");
    // Child depths count from here: the main layer's local 100 lies at world z 80, the second
    // layer's 60 at 40.
    rig->GetTransform().SetPosition({0, kViewCentreY, -20});

    Actor* camA = w.CreateActor("Main Camera", &rig->GetTransform());
    camA->SetTag("MainCamera");
    auto* cam = camA->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = kViewHalfHeight;
    cam->useSceneSky = true;
    cam->farClip = 400;

    Actor* skyA = w.CreateActor("Sky", &rig->GetTransform());
    skyA->GetTransform().SetLocalPosition({0, 0, 120});
    auto* sky = skyA->AddComponent<ShapeRenderer>();
    sky->sortingOrder = kOrderSky;
    sky->lit = false;

    Actor* reflA = w.CreateActor("Reflection", &rig->GetTransform());
    // The glow's centre sits 4 units above the view's top edge, so its middle stays out of the
    // picture.
    reflA->GetTransform().SetLocalPosition({4, kViewHalfHeight + 4, 110});
    auto* refl = reflA->AddComponent<Glow>();
    refl->range = 34;
    refl->sortingOrder = kOrderReflection;

    auto* main = Layer(w, rig, "MainLayer", 100, kOrderMainLayer);
    auto* second = Layer(w, rig, "SecondLayer", 60, kOrderSecondLayer);

    Actor* dummyA = w.CreateActor("Element", &rig->GetTransform());
    auto* dummy = dummyA->AddComponent<ShapeRenderer>();
    dummy->sortingOrder = kOrderElements;
    dummy->lit = false;
    // Switched off because it serves as the pattern for decorations, not as one of them.
    dummyA->SetActive(false);

    auto* sfc = rig->AddComponent<SFCamera>();
    sfc->BackgroundSpeed = kLevelScrollSpeed;
    sfc->Background = own;
    sfc->Ren = main;
    sfc->Ren2 = second;
    sfc->Cam = &camA->GetTransform();
    sfc->Camcam = cam;
    sfc->DummyElement = dummy;
    sfc->Sky = sky;
    sfc->Reflection = refl;

    auto* aspect = rig->AddComponent<SFAspectRatio>();
    aspect->Cam = cam;
    return sfc;
}

SFMusicSystem* BuildMusicSystem(World& w) {
    RegisterPresentationOps();
    Actor* a = w.CreateActor("Music");
    auto* src = a->AddComponent<AudioSource>();
    src->SetGroup(AudioGroup::Music);
    src->SetLoop(true);
    auto* music = a->AddComponent<SFMusicSystem>();
    music->Aud = src;
    return music;
}

} // namespace scenery::rig
