#pragma once
// The real-time mix: a fixed set of channels, each playing one clip with its own gain, pitch, loop and
// position, summed through the "music" and "sounds" groups and a master gain into interleaved stereo float
// frames.
//
// Threads: everything except Render() belongs to the main thread. Render() runs on the audio thread (or on
// the main thread for the null device). The main thread's requests reach the audio thread through a queue the
// audio thread only ever try-locks; the audio thread's news (positions, voices that ended) goes back through
// per-channel atomic words that Poll() reads. The audio thread never calls game code and never frees memory.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"

namespace engine {

enum class AudioGroup : std::uint8_t { Music = 0, Sounds = 1 };
inline constexpr int kAudioGroupCount = 2;
const char* AudioGroupName(AudioGroup group);

// 0 is no voice. Ids are not reused for a long time (16-bit tag per channel).
using VoiceId = std::uint32_t;

struct VoiceStart {
    std::shared_ptr<const ClipData> clip;
    AudioGroup group = AudioGroup::Sounds;
    float gain = 1;
    float pitch = 1; // playback rate; 0 holds the voice still
    bool loop = false;
    double startFrame = 0; // in clip frames
};

class VoiceMixer {
public:
    static constexpr int kMinChannels = 32;
    static constexpr int kBlockFrames = 256;
    static constexpr float kMaxPitch = 4.0f;

    explicit VoiceMixer(int channels = 64, int outputRate = 48000);
    ~VoiceMixer();
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    int Channels() const { return static_cast<int>(main_.size()); }
    int OutputRate() const { return outputRate_.load(std::memory_order_relaxed); }
    // The device's rate; set while no device renders.
    void SetOutputRate(int rate);

    // ---- main thread
    // Starts a voice. When every channel is busy the oldest one-shot sound is cut for it; a voice that would
    // replace only music or loops is refused (0).
    VoiceId Play(VoiceStart start);
    void Stop(VoiceId id);
    void StopAll();
    void SetGain(VoiceId id, float gain);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    void Seek(VoiceId id, double clipFrame);
    // As far as the main thread knows: started and not yet reported ended (or stopped).
    bool IsPlaying(VoiceId id) const;
    // Clip frame the voice has reached (the last the audio thread reported, or the seek still on its way).
    double Position(VoiceId id) const;
    int PlayingCount() const;

    void SetGroupGain(AudioGroup group, float gain);
    float GroupGain(AudioGroup group) const { return groupGain_[static_cast<int>(group)].load(); }
    void SetMasterGain(float gain) { masterGain_.store(Sanitize(gain, 0, 16)); }

    // Takes the audio thread's news: voices that ended are finished (FinishedEvent raised for each) and clip
    // data the audio thread no longer reads is let go. Call once a frame.
    void Poll();
    Event<VoiceId>& FinishedEvent() { return finished_; }

    // ---- audio thread
    // Mixes `frames` stereo frames into `out` (overwritten). `out` may be null: voices advance without
    // mixing.
    void Render(float* out, int frames);

private:
    enum class Cmd : std::uint8_t { Play, Stop, Gain, Pitch, Loop, Seek };
    struct Command {
        Cmd kind;
        AudioGroup group;
        bool flag;
        std::uint16_t slot;
        std::uint16_t tag;
        std::uint16_t epoch;
        float value;
        float pitch;
        double frame;
        const ClipData* clip;
        std::uint64_t seq;
    };
    struct MainVoice {
        std::shared_ptr<const ClipData> clip;
        std::uint64_t serial = 0; // start order, for choosing what to cut
        double seekFrame = 0;
        std::uint16_t tag = 0;
        std::uint16_t seekEpoch = 0;
        AudioGroup group = AudioGroup::Sounds;
        bool loop = false;
        bool active = false;
    };
    struct RtVoice {
        const ClipData* clip = nullptr;
        double pos = 0;
        float gain = 0, curGain = 0, pitch = 1;
        float fade = 1; // tails only: 1 -> 0
        std::uint64_t stopSeq = 0;
        std::uint16_t tag = 0;
        std::uint8_t group = 0;
        bool loop = false;
        bool active = false;
    };
    struct Retired {
        std::shared_ptr<const ClipData> clip;
        std::uint64_t seq;
    };
    static constexpr int kTails = 16;
    static constexpr int kTailFrames = 128; // ~3 ms fade on cut voices, so a stop does not click

    static float Sanitize(float v, float lo, float hi);
    static std::uint64_t PackReport(std::uint16_t tag, bool ended, double pos);
    int Slot(VoiceId id) const; // -1 when the id is not a live voice
    void Send(Command c);
    void Retire(MainVoice& v, std::uint64_t seq);
    std::uint16_t NextTag(int slot);

    // audio thread
    void TakeCommands();
    void Apply(const Command& c);
    void CutToTail(RtVoice& v, std::uint64_t seq);
    void MixVoice(RtVoice& v, float* mix, int frames, float g0, float g1, bool mixing);
    void PublishReleased();

    std::vector<MainVoice> main_;
    std::vector<std::uint16_t> nextTag_;
    std::vector<Retired> retired_;
    std::uint64_t serial_ = 0;
    std::uint64_t seq_ = 0;
    Event<VoiceId> finished_;

    std::mutex inboxMutex_;
    std::vector<Command> inbox_;

    // shared: written by the audio thread, read by the main thread
    std::unique_ptr<std::atomic<std::uint64_t>[]> report_; // per channel: tag | ended | position
    std::unique_ptr<std::atomic<std::uint16_t>[]> seekAck_;
    std::atomic<std::uint64_t> releasedThrough_{0};
    std::array<std::atomic<float>, kAudioGroupCount> groupGain_;
    std::atomic<float> masterGain_{1};
    std::atomic<int> outputRate_;

    // audio thread only
    std::vector<Command> work_;
    std::vector<RtVoice> rt_;
    std::array<RtVoice, kTails> tails_;
    std::uint64_t applied_ = 0;
    std::array<float, kAudioGroupCount> rtGroupGain_{};
    float rtMaster_ = 1;
    std::array<float, kBlockFrames * 2> block_{};
};

} // namespace engine
