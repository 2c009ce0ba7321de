/*
 * Keeps recent log lines in memory, each with its frame number, and echoes them to stderr through
 * spdlog. Both live in one state object created on first use, and writing, clearing and searching
 * take its mutex.
 */
#include "platform/core/Log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

#include "platform/core/Time.hpp"

namespace ch {
namespace {
// The phone's SDK threads log too.
struct LogState {
    std::mutex mutex;
    std::vector<LogLine> lines;
    bool echo = true;
    std::shared_ptr<spdlog::logger> logger;
    LogState() {
        // spdlog registers loggers by name and throws on a repeated one, so this must run once;
        // the static in State sees to that.
        logger = spdlog::stderr_color_mt("cinderhop");
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
    }
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Drops the oldest tenth in one go, so a full log doesn't shift its lines on every write.
    if (s.lines.size() >= kMaxKept) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKept / 10);
    s.lines.push_back({level, std::string(text), Time::FrameCount()});
    // The line is already kept, so Contains and Count work with echo off.
    if (!s.echo) return;
    switch (level) {
        case LogLevel::Info:
            // Passed as an argument, not as the format, so braces in text print as they are.
            s.logger->info("{}", text);
            break;
        case LogLevel::Warning:
            s.logger->warn("{}", text);
            break;
        case LogLevel::Error:
            s.logger->error("{}", text);
            break;
    }
}

const std::vector<LogLine>& Log::Lines() { return State().lines; }
void Log::Clear() {
    std::lock_guard lock(State().mutex);
    State().lines.clear();
}
bool Log::Contains(std::string_view text) {
    std::lock_guard lock(State().mutex);
    for (auto& l : State().lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}
size_t Log::Count(LogLevel level) {
    std::lock_guard lock(State().mutex);
    size_t n = 0;
    for (auto& l : State().lines) n += l.level == level;
    return n;
}
void Log::SetEcho(bool echo) { State().echo = echo; }
const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enum.
    return "info";
}

}  // namespace ch
