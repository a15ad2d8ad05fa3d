// Platform services of a run: the resource folder, the sound device, and the quit request reaching the
// window.
#include <SDL.h>

#include "app/Setup.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/sdl/SdlMixerDevice.h"
#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Resources.h"

namespace {

// The folders themselves are applied by the platform set-up (order -1000).
void ReportBuild(engine::World&, const app::RunOptions&) {
    engine::log::Info(engine::App::ProductName(), " ", engine::App::Version(),
                      ", resources: ", engine::Resources::Folder().string());
}

void OpenSound(engine::World& world, const app::RunOptions& o) {
    auto& audio = engine::Audio::Get();
    // Headless runs keep the null device: they advance the mix on the frame clock and record what played.
    // They play nothing, so clips keep only their length.
    engine::SoundBank::SetSilent(o.headless);
    if (!o.headless) {
        audio.UseDevice(std::make_unique<engine::SdlMixerDevice>());
        // Music takes a moment to synthesize: make every clip on worker threads while the game starts.
        engine::SoundBank::MakeInBackground();
    }
    audio.Attach(world);
    // A quit asked for by the game (a dialog's exit button) ends the window's event loop like closing it.
    engine::App::QuitRequestedEvent().Add([] {
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    });
}

SKYREND_SETUP(-950, ReportBuild);
SKYREND_SETUP(-900, OpenSound);

} // namespace
