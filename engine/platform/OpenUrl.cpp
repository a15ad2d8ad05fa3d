/*
 * Checks that a web address is well formed and passes it to a launcher callback if one is set, or
 * else to an external program started as a separate process. The program name and the callback
 * live in function-local statics that the setters change and OpenUrl reads at each call. The check
 * runs before either route, so a custom launcher sees accepted addresses alone.
 */
#include "engine/platform/OpenUrl.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves the declaration of environ to the program; it is passed on so the opener inherits
// the game's environment.
extern char** environ;
#define SKYREND_HAS_SPAWN 1
#endif

namespace engine {

namespace {

constexpr std::size_t kMaxUrlLength = 2048;

#if defined(__APPLE__)
constexpr const char* kDefaultOpener = "open";
#else
constexpr const char* kDefaultOpener = "xdg-open";
#endif

std::string& Program() {
    static std::string p = kDefaultOpener;
    return p;
}

UrlLauncher& Launcher() {
    static UrlLauncher l;
    return l;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsUrlChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also matches the terminating zero of its list, so a NUL character has to be excluded
    // separately.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// Folds just s to lower case, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i]) return false;
    }
    return true;
}

bool SpawnOpener(const std::string& url) {
#if SKYREND_HAS_SPAWN
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener's chatter does not belong on the game's console.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv takes mutable char pointers, and this local copy provides a writable buffer.
    std::string program = Program();
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, which is why rc goes to
    // strerror.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        log::Error("could not start ", program, " to open an address: ", std::strerror(rc));
        return false;
    }
    // Reap the opener so it does not linger as a zombie; the game does not wait for it.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid before the child ends, so EINTR means waiting again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means the opener was started; its exit status is collected and dropped.
    return true;
#else
    (void)url;
    log::Error("opening addresses is not supported on this platform");
    return false;
#endif
}

} // namespace

bool IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    std::size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (!IsUrlChar(c)) return false;
        if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2]))) return false;
    }
    // The authority runs to the first '/', '?' or '#'; its host part (after any user info) must not be empty.
    std::string_view authority = url.substr(rest);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.empty() || authority.front() == ':') return false;
    return true;
}

bool OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        log::Warn("refused to open '", url.substr(0, 200), "': only http and https addresses are opened");
        return false;
    }
    // A string_view need not end in a zero, but the spawned program's argument must, so the
    // address is copied into a string.
    std::string u(url);
    if (Launcher()) return Launcher()(u);
    return SpawnOpener(u);
}

void SetUrlOpenerProgram(std::string program) {
    Program() = program.empty() ? kDefaultOpener : std::move(program);
}
// Returns a reference to the stored name, so a later SetUrlOpenerProgram shows through it.
const std::string& UrlOpenerProgram() {
    return Program();
}

void SetUrlLauncher(UrlLauncher launcher) {
    Launcher() = std::move(launcher);
}

} // namespace engine
