/*
 * Keeps animation curves as sorted keys, gives their value at a time, and builds the clips that
 * hold them. A property name is split into kind, property and channel, and a list of keys with
 * several values becomes one curve per channel. Builder calls chain on even after a mistake: the
 * bad entry is dropped or corrected and a message is kept. Building can log those messages, sorts
 * the events by time and hands out a shared copy of the clip.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, Interp interp)
    : keys_(std::move(keys))
    , interp_(interp) {
    // Stable, so keys with the same time stay in the order given. Keys (0, 1), (1, 2), (1, 5), (2,
    // 5) jump at time 1: the search there lands on the later of the two and returns 5.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Only where every evaluation returns the key's exact bits: eased runs between equal keys round, -0 comes
    // back as +0 from a blend, and NaN or infinity turn into NaN.
    if (!keys_.empty()) {
        const float v = keys_.front().value;
        const bool same = std::all_of(keys_.begin(), keys_.end(), [v](const Keyframe& k) {
            return std::bit_cast<std::uint32_t>(k.value) == std::bit_cast<std::uint32_t>(v);
        });
        constant_ = same && (keys_.size() == 1 ||
                             (interp_ != Interp::Auto && std::isfinite(v) && !(v == 0 && std::signbit(v))));
    }
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (!(t > keys_.front().time)) return keys_.front().value; // also NaN
    if (t >= keys_.back().time) return keys_.back().value;
    // The early returns leave t strictly between the first and last key times, so the first key
    // after t is neither the front nor the end. One step back gives i with both keys i and i + 1
    // present.
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float v, const Keyframe& k) { return v < k.time; });
    return Between(static_cast<std::size_t>(it - keys_.begin()) - 1, t);
}

float AnimationCurve::Evaluate(float t, std::uint32_t& hint) const {
    // Set only for a curve that has keys, so front() exists although the empty test comes second.
    // The hint is left as it was.
    if (constant_) return keys_.front().value;
    if (keys_.empty()) return 0;
    if (!(t > keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // the segment the search would find: the last key at or before t, the next one after it
    const std::size_t n = keys_.size();
    std::size_t i = hint;
    auto holds = [&](std::size_t k) { return k + 1 < n && keys_[k].time <= t && t < keys_[k + 1].time; };
    // Any old hint will do, even one left by another curve, because holds checks the range and
    // both times. The hinted segment is tried first, then the one after it, then the binary
    // search.
    if (!holds(i) && !holds(++i)) {
        const auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                         [](float v, const Keyframe& k) { return v < k.time; });
        i = static_cast<std::size_t>(it - keys_.begin()) - 1;
    }
    hint = static_cast<std::uint32_t>(i);
    return Between(i, t);
}

float AnimationCurve::Between(std::size_t i, float t) const {
    const Keyframe& a = keys_[i];
    const Keyframe& b = keys_[i + 1];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float u = (t - a.time) / span;
    switch (interp_) {
    case Interp::Step:
        return a.value;
    case Interp::Linear:
        return a.value + (b.value - a.value) * u;
    case Interp::Smooth:
        // For u = 0.25 this moves 0.0625 * 2.5 = 0.15625 of the way instead of a quarter.
        return a.value + (b.value - a.value) * u * u * (3 - 2 * u);
    case Interp::Auto: {
        // Tangents from the neighbours, flattened at peaks and plateaus and limited so that a rising run of
        // keys never overshoots them.
        auto slope = [&](std::size_t k) {
            // An end key lacks one neighbour, so the curve is flat there; with just two keys the
            // result has the shape of Smooth.
            if (k == 0 || k + 1 >= keys_.size()) return 0.0f;
            const Keyframe& p = keys_[k - 1];
            const Keyframe& c = keys_[k];
            const Keyframe& n = keys_[k + 1];
            if ((c.value - p.value) * (n.value - c.value) <= 0) return 0.0f;
            const float dt = n.time - p.time;
            if (dt <= 0 || c.time <= p.time || n.time <= c.time) return 0.0f;
            const float m = (n.value - p.value) / dt;
            const float left = (c.value - p.value) / (c.time - p.time),
                        right = (n.value - c.value) / (n.time - c.time);
            // Values 0, 1, 10 at times 0, 1, 2 give m = 5, left = 1 and right = 9 at the middle
            // key, so the limit of 3 * 1 cuts its tangent to 3.
            const float limit = 3 * std::min(std::fabs(left), std::fabs(right));
            return std::clamp(m, -limit, limit);
        };
        // Slopes are per unit of time, but the cubic runs over u from 0 to 1, hence the factor
        // span.
        const float m0 = slope(i) * span, m1 = slope(i + 1) * span;
        const float u2 = u * u, u3 = u2 * u;
        return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value +
               (u3 - u2) * m1;
    }
    }
    return a.value;
}

// "Transform.localPosition.y" gives "Transform", "localPosition" and channel 1. On failure kind,
// channel and hasChannel may already be overwritten; property is written only on success.
bool ParsePropertyName(std::string_view text, std::string& kind, std::string& property, int& channel,
                       bool& hasChannel) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= text.size()) return false;
    kind = std::string(text.substr(0, dot));
    std::string_view rest = text.substr(dot + 1);
    hasChannel = false;
    channel = 0;
    const std::size_t dot2 = rest.find('.');
    if (dot2 != std::string_view::npos) {
        const std::string_view c = rest.substr(dot2 + 1);
        static constexpr std::string_view kNames[2] = {"xyzw", "rgba"};
        if (c.size() != 1) return false;
        int found = -1;
        for (std::string_view names : kNames)
            if (auto p = names.find(c[0]); p != std::string_view::npos) found = static_cast<int>(p);
        if (found < 0) return false;
        channel = found;
        hasChannel = true;
        rest = rest.substr(0, dot2);
    }
    // Reached by a name such as "A..x", whose channel is valid but whose middle part is empty.
    if (rest.empty()) return false;
    property = std::string(rest);
    return true;
}

ClipBuilder::ClipBuilder(std::string name, float length) {
    clip_.name = std::move(name);
    // Negated so that NaN is caught as well.
    if (!(length >= 0)) {
        errors_.push_back("clip \"" + clip_.name + "\" has a negative length");
        length = 0;
    }
    clip_.length = length;
}

ClipBuilder& ClipBuilder::Loop(bool loop) {
    clip_.loop = loop;
    return *this;
}

ClipBuilder& ClipBuilder::Curve(std::string path, std::string_view property, std::vector<Key> keys,
                                Interp interp) {
    CurveTarget target;
    target.path = std::move(path);
    bool hasChannel = false;
    if (!ParsePropertyName(property, target.kind, target.property, target.channel, hasChannel)) {
        errors_.push_back("clip \"" + clip_.name + "\": \"" + std::string(property) +
                          "\" is not Kind.property");
        return *this;
    }
    // No keys add no curve and are no error, but the name has been checked by then.
    if (keys.empty()) return *this;
    const int count = keys.front().count;
    for (const Key& k : keys) {
        if (k.count != count) {
            errors_.push_back("clip \"" + clip_.name + "\": keys of \"" + std::string(property) +
                              "\" mix different numbers of values");
            return *this;
        }
    }
    if (hasChannel && count != 1) {
        errors_.push_back("clip \"" + clip_.name + "\": \"" + std::string(property) + "\" is one channel");
        return *this;
    }
    // Vec3 keys give three curves, for channels 0, 1 and 2, all sharing the key times.
    for (int c = 0; c < count; ++c) {
        std::vector<Keyframe> frames;
        frames.reserve(keys.size());
        for (const Key& k : keys)
            frames.push_back({k.time, k.v[c]});
        ClipCurve curve;
        curve.target = target;
        curve.target.channel = hasChannel ? target.channel : c;
        curve.curve = AnimationCurve(std::move(frames), interp);
        clip_.curves.push_back(std::move(curve));
    }
    return *this;
}

ClipBuilder& ClipBuilder::Active(std::string path, std::vector<Key> keys) {
    // Step keeps the flag at exactly the key values, with no fractions between on and off.
    return Curve(std::move(path), "Actor.active", std::move(keys), Interp::Step);
}

ClipBuilder& ClipBuilder::Event(float time, std::string function, OpArg arg) {
    if (function.empty()) {
        errors_.push_back("clip \"" + clip_.name + "\" has an event without an operation name");
        return *this;
    }
    if (!(time >= 0) || time > clip_.length) {
        errors_.push_back("clip \"" + clip_.name + "\": event \"" + function + "\" lies outside the clip");
        // The event is kept but moved: in a clip of length 0.5 a time of 0.7 becomes 0.5, and a
        // negative time or NaN becomes 0.
        time = std::clamp(time >= 0 ? time : 0.0f, 0.0f, clip_.length);
    }
    clip_.events.push_back({time, std::move(function), std::move(arg)});
    return *this;
}

std::shared_ptr<const AnimationClip> ClipBuilder::Build(bool logErrors) {
    if (logErrors)
        for (const std::string& e : errors_)
            log::Error("Animation: ", e);
    // Events at the same time keep the order in which they were added.
    std::stable_sort(clip_.events.begin(), clip_.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Copies the clip, so later calls on the builder don't touch what was handed out. Recorded
    // errors don't prevent the build.
    return std::make_shared<const AnimationClip>(clip_);
}

} // namespace engine
