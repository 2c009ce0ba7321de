#pragma once
// The game's log: information, warning and error lines through spdlog. Every line is also kept
// (with the frame it was written in) so that tests and the headless state object can read them.
#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ch {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    int64_t frame;
};

class Log final {
public:
    static void Write(LogLevel level, std::string_view text);
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Info(fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Warning(fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Error(fmt::format(f, std::forward<Args>(args)...));
    }

    // Lines kept since the last Clear (at most the newest kMaxKept). Any thread may write; Lines
    // is for the main thread while no other one writes.
    static const std::vector<LogLine>& Lines();
    static void Clear();
    static bool Contains(std::string_view text);  // some kept line contains text
    static size_t Count(LogLevel level);

    // Echo to stderr (on by default; tests and headless runs may turn it off).
    static void SetEcho(bool echo);
    static const char* LevelName(LogLevel level);

    static constexpr size_t kMaxKept = 100000;
};

}  // namespace ch
