/*
 * Turns sample arrays into levels, frequencies and durations, keeping no state between calls. Mono
 * folds a clip to one channel, the form Analyse, BandShare and AudibleLength expect, while
 * LargestStep and JoinStep read interleaved samples and take a channel number. Analyse and
 * BandShare get their frequency content from PowerSpectrum, which windows and zero-pads the input
 * before handing it to Fft.
 */
#include "engine/audio/Analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::analysis {

std::vector<float> Mono(const ClipData& clip) {
    const std::size_t n = clip.Frames();
    std::vector<float> out(n);
    const int ch = std::max(1, clip.channels);
    // Averaging lets opposite channels cancel: 0.5 and -0.5 give 0, while 0.8 and 0.2 give 0.5.
    for (std::size_t i = 0; i < n; ++i) {
        float s = 0;
        for (int c = 0; c < ch; ++c)
            s += clip.samples[i * ch + c];
        out[i] = s / ch;
    }
    return out;
}

float Peak(const std::vector<float>& x) {
    float p = 0;
    for (float v : x)
        p = std::max(p, std::fabs(v));
    return p;
}

float Rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    // Clipping the end lets callers pass the SIZE_MAX default to mean "to the end".
    to = std::min(to, x.size());
    if (from >= to) return 0;
    double s = 0;
    for (std::size_t i = from; i < to; ++i)
        s += double(x[i]) * x[i];
    return static_cast<float>(std::sqrt(s / double(to - from)));
}

void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order, which the in-place passes below need. j counts with
    // its carry running down from the top bit; for n = 8, index 1 trades with 4 and 3 with 6. The
    // i < j test swaps each pair once, not back again.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 points into one of len points, with w
    // turning by wl per step. The result is not scaled by n.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * std::numbers::pi / double(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

std::vector<double> PowerSpectrum(const float* x, std::size_t n, std::size_t minSize) {
    std::size_t size = 1;
    while (size < std::max(n, minSize))
        size <<= 1;
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < n; ++i) {
        // The window fades to zero at both ends, so the cut edges smear less power into other
        // bins. A single sample gets weight 1, as n - 1 would divide by zero.
        const double w =
            n > 1 ? 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n - 1)) : 1.0;
        a[i] = x[i] * w;
    }
    Fft(a);
    // Real input mirrors the upper half, so size / 2 + 1 bins suffice: 4096 points give 2049.
    // Callers recover the size as (bins - 1) * 2.
    std::vector<double> p(size / 2 + 1);
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k] = std::norm(a[k]);
    return p;
}

std::vector<Frame> Analyse(const std::vector<float>& x, int rate, double window, double hop) {
    std::vector<Frame> out;
    const std::size_t w = std::max<std::size_t>(16, static_cast<std::size_t>(window * rate));
    const std::size_t h = std::max<std::size_t>(1, static_cast<std::size_t>(hop * rate));
    // Only whole windows are measured: a shorter tail is dropped, and a signal shorter than one
    // window gives no frames.
    for (std::size_t at = 0; at + w <= x.size(); at += h) {
        Frame f;
        f.start = double(at) / rate;
        f.rms = Rms(x, at, at + w);
        for (std::size_t i = at; i < at + w; ++i)
            f.peak = std::max(f.peak, std::fabs(x[i]));
        const auto p = PowerSpectrum(x.data() + at, w, 4096);
        const double binHz = double(rate) / double((p.size() - 1) * 2);
        double total = 0, weighted = 0, best = 0;
        std::size_t bestK = 0;
        // Bin 0 is skipped so a constant offset counts neither as energy nor as the dominant
        // pitch.
        for (std::size_t k = 1; k < p.size(); ++k) {
            total += p[k];
            weighted += p[k] * k * binHz;
            if (p[k] > best) {
                best = p[k];
                bestK = k;
            }
        }
        f.centroid = total > 0 ? static_cast<float>(weighted / total) : 0;
        // Parabolic interpolation between bins refines the peak's frequency.
        double k = double(bestK);
        if (bestK > 0 && bestK + 1 < p.size()) {
            const double a = std::log(p[bestK - 1] + 1e-30), b = std::log(p[bestK] + 1e-30),
                         c = std::log(p[bestK + 1] + 1e-30);
            // With log powers 1, 3, 2 the curvature d is -3 and k moves by 1/6 towards the
            // stronger neighbour. The 1e-30 above keeps the logarithm finite for empty bins.
            const double d = a - 2 * b + c;
            if (d < 0) k += 0.5 * (a - c) / d;
        }
        f.dominant = static_cast<float>(k * binHz);
        out.push_back(f);
    }
    return out;
}

double BandShare(const std::vector<float>& x, int rate, double lo, double hi) {
    if (x.empty()) return 0;
    // Caps the transform at the first 1,048,576 samples, about 24 seconds at 44100 Hz.
    const std::size_t n = std::min<std::size_t>(x.size(), std::size_t(1) << 20);
    const auto p = PowerSpectrum(x.data(), n);
    const double binHz = double(rate) / double((p.size() - 1) * 2);
    double total = 0, band = 0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        total += p[k];
        const double f = k * binHz;
        // The upper edge is excluded, so adjoining bands never count a bin twice.
        if (f >= lo && f < hi) band += p[k];
    }
    return total > 0 ? band / total : 0;
}

double AudibleLength(const std::vector<float>& x, int rate, float belowDb) {
    const float peak = Peak(x);
    if (peak <= 0) return 0;
    const float floor = peak * std::pow(10.0f, belowDb / 20.0f);
    // Short windows so single zero crossings do not count as silence.
    const std::size_t w = std::max<std::size_t>(1, static_cast<std::size_t>(0.005 * rate));
    std::size_t last = 0;
    for (std::size_t at = 0; at < x.size(); at += w) {
        float p = 0;
        for (std::size_t i = at; i < std::min(x.size(), at + w); ++i)
            p = std::max(p, std::fabs(x[i]));
        // A later loud window moves the end again, so a quiet gap in the middle does not cut the
        // length short.
        if (p >= floor) last = std::min(x.size(), at + w);
    }
    return double(last) / rate;
}

float LargestStep(const std::vector<float>& x, std::size_t channels, std::size_t c) {
    float worst = 0;
    // Starts at the channel's second frame: for channel 1 of 2, x[3] is compared with x[1].
    for (std::size_t i = channels + c; i < x.size(); i += channels)
        worst = std::max(worst, std::fabs(x[i] - x[i - channels]));
    return worst;
}

float JoinStep(const std::vector<float>& x, std::size_t channels, std::size_t c) {
    if (x.size() < 2 * channels) return 0;
    return std::fabs(x[c] - x[x.size() - channels + c]);
}

} // namespace engine::analysis
