#pragma once
// A component that plays clips from its actor: one main voice (Play/Stop, loop, seek, is-playing) and any
// number of overlapping one-shots. Routed to the "music" or "sounds" group of the master mixer. Turning the
// component or its actor off, or destroying it, silences everything it started.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    // Copies carry the settings, not what is playing.
    AudioSource(const AudioSource& o);
    AudioSource& operator=(const AudioSource& o);

    AudioClip* Clip() const { return clip_.Get(); }
    // Changing the clip stops the main voice, as a new clip starts from its beginning.
    void SetClip(AudioClip* clip);

    float Volume() const { return volume_; }
    void SetVolume(float volume); // 0..1; applies to what is playing
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch); // playback rate 0..4; applies to what is playing
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    AudioGroup Group() const { return group_; }
    void SetGroup(AudioGroup group) { group_ = group; } // for the next voices started
    // Starts the clip whenever the component becomes active.
    bool playOnEnable = false;

    // Plays the clip from the time set with SetTime (or the start); a voice already playing restarts.
    void Play();
    void Stop();
    // Plays `clip` once on top of whatever plays, at Volume() * volumeScale.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // The main voice plays (one-shots are not counted).
    bool IsPlaying() const;
    // Seconds into the clip of the main voice; while stopped, where the next Play starts.
    float Time() const;
    void SetTime(float seconds);

    int OneShotsPlaying() const;

protected:
    void Created() override;
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

private:
    struct OneShot {
        VoiceId id;
        float scale;
    };
    // The first few sit inline: a pooled shot that plays its sound once never touches the heap.
    class OneShotList {
    public:
        template <class F> void ForEach(F&& f) const {
            for (std::size_t i = 0; i < count_; ++i) f(inline_[i]);
            for (const OneShot& s : more_) f(s);
        }
        void Add(const OneShot& s) {
            if (count_ < kInline) inline_[count_++] = s;
            else more_.push_back(s);
        }
        template <class P> void RemoveIf(P&& gone) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < count_; ++i)
                if (!gone(inline_[i])) inline_[kept++] = inline_[i];
            count_ = kept;
            std::erase_if(more_, gone);
        }
        void Clear() {
            count_ = 0;
            more_.clear();
        }
        std::size_t Size() const { return count_ + more_.size(); }

    private:
        static constexpr std::size_t kInline = 4;
        OneShot inline_[kInline]{};
        std::size_t count_ = 0;
        std::vector<OneShot> more_;
    };
    void StopEverything();
    void Prune() const;
    void Note(const AudioClip& clip, float volume, bool loop, bool oneShot) const;

    Ref<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    AudioGroup group_ = AudioGroup::Sounds;

    VoiceId voice_ = 0;
    double startSeconds_ = 0;
    mutable OneShotList oneShots_;
    mutable bool warnedInactive_ = false;
};

} // namespace engine
