/*
 * Holds one lazily read set of links for the whole program: Get fills the static optional when it
 * is empty, Set replaces its content and Reset empties it. Reading goes through the ReadJson
 * overloads, which filter addresses on the way in.
 */
#include "game/shell/ShellLinks.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/JsonReader.h"
#include "engine/platform/OpenUrl.h"

namespace {

std::optional<ShellLinks>& Current() {
    static std::optional<ShellLinks> links;
    return links;
}

// An address the browser would refuse is dropped here, where the fault can name its member.
void Address(engine::json::Reader& r, std::string_view member, std::string& url) {
    if (!r.Member(member, url) || url.empty() || engine::IsOpenableUrl(url)) return;
    r.ErrorAt(member, "not an http(s) address: '" + url + "'");
    url.clear();
}

} // namespace

void ReadJson(engine::json::Reader& r, ShellLinks::OtherGame& g) {
    r.Required("nickname", g.nickname);
    r.Member("title", g.title);
    if (!r.Has("url")) r.ErrorAt("url", "missing");
    Address(r, "url", g.url);
}

void ReadJson(engine::json::Reader& r, ShellLinks& links) {
    r.Known("comment");
    Address(r, "storePage", links.storePage);
    Address(r, "privacyPage", links.privacyPage);
    r.Member("otherGames", links.otherGames);
    // Games whose address was cleared by Address go too, so FindGame meets none without a url
    // among the links read here.
    std::erase_if(links.otherGames,
                  [](const ShellLinks::OtherGame& g) { return g.nickname.empty() || g.url.empty(); });
}

const ShellLinks::OtherGame* ShellLinks::FindGame(std::string_view nickname) const {
    for (const OtherGame& g : otherGames)
        if (g.nickname == nickname) return &g;
    return nullptr;
}

const ShellLinks& ShellLinks::Get() {
    auto& c = Current();
    if (!c) {
        ShellLinks links;
        // After a failed load the record is stored all the same, so the warning comes once and the
        // resource is not tried again until Reset.
        if (!engine::json::LoadResource(kResource, links))
            engine::log::Warn("no store links; store buttons open nothing");
        c = std::move(links);
    }
    return *c;
}

void ShellLinks::Set(ShellLinks links) {
    Current() = std::move(links);
}

void ShellLinks::Reset() {
    Current().reset();
}
