#include "engine/audio/sdl/SdlMixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace engine {

bool SdlMixerDevice::Open(VoiceMixer& mixer) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn("no sound: ", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    // Float stereo is what our mix makes; SDL converts for cards that want something else.
    if (Mix_OpenAudioDevice(options_.frequency, AUDIO_F32SYS, 2, options_.chunkFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        log::Warn("no sound: the audio device did not open: ", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_F32SYS || channels != 2) {
        log::Warn("no sound: the audio device offers an unusable format");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    rate_ = rate;
    mixer.SetOutputRate(rate);
    mixer_ = &mixer;
    Mix_HookMusic(&SdlMixerDevice::Fill, this);
    log::Info("audio device open: ", rate, " Hz, ", options_.chunkFrames, "-frame buffers, driver ",
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

void SdlMixerDevice::Close() {
    if (!subsystem_) return;
    // A window front end may already have shut SDL down; then the device is gone with it.
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        // Unhooking takes the audio lock, so no mix is running once it returns.
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    subsystem_ = false;
    mixer_ = nullptr;
}

void SdlMixerDevice::Fill(void* self, unsigned char* stream, int bytes) {
    auto* d = static_cast<SdlMixerDevice*>(self);
    const int frames = bytes / int(2 * sizeof(float));
    if (d->mixer_)
        d->mixer_->Render(reinterpret_cast<float*>(stream), frames);
    else
        SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
}

} // namespace engine
