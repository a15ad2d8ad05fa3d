#pragma once
// The engine's logger: three levels and a debug level below them that is off unless asked for, a replaceable
// sink so tests can capture lines.
#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2, Off = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

using Sink = std::function<void(LogLevel, std::string_view)>;

// Lines below this level are dropped before formatting reaches the sink.
void SetLevel(LogLevel level);
LogLevel Level();
// Replaces the sink (default: stderr). Returns the previous one.
Sink SetSink(Sink sink);
void Write(LogLevel level, std::string_view text);
bool ParseLevel(std::string_view name, LogLevel& out);

namespace detail {
inline void Append(std::string& out, std::string_view s) { out.append(s); }
inline void Append(std::string& out, const char* s) { out.append(s ? s : "(null)"); }
inline void Append(std::string& out, const std::string& s) { out.append(s); }
inline void Append(std::string& out, char c) { out.push_back(c); }
inline void Append(std::string& out, bool b) { out.append(b ? "true" : "false"); }
template <class T>
    requires std::is_arithmetic_v<T>
void Append(std::string& out, T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
template <class T>
    requires std::is_enum_v<T>
void Append(std::string& out, T v) {
    Append(out, static_cast<std::underlying_type_t<T>>(v));
}
} // namespace detail

// Concatenates the parts: numbers in shortest round-trip form, booleans as true/false.
template <class... A>
std::string Cat(const A&... parts) {
    std::string s;
    (detail::Append(s, parts), ...);
    return s;
}

// Routine detail that would flood the log at play (every save of a counting quest): shown with --log-level debug.
template <class... A>
void Debug(const A&... parts) {
    if (Level() <= LogLevel::Debug) Write(LogLevel::Debug, Cat(parts...));
}
template <class... A>
void Info(const A&... parts) {
    if (Level() <= LogLevel::Info) Write(LogLevel::Info, Cat(parts...));
}
template <class... A>
void Warn(const A&... parts) {
    if (Level() <= LogLevel::Warning) Write(LogLevel::Warning, Cat(parts...));
}
template <class... A>
void Error(const A&... parts) {
    if (Level() <= LogLevel::Error) Write(LogLevel::Error, Cat(parts...));
}

} // namespace log

// Captures every line written while it lives (and hides them from stderr); for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    log::Sink previous_;
    LogLevel previousLevel_;
};

} // namespace engine
