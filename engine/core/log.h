#pragma once
// The engine's log: levelled lines, echoed to stderr at or above a threshold and kept in
// memory so tests can read what was logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format.h"

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view text);

    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <typename... Args>
    static void Infof(std::string_view pattern, const Args&... args) { Info(Format(pattern, args...)); }
    template <typename... Args>
    static void Warningf(std::string_view pattern, const Args&... args) { Warning(Format(pattern, args...)); }
    template <typename... Args>
    static void Errorf(std::string_view pattern, const Args&... args) { Error(Format(pattern, args...)); }

    // Lines kept since the last Clear (at most the newest 100 000).
    static const std::vector<LogLine>& Lines();
    static void Clear();
    // True when some kept line contains `fragment`.
    static bool Contains(std::string_view fragment);
    static size_t Count(std::string_view fragment);

    // Lines below this level are not echoed to stderr (they are still kept).
    static void SetEchoLevel(LogLevel level);
    // An extra receiver of every line (a log file, an on-screen console).
    static void SetSink(std::function<void(const LogLine&)> sink);
};

}  // namespace engine
