/*
 * Plays sounds for an actor through the shared voice mixer, holding only voice ids. One main voice
 * belongs to Play, Stop and the time methods, while each PlayOneShot adds a voice of its own to a
 * list. Volume and pitch changes reach both kinds, and Prune first drops the one-shots that have
 * ended. Disabling or destroying the source silences everything it started.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
VoiceMixer& Voices() {
    return Audio::Get().Voices();
}
} // namespace

// Copies the settings but not the voice ids, so the copy cannot stop or alter sounds the original
// is playing.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o)
    , playOnEnable(o.playOnEnable)
    , clip_(o.clip_)
    , volume_(o.volume_)
    , pitch_(o.pitch_)
    , loop_(o.loop_)
    , group_(o.group_)
    , startSeconds_(o.startSeconds_) {}

AudioSource& AudioSource::operator=(const AudioSource& o) {
    StopEverything(); // normally silent already: a pooled copy was turned off
    Component::operator=(o);
    playOnEnable = o.playOnEnable;
    clip_ = o.clip_;
    volume_ = o.volume_;
    pitch_ = o.pitch_;
    loop_ = o.loop_;
    group_ = o.group_;
    startSeconds_ = o.startSeconds_;
    warnedInactive_ = false;
    return *this;
}

void AudioSource::SetClip(AudioClip* clip) {
    // Setting the same clip again returns early, leaving playback and the pending start time
    // alone.
    if (clip == clip_.Get()) return;
    Voices().Stop(voice_);
    voice_ = 0;
    clip_ = clip;
    startSeconds_ = 0;
}

void AudioSource::SetVolume(float volume) {
    // NaN keeps the old volume; other values are clamped, so 1.7 becomes 1.
    volume_ = std::isnan(volume) ? volume_ : std::clamp(volume, 0.0f, 1.0f);
    Voices().SetGain(voice_, volume_);
    Prune();
    // Each one-shot remembers its own scale, so at volume 0.5 a scale of 0.8 gives a gain of 0.4.
    oneShots_.ForEach([&](const OneShot& s) { Voices().SetGain(s.id, volume_ * s.scale); });
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::isnan(pitch) ? pitch_ : std::clamp(pitch, 0.0f, VoiceMixer::kMaxPitch);
    Voices().SetPitch(voice_, pitch_);
    Prune();
    oneShots_.ForEach([&](const OneShot& s) { Voices().SetPitch(s.id, pitch_); });
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    Voices().SetLoop(voice_, loop);
}

// Reports the start to the device with the current audio clock. Callers pass the final volume,
// with any one-shot scale already multiplied in.
void AudioSource::Note(const AudioClip& clip, float volume, bool loop, bool oneShot) const {
    PlayRecord r;
    r.clip = clip.Name();
    r.source = GetActor().Name();
    r.group = group_;
    r.volume = volume;
    r.pitch = pitch_;
    r.loop = loop;
    r.oneShot = oneShot;
    r.time = Audio::Get().Clock();
    Audio::Get().Record(r);
}

void AudioSource::Play() {
    AudioClip* clip = clip_.Get();
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        if (!warnedInactive_)
            log::Warn("audio source on '", GetActor().Name(), "' is not active; Play ignored");
        // PlayOneShot shares this flag, so repeated attempts on an inactive source do not flood
        // the log.
        warnedInactive_ = true;
        return;
    }
    // Play restarts: the previous main voice is stopped first, so the two do not overlap.
    Voices().Stop(voice_);
    VoiceStart s;
    s.clip = clip->Data();
    s.group = group_;
    s.gain = volume_;
    s.pitch = pitch_;
    s.loop = loop_;
    // Converts seconds to frames of the clip's own rate: 1.5 s at 44100 Hz is frame 66150.
    s.startFrame = startSeconds_ * clip->SampleRate();
    // The start time serves one Play; the next begins at zero unless SetTime is called again.
    startSeconds_ = 0;
    voice_ = Voices().Play(std::move(s));
    Note(*clip, volume_, loop_, false);
}

// Ends only the main voice; one-shots play on.
void AudioSource::Stop() {
    Voices().Stop(voice_);
    voice_ = 0;
    startSeconds_ = 0;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        if (!warnedInactive_)
            log::Warn("audio source on '", GetActor().Name(), "' is not active; sound ignored");
        warnedInactive_ = true;
        return;
    }
    // A scale above 1 is allowed and a negative one becomes 0. NaN counts as 1.
    const float scale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
    Prune();
    VoiceStart s;
    s.clip = clip->Data();
    s.group = group_;
    s.gain = volume_ * scale;
    s.pitch = pitch_;
    // An id of 0 means no voice was started, so there is nothing to track, though the request is
    // still recorded.
    if (VoiceId id = Voices().Play(std::move(s))) oneShots_.Add({id, scale});
    Note(*clip, volume_ * scale, false, true);
}

bool AudioSource::IsPlaying() const {
    return Voices().IsPlaying(voice_);
}

float AudioSource::Time() const {
    const AudioClip* clip = clip_.Get();
    if (!clip || clip->SampleRate() <= 0) return 0;
    // While silent this gives the position stored by SetTime, where the next Play will start.
    if (!Voices().IsPlaying(voice_)) return static_cast<float>(startSeconds_);
    return static_cast<float>(Voices().Position(voice_) / clip->SampleRate());
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* clip = clip_.Get();
    if (!clip || std::isnan(seconds)) return;
    // Clamped to the clip's length. A playing voice seeks at once; otherwise the time waits for
    // Play.
    const double t = std::clamp(double(seconds), 0.0, clip->Length());
    if (Voices().IsPlaying(voice_))
        Voices().Seek(voice_, t * clip->SampleRate());
    else
        startSeconds_ = t;
}

int AudioSource::OneShotsPlaying() const {
    Prune();
    return static_cast<int>(oneShots_.Size());
}

void AudioSource::Prune() const {
    // Finished voices are noticed only here, so the list must be pruned before it is counted or
    // updated.
    oneShots_.RemoveIf([](const OneShot& s) { return !Voices().IsPlaying(s.id); });
}

void AudioSource::StopEverything() {
    Voices().Stop(voice_);
    voice_ = 0;
    oneShots_.ForEach([](const OneShot& s) { Voices().Stop(s.id); });
    oneShots_.Clear();
}

// The static initializer registers the named operations once per process, when the first source is
// created. Attaching is repeated for each source, so whichever world it lives in gets a pump.
void AudioSource::Created() {
    // By name for buttons, animation events and delayed calls: "Play", "Stop", "PlayOneShot" (a clip).
    static const bool registered = [] {
        Ops::Register<AudioSource>("Play", &AudioSource::Play);
        Ops::Register<AudioSource>("Stop", &AudioSource::Stop);
        Ops::RegisterFn<AudioSource>("PlayOneShot", OpArgKind::Object, [](AudioSource& s, const OpArg& a) {
            s.PlayOneShot(dynamic_cast<AudioClip*>(Ops::AsObject(a)));
        });
        return true;
    }();
    (void)registered;
    Audio::Get().Attach(GetWorld());
}

void AudioSource::Enabled() {
    if (playOnEnable) Play();
}

// Unlike Stop, this also cuts off one-shots, so an inactive source leaves nothing sounding.
void AudioSource::Disabled() {
    StopEverything();
}

void AudioSource::Destroyed() {
    StopEverything();
}

} // namespace engine
