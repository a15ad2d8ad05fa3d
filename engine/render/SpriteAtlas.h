#pragma once
// Pictures of vector shapes for things drawn by the thousand (bullets, pickups, small effects): each shape is
// rasterised once per scale step into an RGBA atlas page, gradients, outlines and glow included, and then drawn
// as one textured quad per instance. Big things (ships, bosses, panels) stay tessellated.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Shape.h"

namespace engine {

class SpriteAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;
    static constexpr int kMaxImage = 256; // larger pictures are not baked; draw the shape itself

    // The atlas every renderer shares (main thread only).
    static SpriteAtlas& Shared() {
        static SpriteAtlas atlas;
        return atlas;
    }

    // The picture of `shape` for drawing at `pixelsPerUnit`, baked at the nearest scale step on first use.
    // nullptr when it would be too large or the pages are full; the caller then tessellates.
    const SpriteImage* Find(const ShapeRef& shape, float pixelsPerUnit);
    // The scale step a scale is baked at: steps of a quarter octave, so a sprite is drawn within 10% of its
    // baked size.
    static int ScaleStep(float pixelsPerUnit);
    static float StepScale(int step);
    const SpriteImage* Find(const ShapeRef& shape, int step);

    struct Page {
        std::vector<std::uint8_t> rgba; // kPageSize^2 texels, straight alpha, top row first
        std::uint64_t version = 0;      // bumped whenever pixels change
        std::uint64_t uploadedVersion = 0; // the version a backend last took
        int dirtyY0 = 0, dirtyY1 = 0;   // rows changed since then (y1 exclusive)
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    std::size_t PageCount() const { return pages_.size(); }
    const Page& GetPage(std::size_t i) const { return pages_[i]; }
    // A backend has uploaded page `i` as it is now. Another backend that holds an older version than the last
    // upload takes the whole page.
    void MarkUploaded(std::size_t i);
    // Bumped by Clear; backends drop their textures when it changes.
    std::uint64_t Generation() const { return generation_; }
    std::size_t ImageCount() const { return images_.size(); }
    // Forgets every picture (tests; a change of screen scale).
    void Clear();

    // Rasterises `shape` at `pixelsPerUnit` into an image of `width` x `height` texels (straight alpha RGBA,
    // top row first) whose local area is `local`. Public for tests.
    static void Bake(const Shape& shape, float pixelsPerUnit, const Rect& local, int width, int height,
                     std::vector<std::uint8_t>& rgba);

private:
    struct Key {
        const Shape* shape;
        int step;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.shape) * 31u + static_cast<std::size_t>(k.step + 1024);
        }
    };
    struct Entry {
        ShapeRef shape; // kept so the address in the key is not reused by another shape
        std::unique_ptr<SpriteImage> image; // null: could not be baked
    };
    bool Place(int w, int h, std::uint16_t& page, int& x, int& y);

    std::vector<Page> pages_;
    std::unordered_map<Key, Entry, KeyHash> images_;
    std::uint64_t generation_ = 1;
    bool fullLogged_ = false;
};

} // namespace engine
