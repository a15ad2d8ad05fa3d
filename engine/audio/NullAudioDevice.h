#pragma once
// The device of headless runs and tests: no sound card. It advances the mix by the frame time it is pumped
// with (so voices end and loops wrap as they would), records every sound started, and can keep the mixed
// output for tests that measure levels.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(int sampleRate = 44100)
        : rate_(sampleRate) {}
    ~NullAudioDevice() override { Close(); }

    const char* Name() const override { return "null"; }
    bool Open(VoiceMixer& mixer) override;
    void Close() override { mixer_ = nullptr; }
    void Pump(double realDelta) override;
    int SampleRate() const override { return rate_; }
    void Played(const PlayRecord& record) override;

    // The most recent sounds started, oldest first (the oldest are dropped past kMaxRecords).
    const std::vector<PlayRecord>& Records() const { return records_; }
    // Sounds of a clip started since the device opened (not limited by kMaxRecords).
    std::size_t Count(std::string_view clip) const;
    void ClearRecords();

    // Keeps the mixed stereo output from now on (interleaved L, R).
    void StartCapture() { capturing_ = true; }
    void StopCapture() { capturing_ = false; }
    const std::vector<float>& Captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }

    static constexpr std::size_t kMaxRecords = 4096;

private:
    VoiceMixer* mixer_ = nullptr;
    int rate_;
    double pending_ = 0; // frames owed to the mix
    bool capturing_ = false;
    std::vector<float> captured_;
    std::vector<float> scratch_;
    std::vector<PlayRecord> records_;
    std::map<std::string, std::size_t, std::less<>> counts_;
};

} // namespace engine
