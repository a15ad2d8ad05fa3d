/*
 * Copies each rendered draw list into last_, overwriting the previous frame, and answers the
 * queries by scanning that copy, so their results hold only for the latest Render.
 */
#include "engine/headless/RecordingBackend.h"

namespace engine::headless {

void RecordingBackend::Render(const DrawList& frame) {
    ++frames_;
    last_.records = frame.Records();
    last_.texts.clear();
    for (const TextRun& t : frame.Texts())
        last_.texts.push_back(t.text);
    last_.triangles = frame.TriangleCount();
    last_.sprites = frame.SpriteCount();
    last_.commands = frame.Commands().size();
    // The snapshot is complete before the frame is passed on; without a next backend the frame
    // ends here.
    if (next_) next_->Render(frame);
}

std::size_t RecordingBackend::Count(std::string_view kind) const {
    std::size_t n = 0;
    for (const auto& r : last_.records)
        if (r.kind == kind) ++n;
    return n;
}

// An empty kind matches any record of the actor. The result points into last_.records, so the next
// Render can leave it dangling.
const DrawRecord* RecordingBackend::Find(std::string_view actor, std::string_view kind) const {
    for (const auto& r : last_.records)
        if (r.actor == actor && (kind.empty() || r.kind == kind)) return &r;
    return nullptr;
}

int RecordingBackend::DrawIndex(std::string_view actor) const {
    for (std::size_t i = 0; i < last_.records.size(); ++i)
        if (last_.records[i].actor == actor) return static_cast<int>(i);
    return -1;
}

bool RecordingBackend::ShowsText(std::string_view fragment) const {
    // a label's whole text (its record), else any run drawn (wrapped lines are separate runs)
    for (const auto& r : last_.records)
        if (r.kind == "text" && r.label.find(fragment) != std::string::npos) return true;
    for (const auto& t : last_.texts)
        if (t.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine::headless
