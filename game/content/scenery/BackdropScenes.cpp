#include "game/content/scenery/BackdropScenes.h"

#include "engine/audio/SoundBank.h"
#include "game/content/scenery/Backgrounds.h"
#include "game/content/scenery/LevelRig.h"

namespace scenery {

void RegisterBackdropScenes(engine::World& world) {
    for (const std::string& name : BackgroundLibrary::Of(world).Names()) {
        world.RegisterScene("Backdrop" + name, [name](engine::World& w) {
            BackgroundLibrary& lib = BackgroundLibrary::Of(w);
            SFBackground* bg = lib.Get(name);
            rig::BuildCameraRig(w, bg ? bg : lib.Fallback());
            SFMusicSystem* music = rig::BuildMusicSystem(w);
            if (const BackgroundInfo* info = lib.Info(name))
                if (engine::AudioClip* clip = engine::SoundBank::Get(info->music)) {
                    music->Aud->SetClip(clip);
                    music->Aud->Play();
                }
        });
    }
}

} // namespace scenery
