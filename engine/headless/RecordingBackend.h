#pragma once
// The headless renderer: keeps what the last frame would have drawn (records in draw order, texts, counts) so
// tests and headless runs can check the picture without pixels. It can pass frames on to a real renderer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderSystem.h"

namespace engine::headless {

class RecordingBackend final : public RenderBackend {
public:
    struct Frame {
        std::vector<DrawRecord> records; // in draw order
        std::vector<std::string> texts;  // every text run, in draw order
        std::size_t triangles = 0;
        std::size_t sprites = 0;  // sprite quads
        std::size_t commands = 0; // batches a backend needs at least (blend or kind changes)
    };

    void Render(const DrawList& frame) override;
    void SetNext(RenderBackend* next) { next_ = next; }

    const Frame& Last() const { return last_; }
    std::uint64_t FrameCount() const { return frames_; }
    std::size_t Count(std::string_view kind) const;
    // The first record of an actor, or nullptr.
    const DrawRecord* Find(std::string_view actor, std::string_view kind = {}) const;
    // Position of the actor's first record in draw order, or -1.
    int DrawIndex(std::string_view actor) const;
    // A label showing `fragment` this frame (its whole text, however it was wrapped), or a drawn text run.
    bool ShowsText(std::string_view fragment) const;

private:
    Frame last_;
    std::uint64_t frames_ = 0;
    RenderBackend* next_ = nullptr;
};

} // namespace engine::headless
