/*
 * Registers one scene for each background and one for each of its level and boss looks, reading
 * the names and look counts at registration but getting the background itself only when a scene is
 * loaded.
 */
#include "game/content/scenery/BackdropScenes.h"

#include "engine/audio/SoundBank.h"
#include "game/content/scenery/Backgrounds.h"
#include "game/content/scenery/LevelRig.h"

namespace scenery {

namespace {
// look < 0: the area's plain background
void Register(engine::World& world, const std::string& name, const std::string& scene, int look, bool boss) {
    // The arguments are captured by copy because the callback runs after the registering loop's
    // variables are gone.
    world.RegisterScene(scene, [name, look, boss](engine::World& w) {
        BackgroundLibrary& lib = BackgroundLibrary::Of(w);
        SFBackground* bg = look < 0 ? lib.Get(name) : lib.ForLevel(name, look, boss);
        rig::BuildCameraRig(w, bg ? bg : lib.Fallback());
        SFMusicSystem* music = rig::BuildMusicSystem(w);
        // Info is asked for the area's name even when a look is shown, so the music is the one in
        // the area's own entry.
        if (const BackgroundInfo* info = lib.Info(name))
            if (engine::AudioClip* clip = engine::SoundBank::Get(info->music)) {
                music->Aud->SetClip(clip);
                music->Aud->Play();
            }
    });
}
} // namespace

void RegisterBackdropScenes(engine::World& world) {
    BackgroundLibrary& lib = BackgroundLibrary::Of(world);
    for (const std::string& name : lib.Names()) {
        Register(world, name, "Backdrop" + name, -1, false);
        // each level's look on its own: BackdropAzureLevel3, BackdropEmberBoss2
        for (bool boss : {false, true})
            for (int i = 0; i < lib.LookCount(name, boss); ++i)
                Register(world, name, "Backdrop" + name + (boss ? "Boss" : "Level") + std::to_string(i + 1), i, boss);
    }
}

} // namespace scenery
