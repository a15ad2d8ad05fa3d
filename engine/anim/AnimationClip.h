#pragma once
// Clips: curves that drive named properties of an actor and its descendants, and events at key times that
// call named operations. Clips are content, shared between animators, never changed after they are built.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ops.h"

namespace engine {

enum class Interp : std::uint8_t {
    Linear,
    Step,   // holds each key's value until the next key
    Smooth, // eases in and out of every key (flat at the keys)
    Auto,   // passes smoothly through the keys (tangents from the neighbours)
};

struct Keyframe {
    float time = 0;
    float value = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::vector<Keyframe> keys, Interp interp = Interp::Linear);
    float Evaluate(float t) const;
    // The same value, starting the key search at `hint` (the key segment of the last call, updated): time
    // mostly moves forward a little, so the search is rarely needed.
    float Evaluate(float t, std::uint32_t& hint) const;
    // Every time gives the same value (one key, or equal keys that interpolate exactly to themselves).
    bool IsConstant() const { return constant_; }
    const std::vector<Keyframe>& Keys() const { return keys_; }
    Interp Interpolation() const { return interp_; }

private:
    float Between(std::size_t i, float t) const; // keys i and i + 1 around t

    std::vector<Keyframe> keys_; // sorted by time
    Interp interp_ = Interp::Linear;
    bool constant_ = false;
};

// What a curve drives: `path` from the animator's actor ("" itself, "Body/Wing" a descendant by names), the
// property "Kind.name" ("Transform.localPosition", "Actor.active", "CanvasGroup.alpha") and one channel of
// it.
struct CurveTarget {
    std::string path;
    std::string kind;
    std::string property;
    int channel = 0;
    bool operator==(const CurveTarget&) const = default;
};

struct ClipCurve {
    CurveTarget target;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0;
    std::string function;
    OpArg arg; // none, int, float or string
};

class AnimationClip {
public:
    std::string name;
    float length = 1; // seconds
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<AnimationEvent> events; // sorted by time
};

// Parses "Kind.property" or "Kind.property.c" with c one of x y z w / r g b a; false when malformed.
bool ParsePropertyName(std::string_view text, std::string& kind, std::string& property, int& channel,
                       bool& hasChannel);

// Short, readable clip authoring:
//   auto clip = ClipBuilder("Fadeout", 0.5f)
//       .Curve("Panel", "CanvasGroup.alpha", {{0, 0}, {0.5f, 1}}, Interp::Smooth)
//       .Curve("", "Transform.localPosition", {{0, Vec3{0, 0, 0}}, {0.5f, Vec3{0, 2, 0}}})
//       .Active("Flash", {{0, 1}, {0.1f, 0}})
//       .Event(0.5f, "GoToScene")
//       .Build();
class ClipBuilder {
public:
    struct Key {
        float time;
        float v[4];
        int count;
        Key(float t, float a)
            : time(t)
            , v{a, 0, 0, 0}
            , count(1) {}
        Key(float t, Vec2 a)
            : time(t)
            , v{a.x, a.y, 0, 0}
            , count(2) {}
        Key(float t, Vec3 a)
            : time(t)
            , v{a.x, a.y, a.z, 0}
            , count(3) {}
        Key(float t, float r, float g, float b, float a)
            : time(t)
            , v{r, g, b, a}
            , count(4) {}
    };

    ClipBuilder(std::string name, float length);
    ClipBuilder& Loop(bool loop = true);
    // Keys of one value drive one channel ("color.a", or a one-channel property); keys of n values drive
    // channels 0..n-1 of the property.
    ClipBuilder& Curve(std::string path, std::string_view property, std::vector<Key> keys,
                       Interp interp = Interp::Linear);
    ClipBuilder& Active(std::string path, std::vector<Key> keys);
    ClipBuilder& Event(float time, std::string function, OpArg arg = {});
    // Logs the problems found unless told not to (a caller that reports them itself).
    std::shared_ptr<const AnimationClip> Build(bool logErrors = true);
    // Problems found so far.
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    AnimationClip clip_;
    std::vector<std::string> errors_;
};

} // namespace engine
