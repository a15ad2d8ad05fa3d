/*
 * Owns the voices, the level mixer and the current output device, and advances them once per
 * frame. Attach gives a world an AudioPump, which at the end of the frame calls Pump if that world
 * is the current one. UseDevice swaps the output and falls back to the null device.
 */
#include "engine/audio/Audio.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

class AudioPump final : public System {
public:
    explicit AudioPump(World& world)
        : world_(world) {
        world_.AddSystem(Phase::EndOfFrame, this);
    }
    ~AudioPump() override { world_.RemoveSystem(this); }
    void Run(Phase, World& world) override {
        // Several worlds can be alive (tests, tools); the running one owns the clock.
        if (World::Current() == &world) Audio::Get().Pump(world.Time().UnscaledDeltaTime);
    }

private:
    World& world_;
};

} // namespace

Audio& Audio::Get() {
    static Audio audio;
    return audio;
}

Audio::Audio()
    : voices_(64)
    , mixer_(voices_)
    , device_(std::make_unique<NullAudioDevice>()) {
    device_->Open(voices_);
}

Audio::~Audio() {
    if (device_) device_->Close();
}

bool Audio::UseDevice(std::unique_ptr<AudioDevice> device) {
    voices_.StopAll();
    // The old device must stop rendering the voices before another one opens on them.
    if (device_) device_->Close();
    voices_.Poll();
    bool ok = device && device->Open(voices_);
    if (ok) {
        device_ = std::move(device);
        if (!Null())
            log::Info("sound plays on the ", device_->Name(), " device at ", device_->SampleRate(), " Hz");
    } else {
        if (device)
            log::Warn("the ", device->Name(), " sound device could not be opened; the game runs silent");
        // device_ must never stay null, because Pump and Record use it without a check.
        device_ = std::make_unique<NullAudioDevice>();
        device_->Open(voices_);
    }
    return ok;
}

void Audio::Pump(double realDelta) {
    if (realDelta > 0) clock_ += realDelta;
    device_->Pump(realDelta);
    voices_.Poll();
}

void Audio::Attach(World& world) { world.Service<AudioPump>(); }

void Audio::Reset() {
    voices_.StopAll();
    for (const char* n : {"music", "sounds", "master"})
        mixer_.ClearFloat(n);
    UseDevice(std::make_unique<NullAudioDevice>());
    voices_.Poll();
    clock_ = 0;
}

} // namespace engine
