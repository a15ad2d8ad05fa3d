#pragma once
// Read-only game data shipped beside the program: the repository's resources/ folder in a developer build, or
// an installed copy (<prefix>/share/skyrend/resources). Paths are the game's own forms, relative and with '/'
// separators; the extension may be left off ("Translations/lang_EN" finds Translations/lang_EN.json).
// Main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Resources {
public:
    Resources() = delete;

    // Uses `folder` (command line --resources, tests). An empty path returns to the search below.
    static void SetFolder(const std::filesystem::path& folder);
    // The folder in use: the one set, else $SKYREND_RESOURCES, else a "resources" or
    // "share/skyrend/resources" folder beside the program or above it, else ./resources. Empty when none
    // exists.
    static std::filesystem::path Folder();

    // True for a path that stays inside the resource folder: relative, no "..", no empty or odd parts.
    static bool IsSafePath(std::string_view path);
    // The file a resource path names: as written, else with one of the known extensions. Nothing when
    // the path is unsafe or no such file exists.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    static bool Exists(std::string_view path) { return Find(path).has_value(); }

    // The whole text, or nothing (with a log line) when it is missing or unreadable.
    static std::optional<std::string> LoadText(std::string_view path);
    // The parsed document, or nothing (with a log line naming the file and the parse error).
    static std::optional<nlohmann::json> LoadJson(std::string_view path);

    // Resource paths (without extension) of the files in `folder` with extension `ext` (".json"), sorted.
    static std::vector<std::string> List(std::string_view folder, std::string_view ext);

    // Extensions tried, in order, when a path has none that exists as written.
    static constexpr const char* kExtensions[] = {".json", ".txt", ".ttf", ".otf"};
};

} // namespace engine
