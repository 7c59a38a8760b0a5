/*
 * Keeps log lines in memory and passes them on to stderr and an optional sink. All of it works on
 * one state, built at first use, when the environment variable sets the starting echo level;
 * SetEchoLevel can replace it later.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    LogLevel echo = LogLevel::Info;
    std::function<void(const LogLine&)> sink;
    LogState() {
        if (const char* env = std::getenv("KILN_LOG_LEVEL")) {
            std::string_view v(env);
            if (v == "debug") echo = LogLevel::Debug;
            else if (v == "warning") echo = LogLevel::Warning;
            else if (v == "error") echo = LogLevel::Error;
            else if (v == "none") echo = LogLevel(99);
        }
    }
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

constexpr size_t kMaxLines = 100000;

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // At 100000 lines the oldest 10000 go in one step, so the costly shift of the rest comes once
    // in 10000 writes.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 10);
    s.lines.push_back({level, std::string(text)});
    if (int(level) >= int(s.echo)) {
        // The text need not end in a null, so its length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    }
    // The sink receives lines below the echo level too.
    if (s.sink) s.sink(s.lines.back());
}

const std::vector<LogLine>& Log::Lines() { return State().lines; }
void Log::Clear() { State().lines.clear(); }

bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one.
size_t Log::Count(std::string_view fragment) {
    size_t n = 0;
    for (const LogLine& line : State().lines)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::SetEchoLevel(LogLevel level) { State().echo = level; }
void Log::SetSink(std::function<void(const LogLine&)> sink) { State().sink = std::move(sink); }

}  // namespace engine
