/*
 * Filters lines by a global level and hands the rest to one replaceable sink, stderr by default.
 * One mutex covers both replacing the sink and calling it, so lines from several threads reach it
 * one at a time. LogCapture swaps in a sink that stores lines, then puts the former sink and level
 * back when it ends.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
LogLevel g_level = LogLevel::Info;

void StderrSink(LogLevel level, std::string_view text) {
    static constexpr const char* kTag[] = {"debug", "info", "warning", "error", "off"};
    // Debug is -1, so the + 1 moves it to index 0.
    std::fprintf(stderr, "[%s] %.*s\n", kTag[static_cast<int>(level) + 1], static_cast<int>(text.size()),
                 text.data());
}
Sink& CurrentSink() {
    static Sink s = StderrSink;
    return s;
}
} // namespace

void SetLevel(LogLevel level) { g_level = level; }
LogLevel Level() { return g_level; }

Sink SetSink(Sink sink) {
    std::lock_guard lock(Mutex());
    Sink old = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : Sink(StderrSink);
    return old;
}

void Write(LogLevel level, std::string_view text) {
    if (level < g_level || level == LogLevel::Off) return;
    // The lock is held while the sink runs and is not recursive: a sink must not log or call
    // SetSink itself.
    std::lock_guard lock(Mutex());
    CurrentSink()(level, text);
}

// An unknown name returns false and leaves out unchanged.
bool ParseLevel(std::string_view name, LogLevel& out) {
    if (name == "debug") out = LogLevel::Debug;
    else if (name == "info") out = LogLevel::Info;
    else if (name == "warning" || name == "warn") out = LogLevel::Warning;
    else if (name == "error") out = LogLevel::Error;
    else if (name == "off" || name == "none") out = LogLevel::Off;
    else return false;
    return true;
}

} // namespace engine::log

namespace engine {

LogCapture::LogCapture() : previousLevel_(log::Level()) {
    log::SetLevel(LogLevel::Info);
    // The sink holds this, and nested captures must end in reverse order for each to restore the
    // right sink.
    previous_ = log::SetSink([this](LogLevel l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}

LogCapture::~LogCapture() {
    log::SetSink(std::move(previous_));
    log::SetLevel(previousLevel_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine
