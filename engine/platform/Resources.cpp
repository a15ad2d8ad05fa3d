/*
 * Locates the folder of game data, then maps relative resource names to files in it and reads
 * them. Folder() prefers the folder set by the caller and otherwise keeps the result of one
 * Search(). LoadJson() builds on LoadText(), which builds on Find(), so a failure at a lower step
 * comes back as an empty optional through those above. The set folder and the search result are
 * shared through S().
 */
#include "engine/platform/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

struct State {
    fs::path overridden;
    fs::path found;
    bool searched = false;
};

State& S() {
    static State s;
    return s;
}

bool IsDir(const fs::path& p) {
    std::error_code ec;
    // The error_code form reports a missing or unreadable path as false instead of throwing.
    return !p.empty() && fs::is_directory(p, ec);
}

fs::path ProgramFolder() {
#if defined(__linux__)
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
#endif
    // An empty path makes Search() skip its walk up the folders and go on to the working
    // directory.
    return {};
}

fs::path Search() {
    if (const char* env = std::getenv("SKYREND_RESOURCES"); env && *env) {
        // A variable that names no folder only causes a warning; the search goes on below.
        if (IsDir(env)) return fs::path(env);
        log::Warn("SKYREND_RESOURCES names no folder: ", env);
    }
    // A build tree keeps the program a few folders below the repository; an install keeps it in <prefix>/bin.
    for (fs::path dir = ProgramFolder(); !dir.empty(); dir = dir.parent_path()) {
        // For a program in /opt/x/bin this tries /opt/x/bin first, then /opt/x, where
        // /opt/x/share/skyrend/resources matches an install.
        if (IsDir(dir / "resources")) return dir / "resources";
        if (IsDir(dir / "share" / "skyrend" / "resources")) return dir / "share" / "skyrend" / "resources";
        // The root is its own parent, so without this the loop would not end.
        if (dir == dir.parent_path()) break;
    }
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (!ec && IsDir(cwd / "resources")) return cwd / "resources";
    return {};
}

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

} // namespace

void Resources::SetFolder(const fs::path& folder) {
    S().overridden = folder;
    // Makes a later return to the empty path search again. A folder that does not exist is still
    // kept and returned by Folder().
    S().searched = false;
    if (!folder.empty() && !IsDir(folder)) log::Warn("resource folder does not exist: ", folder.string());
}

fs::path Resources::Folder() {
    State& s = S();
    if (!s.overridden.empty()) return s.overridden;
    if (!s.searched) {
        s.found = Search();
        // Set even when nothing was found, so the search and its error line are not repeated until
        // SetFolder() is called.
        s.searched = true;
        if (s.found.empty()) log::Error("no resource folder found; set one with --resources");
    }
    return s.found;
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (char c : path)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    std::size_t start = 0;
    // After the last part, start is one past the size and ends the loop: "a/b" checks "a" at 0 and
    // "b" at 2, then start is 4.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Find(std::string_view path) {
    if (!IsSafePath(path)) {
        log::Warn("refused resource path '", path, "'");
        return std::nullopt;
    }
    fs::path folder = Folder();
    if (folder.empty()) return std::nullopt;
    fs::path base = folder / fs::path(std::string(path));
    if (IsRegularFile(base)) return base;
    // The extension is appended, not substituted: "data.v2" tries "data.v2.json".
    for (const char* ext : kExtensions) {
        fs::path p = base;
        p += ext;
        if (IsRegularFile(p)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Find(path);
    if (!file) {
        log::Warn("resource not found: ", path);
        return std::nullopt;
    }
    std::string why;
    auto text = Files::ReadWhole(*file, &why);
    if (!text) log::Error("could not read resource ", file->string(), ": ", why);
    return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    // A byte-order mark is common in hand-edited files.
    std::string_view body = *text;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    // Tests for discarded, not null: a file holding just null is valid JSON and is returned.
    if (doc.is_discarded()) {
        // Parse again with exceptions to name the place of the fault.
        std::string why = "malformed JSON";
        try {
            nlohmann::json again = nlohmann::json::parse(body);
            (void)again;
        } catch (const nlohmann::json::exception& e) {
            why = e.what();
        }
        log::Error("resource ", path, " is not valid JSON: ", why);
        return std::nullopt;
    }
    return doc;
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view ext) {
    std::vector<std::string> out;
    if (!IsSafePath(folder)) return out;
    fs::path dir = Folder() / fs::path(std::string(folder));
    std::error_code ec;
    // Advancing with increment(ec) ends the loop on an error where ++ could throw; a folder that
    // cannot be opened gives an empty list. Subfolders are not entered.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& p = it->path();
        // The comparison is exact, so ext needs its leading dot and the same letter case.
        if (p.extension() != ext) continue;
        out.push_back(std::string(folder) + "/" + p.stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine
