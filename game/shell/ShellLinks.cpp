#include "game/shell/ShellLinks.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Resources.h"

namespace elog = engine::log;

namespace {
std::optional<ShellLinks>& Current() {
    static std::optional<ShellLinks> links;
    return links;
}

std::string Address(const nlohmann::json& v, std::string_view source, std::string_view where) {
    if (!v.is_string()) {
        elog::Error(source, ": ", where, " is not an address");
        return {};
    }
    std::string url = v.get<std::string>();
    if (!engine::IsOpenableUrl(url)) {
        elog::Error(source, ": ", where, " is not an http(s) address: '", url, "'");
        return {};
    }
    return url;
}
} // namespace

const ShellLinks::OtherGame* ShellLinks::FindGame(std::string_view nickname) const {
    for (const OtherGame& g : otherGames)
        if (g.nickname == nickname) return &g;
    return nullptr;
}

ShellLinks ShellLinks::FromJson(const nlohmann::json& doc, std::string_view source) {
    ShellLinks links;
    if (!doc.is_object()) {
        elog::Error(source, ": not an object; no store links");
        return links;
    }
    if (auto it = doc.find("storePage"); it != doc.end()) links.storePage = Address(*it, source, "storePage");
    if (auto it = doc.find("privacyPage"); it != doc.end())
        links.privacyPage = Address(*it, source, "privacyPage");
    if (auto it = doc.find("otherGames"); it != doc.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size(); ++i) {
            const auto& g = (*it)[i];
            const std::string where = "otherGames[" + std::to_string(i) + "]";
            if (!g.is_object() || !g.contains("nickname") || !g["nickname"].is_string()) {
                elog::Error(source, ": ", where, " needs a nickname");
                continue;
            }
            OtherGame game;
            game.nickname = g["nickname"].get<std::string>();
            if (g.contains("title") && g["title"].is_string()) game.title = g["title"].get<std::string>();
            game.url = g.contains("url") ? Address(g["url"], source, where + ".url") : std::string();
            if (!game.url.empty()) links.otherGames.push_back(std::move(game));
        }
    }
    return links;
}

const ShellLinks& ShellLinks::Get() {
    auto& c = Current();
    if (!c) {
        auto doc = engine::Resources::LoadJson(kResource);
        c = doc ? FromJson(*doc, kResource) : ShellLinks{};
    }
    return *c;
}

void ShellLinks::Set(ShellLinks links) {
    Current() = std::move(links);
}

void ShellLinks::Reset() {
    Current().reset();
}
