/*
 * Mixes clips into stereo blocks on the audio thread while the main thread starts, steers and
 * stops them. Play claims a slot in main_ and returns an id; the other calls look that id up, and
 * each request goes through Send as a numbered Command. Render applies the queue to rt_, then sums
 * the voices and the fading tails. News returns through atomics: report_ has tag, end flag and
 * position, seekAck_ the last seek handled, releasedThrough_ the command number up to which
 * retired clips may go. Poll must keep running, or ended voices hold their slots and retired clips
 * stay in memory.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A report word holds the tag in bits 48 to 63, the end flag in bit 47 and the position below. One
// atomic for all three keeps a reader from pairing one voice's tag with another's position.
constexpr std::uint64_t kEndedBit = std::uint64_t(1) << 47;
constexpr std::uint64_t kPosMask = kEndedBit - 1;
constexpr double kPosScale = 256.0; // report positions in 1/256 frame

// Slot 3 with tag 5 gives 0x00030005. Tags skip 0, so no voice gets the id 0.
inline VoiceId MakeId(int slot, std::uint16_t tag) {
    return (std::uint32_t(slot) << 16) | tag;
}

// Linear up to the knee, then a smooth bend that never passes full scale: many explosions at once get louder
// without the harsh edge of hard clipping.
inline float SoftClip(float x) {
    constexpr float knee = 0.9f;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    // tanh has slope 1 at zero, so the curve leaves the knee without a corner. An input of 1.0
    // gives 0.9 + 0.1 * tanh(1), about 0.976.
    const float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return x < 0 ? -y : y;
}

} // namespace

const char* AudioGroupName(AudioGroup group) {
    return group == AudioGroup::Music ? "music" : "sounds";
}

VoiceMixer::VoiceMixer(int channels, int outputRate)
    : outputRate_(outputRate > 0 ? outputRate : 48000) {
    channels = std::max(channels, kMinChannels);
    main_.resize(channels);
    nextTag_.assign(channels, 0);
    rt_.resize(channels);
    report_ = std::make_unique<std::atomic<std::uint64_t>[]>(channels);
    seekAck_ = std::make_unique<std::atomic<std::uint16_t>[]>(channels);
    for (int i = 0; i < channels; ++i) {
        // This word carries tag 0, which NextTag does not hand out, so it matches no voice.
        report_[i].store(kEndedBit);
        seekAck_[i].store(0);
    }
    for (auto& g : groupGain_)
        g.store(1.0f);
    rtGroupGain_.fill(1.0f);
    inbox_.reserve(256);
    work_.reserve(256);
}

VoiceMixer::~VoiceMixer() = default;

void VoiceMixer::SetOutputRate(int rate) {
    // MixVoice divides by the rate, so zero or less is ignored and the old rate stays.
    if (rate > 0) outputRate_.store(rate);
}

float VoiceMixer::Sanitize(float v, float lo, float hi) {
    // std::clamp would hand a NaN back, since comparisons with it are false. The lower bound turns
    // a NaN gain into silence.
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

std::uint64_t VoiceMixer::PackReport(std::uint16_t tag, bool ended, double pos) {
    // Position 100.5 is stored as 25728, which Position() divides by 256 again. Negative and NaN
    // positions become 0.
    std::uint64_t p = pos > 0 ? static_cast<std::uint64_t>(pos * kPosScale) : 0;
    return (std::uint64_t(tag) << 48) | (ended ? kEndedBit : 0) | (p & kPosMask);
}

int VoiceMixer::Slot(VoiceId id) const {
    const int slot = static_cast<int>(id >> 16);
    const std::uint16_t tag = static_cast<std::uint16_t>(id & 0xFFFF);
    // The tag check below makes an id left over from an earlier voice fail once its slot has been
    // given to another.
    if (tag == 0 || slot >= static_cast<int>(main_.size())) return -1;
    const MainVoice& v = main_[slot];
    return v.active && v.tag == tag ? slot : -1;
}

std::uint16_t VoiceMixer::NextTag(int slot) {
    std::uint16_t& t = nextTag_[slot];
    if (++t == 0) t = 1;
    return t;
}

void VoiceMixer::Send(Command c) {
    c.seq = ++seq_;
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back(c);
}

// The audio thread holds only a raw pointer, so the reference moves to retired_ until Poll sees
// releasedThrough_ reach `seq`.
void VoiceMixer::Retire(MainVoice& v, std::uint64_t seq) {
    if (v.clip) retired_.push_back({std::move(v.clip), seq});
    v.clip.reset();
    v.active = false;
}

VoiceId VoiceMixer::Play(VoiceStart s) {
    if (!s.clip || s.clip->Frames() == 0 || s.clip->channels < 1 || s.clip->channels > 2) return 0;
    int slot = -1;
    for (int i = 0; i < Channels(); ++i) {
        if (!main_[i].active) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        // All channels busy: cut the oldest one-shot sound.
        std::uint64_t oldest = UINT64_MAX;
        for (int i = 0; i < Channels(); ++i) {
            const MainVoice& v = main_[i];
            if (v.group == AudioGroup::Sounds && !v.loop && v.serial < oldest) {
                oldest = v.serial;
                slot = i;
            }
        }
        if (slot < 0) return 0;
        // This Stop is queued ahead of the Play below, so the audio thread moves the old voice to
        // a tail before the slot is reused.
        Stop(MakeId(slot, main_[slot].tag));
    }
    MainVoice& v = main_[slot];
    v.tag = NextTag(slot);
    v.clip = s.clip;
    v.serial = ++serial_;
    v.group = s.group;
    v.loop = s.loop;
    v.active = true;
    const double frames = double(s.clip->Frames());
    double start = std::isfinite(s.startFrame) ? std::clamp(s.startFrame, 0.0, frames) : 0.0;
    // A loop told to start at its end begins at 0; a one-shot stays at the end and finishes in the
    // first block rendered.
    if (s.loop && start >= frames) start = 0;
    v.seekFrame = start;
    // A fresh voice has no seek of its own in flight.
    v.seekEpoch = seekAck_[slot].load(std::memory_order_acquire);
    Command c{};
    c.kind = Cmd::Play;
    c.slot = static_cast<std::uint16_t>(slot);
    c.tag = v.tag;
    c.group = s.group;
    c.flag = s.loop;
    c.value = Sanitize(s.gain, 0, 16);
    c.frame = start;
    c.pitch = Sanitize(s.pitch, 0, kMaxPitch);
    c.clip = s.clip.get();
    Send(c);
    return MakeId(slot, v.tag);
}

// The slot is free at once. Poll skips inactive slots, so a stopped voice raises no finished
// event.
void VoiceMixer::Stop(VoiceId id) {
    const int slot = Slot(id);
    if (slot < 0) return;
    Command c{};
    c.kind = Cmd::Stop;
    c.slot = static_cast<std::uint16_t>(slot);
    c.tag = main_[slot].tag;
    Send(c);
    // Send has just advanced seq_ to this Stop's number, which is the one the clip has to wait
    // for.
    Retire(main_[slot], seq_);
}

void VoiceMixer::StopAll() {
    for (int i = 0; i < Channels(); ++i)
        if (main_[i].active) Stop(MakeId(i, main_[i].tag));
}

void VoiceMixer::SetGain(VoiceId id, float gain) {
    const int slot = Slot(id);
    if (slot < 0) return;
    Command c{};
    c.kind = Cmd::Gain;
    c.slot = static_cast<std::uint16_t>(slot);
    c.tag = main_[slot].tag;
    c.value = Sanitize(gain, 0, 16);
    Send(c);
}

void VoiceMixer::SetPitch(VoiceId id, float pitch) {
    const int slot = Slot(id);
    if (slot < 0) return;
    Command c{};
    c.kind = Cmd::Pitch;
    c.slot = static_cast<std::uint16_t>(slot);
    c.tag = main_[slot].tag;
    c.value = Sanitize(pitch, 0, kMaxPitch);
    Send(c);
}

void VoiceMixer::SetLoop(VoiceId id, bool loop) {
    const int slot = Slot(id);
    if (slot < 0) return;
    main_[slot].loop = loop;
    Command c{};
    c.kind = Cmd::Loop;
    c.slot = static_cast<std::uint16_t>(slot);
    c.tag = main_[slot].tag;
    c.flag = loop;
    Send(c);
}

void VoiceMixer::Seek(VoiceId id, double clipFrame) {
    const int slot = Slot(id);
    if (slot < 0) return;
    MainVoice& v = main_[slot];
    const double frames = double(v.clip->Frames());
    double f = std::isfinite(clipFrame) ? std::clamp(clipFrame, 0.0, frames) : 0.0;
    if (v.loop && f >= frames) f = 0;
    v.seekFrame = f;
    // Position returns seekFrame until seekAck_ equals this number: after an acknowledged 7, a
    // seek sends 8. The extra step keeps a 16-bit wrap from landing on the acknowledged number,
    // which would make a pending seek look done.
    if (++v.seekEpoch == seekAck_[slot].load(std::memory_order_acquire)) ++v.seekEpoch;
    Command c{};
    c.kind = Cmd::Seek;
    c.slot = static_cast<std::uint16_t>(slot);
    c.tag = v.tag;
    c.epoch = v.seekEpoch;
    c.frame = f;
    Send(c);
}

bool VoiceMixer::IsPlaying(VoiceId id) const {
    const int slot = Slot(id);
    if (slot < 0) return false;
    const std::uint64_t r = report_[slot].load(std::memory_order_acquire);
    // A report with another tag means this voice's Play has not been applied yet, which counts as
    // playing.
    return !(std::uint16_t(r >> 48) == main_[slot].tag && (r & kEndedBit));
}

double VoiceMixer::Position(VoiceId id) const {
    const int slot = Slot(id);
    if (slot < 0) return 0;
    const MainVoice& v = main_[slot];
    // Read before the report, because Apply stores them the other way round: whoever sees the new
    // acknowledgement also sees a position from after the seek.
    if (seekAck_[slot].load(std::memory_order_acquire) != v.seekEpoch) return v.seekFrame;
    const std::uint64_t r = report_[slot].load(std::memory_order_acquire);
    if (std::uint16_t(r >> 48) != v.tag) return v.seekFrame; // not started yet
    return double(r & kPosMask) / kPosScale;
}

int VoiceMixer::PlayingCount() const {
    int n = 0;
    for (int i = 0; i < Channels(); ++i)
        if (main_[i].active && IsPlaying(MakeId(i, main_[i].tag))) ++n;
    return n;
}

void VoiceMixer::SetGroupGain(AudioGroup group, float gain) {
    // Goes past the command queue; Render loads it at the next block and ramps to it.
    groupGain_[static_cast<int>(group)].store(Sanitize(gain, 0, 16));
}

void VoiceMixer::Poll() {
    for (int i = 0; i < Channels(); ++i) {
        MainVoice& v = main_[i];
        if (!v.active) continue;
        const std::uint64_t r = report_[i].load(std::memory_order_acquire);
        if (std::uint16_t(r >> 48) == v.tag && (r & kEndedBit)) {
            const VoiceId id = MakeId(i, v.tag);
            // It ended on the audio thread, which reads its clip no more.
            v.clip.reset();
            v.active = false;
            // Raised after the slot is freed, so a handler may call Play and get this same slot.
            finished_(id);
        }
    }
    const std::uint64_t released = releasedThrough_.load(std::memory_order_acquire);
    std::erase_if(retired_, [&](const Retired& r) { return r.seq <= released; });
}

// ---------------------------------------------------------------- audio thread

void VoiceMixer::TakeCommands() {
    {
        std::unique_lock lock(inboxMutex_, std::try_to_lock);
        // Busy main thread: take its requests on the next block rather than wait.
        if (!lock.owns_lock() || inbox_.empty()) return;
        // work_ is empty here, so the main thread gets back an empty buffer with its capacity
        // intact, and the audio thread allocates nothing.
        work_.swap(inbox_);
    }
    for (const Command& c : work_) {
        Apply(c);
        applied_ = c.seq;
    }
    work_.clear();
}

// Moves a voice to a free tail so that it can fade out while its slot takes another. With all
// tails busy it is cut without a fade. `seq` holds back the clip's release until the tail is done.
void VoiceMixer::CutToTail(RtVoice& v, std::uint64_t seq) {
    if (!v.active) return;
    RtVoice* tail = nullptr;
    for (auto& t : tails_)
        if (!t.active) {
            tail = &t;
            break;
        }
    if (tail) {
        *tail = v;
        tail->fade = 1;
        tail->stopSeq = seq;
    }
    v.active = false;
    v.clip = nullptr;
}

void VoiceMixer::Apply(const Command& c) {
    RtVoice& v = rt_[c.slot];
    // A voice can reach its end here while a request for it is still queued; such a late request
    // must not act on the slot.
    const bool mine = v.active && v.tag == c.tag;
    switch (c.kind) {
    case Cmd::Play:
        CutToTail(v, c.seq);
        v.clip = c.clip;
        v.pos = c.frame;
        // Setting both gains starts the voice at full level. Cmd::Gain moves only the target, and
        // the next block ramps curGain to it.
        v.gain = v.curGain = c.value;
        v.pitch = c.pitch;
        v.tag = c.tag;
        v.group = static_cast<std::uint8_t>(c.group);
        v.loop = c.flag;
        v.active = true;
        report_[c.slot].store(PackReport(v.tag, false, v.pos), std::memory_order_release);
        break;
    case Cmd::Stop:
        if (mine) {
            CutToTail(v, c.seq);
            report_[c.slot].store(PackReport(c.tag, true, 0), std::memory_order_release);
        }
        break;
    case Cmd::Gain:
        if (mine) v.gain = c.value;
        break;
    case Cmd::Pitch:
        if (mine) v.pitch = c.value;
        break;
    case Cmd::Loop:
        if (mine) v.loop = c.flag;
        break;
    case Cmd::Seek:
        if (mine) {
            v.pos = c.frame;
            report_[c.slot].store(PackReport(v.tag, false, v.pos), std::memory_order_release);
        }
        // Acknowledged even when the voice has ended, or Position would go on returning the seek
        // target.
        seekAck_[c.slot].store(c.epoch, std::memory_order_release);
        break;
    }
}

void VoiceMixer::MixVoice(RtVoice& v, float* mix, int frames, float g0, float g1, bool mixing) {
    const ClipData& clip = *v.clip;
    const float* s = clip.samples.data();
    const std::int64_t n = static_cast<std::int64_t>(clip.Frames());
    const double len = double(n);
    const int ch = clip.channels;
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz device advances
    // 0.91875.
    const double step = double(v.pitch) * clip.sampleRate / OutputRate();
    const bool loop = v.loop;
    double pos = v.pos;
    // Without an output the position jumps the whole block at once, so voices still loop, end and
    // report as they would when heard.
    if (!mixing || clip.samples.empty()) {
        pos += step * frames;
        if (pos >= len) {
            if (loop)
                pos = std::fmod(pos, len);
            else
                v.active = false;
        }
        v.pos = pos;
        return;
    }
    // Sample k of channel c, silent outside the clip unless it loops.
    auto at = [&](std::int64_t k, int c) -> float {
        if (k < 0 || k >= n) {
            if (!loop) return 0.0f;
            k %= n;
            // The remainder of a negative number is negative in C++: with n = 10, k = -1 stays -1
            // and becomes 9, the last frame.
            if (k < 0) k += n;
        }
        return s[k * ch + c];
    };
    // 4-point Hermite: clean enough for pitch changes, cheap enough for every channel.
    auto hermite = [](float xm1, float x0, float x1, float x2, float t) {
        // The curve gives x0 at t = 0 and x1 at t = 1, so a whole-number position returns the
        // clip's sample unchanged.
        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
        return ((c3 * t + c2) * t + c1) * t + x0;
    };
    const float dg = frames > 0 ? (g1 - g0) / frames : 0;
    float g = g0;
    for (int i = 0; i < frames; ++i) {
        if (pos >= len) {
            if (!loop) {
                v.active = false;
                break;
            }
            // fmod rather than one subtraction, since a step can be longer than a short clip: 25
            // in a clip of 10 becomes 5.
            pos = std::fmod(pos, len);
        }
        const std::int64_t k = static_cast<std::int64_t>(pos);
        const float t = static_cast<float>(pos - double(k));
        // The four points run from k - 1 to k + 2. With n = 10, k from 1 to 7 reads the samples
        // directly; 0, 8 and 9 go through `at`.
        const bool inside = k >= 1 && k + 2 < n;
        if (ch == 1) {
            const float y = inside ? hermite(s[k - 1], s[k], s[k + 1], s[k + 2], t)
                                   : hermite(at(k - 1, 0), at(k, 0), at(k + 1, 0), at(k + 2, 0), t);
            mix[i * 2] += y * g;
            mix[i * 2 + 1] += y * g;
        } else {
            for (int c = 0; c < 2; ++c) {
                const float y = inside ? hermite(s[(k - 1) * 2 + c], s[k * 2 + c], s[(k + 1) * 2 + c],
                                                 s[(k + 2) * 2 + c], t)
                                       : hermite(at(k - 1, c), at(k, c), at(k + 1, c), at(k + 2, c), t);
                mix[i * 2 + c] += y * g;
            }
        }
        g += dg;
        pos += step;
    }
    // Checked again after the last step, so that an end reached there is reported with this block
    // and not the next.
    if (v.active && pos >= len) {
        if (loop)
            pos = std::fmod(pos, len);
        else
            v.active = false;
    }
    v.pos = pos;
}

void VoiceMixer::PublishReleased() {
    std::uint64_t through = applied_;
    for (const auto& t : tails_)
        if (t.active && t.stopSeq - 1 < through) through = t.stopSeq - 1;
    releasedThrough_.store(through, std::memory_order_release);
}

void VoiceMixer::Render(float* out, int frames) {
    TakeCommands();
    const bool mixing = out != nullptr;
    int done = 0;
    while (done < frames) {
        // block_ holds kBlockFrames stereo frames, so a request for 600 is mixed as 256, 256 and
        // 88.
        const int n = std::min(frames - done, kBlockFrames);
        float* mix = block_.data();
        if (mixing) std::memset(mix, 0, sizeof(float) * 2 * n);

        std::array<float, kAudioGroupCount> g0 = rtGroupGain_, g1;
        const float m0 = rtMaster_, m1 = masterGain_.load(std::memory_order_relaxed);
        for (int k = 0; k < kAudioGroupCount; ++k)
            g1[k] = groupGain_[k].load(std::memory_order_relaxed);

        for (std::size_t slot = 0; slot < rt_.size(); ++slot) {
            RtVoice& v = rt_[slot];
            if (!v.active) continue;
            // The block ramps from the gains the last one ended on to the current ones, so that a
            // change does not click.
            const float a = v.curGain * g0[v.group] * m0;
            const float b = v.gain * g1[v.group] * m1;
            MixVoice(v, mix, n, a, b, mixing);
            v.curGain = v.gain;
            // Stored after the mixing, because an end flag lets Poll drop the clip.
            report_[slot].store(PackReport(v.tag, !v.active, v.pos), std::memory_order_release);
            if (!v.active) v.clip = nullptr;
        }
        for (auto& t : tails_) {
            if (!t.active) continue;
            // A fade lasts 128 frames. In a 100-frame block, fade drops from 1 to 0.21875, which
            // leaves 28 frames for the next block.
            const int len = std::min(n, static_cast<int>(t.fade * kTailFrames));
            const float base = t.curGain * g1[t.group] * m1;
            // A block shorter than the fade ends part way down; the next one carries on from there.
            const float fadeEnd = std::max(0.0f, t.fade - float(len) / kTailFrames);
            MixVoice(t, mix, len, base * t.fade, base * fadeEnd, mixing);
            t.fade = fadeEnd;
            if (t.fade <= 0.0f || len <= 0) t.active = false;
            if (!t.active) t.clip = nullptr;
        }
        rtGroupGain_ = g1;
        rtMaster_ = m1;

        if (mixing) {
            float* dst = out + std::size_t(done) * 2;
            for (int i = 0; i < n * 2; ++i)
                dst[i] = SoftClip(mix[i]);
        }
        done += n;
    }
    // Comes last, when the tails that finished in this call no longer hold back their clips.
    PublishReleased();
}

} // namespace engine
