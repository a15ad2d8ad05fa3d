#pragma once
// Measurements of rendered sound: levels, spectra, pitch over time. The sound tool prints them and tests
// check the synthesized clips with them, since nobody listens to a test run.
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::analysis {

struct Frame {
    double start = 0; // seconds
    float rms = 0;
    float peak = 0;
    float centroid = 0; // Hz: the spectrum's centre of mass ("brightness")
    float dominant = 0; // Hz: the strongest spectral peak
};

// The clip as one channel (stereo averaged).
std::vector<float> Mono(const ClipData& clip);
float Peak(const std::vector<float>& x);
float Rms(const std::vector<float>& x, std::size_t from = 0, std::size_t to = SIZE_MAX);
inline float ToDb(float level) {
    return level > 0 ? 20.0f * std::log10(level) : -200.0f;
}

// In-place radix-2 FFT; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& a);
// Power per bin of a Hann-windowed piece (zero-padded to a power of two, at least `minSize`).
std::vector<double> PowerSpectrum(const float* x, std::size_t n, std::size_t minSize = 1024);

// Level and spectrum measured every `hop` seconds over windows of `window` seconds.
std::vector<Frame> Analyse(const std::vector<float>& mono, int rate, double window = 0.02, double hop = 0.02);
// Share of the whole signal's energy between lo and hi Hz.
double BandShare(const std::vector<float>& mono, int rate, double lo, double hi);
// Seconds until the level stays below `belowDb` relative to the peak.
double AudibleLength(const std::vector<float>& mono, int rate, float belowDb = -50.0f);
// Largest step between neighbouring samples, and the step across the loop's join (last -> first).
float LargestStep(const std::vector<float>& x, std::size_t channels, std::size_t channel);
float JoinStep(const std::vector<float>& x, std::size_t channels, std::size_t channel);

} // namespace engine::analysis
