#pragma once
// Loads the map being played again from disk while a level is designed: on F5, and with --watch
// by itself within a second of the map, or a tileset or template it names, changing. The player
// comes back at the checkpoint last passed with the counters of that moment and the camera where
// it was; a map that no longer loads leaves the level running and shows why on screen.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ch {

class Game;

class HotReload final {
public:
    static constexpr double kPollSeconds = 0.25;  // how often --watch looks at the files

    explicit HotReload(bool watch) : watch_(watch) {}

    // Reloads the current map now. False (the old level kept, the error shown) when it fails.
    bool Reload(Game& game);
    // Between frames: with --watch, reloads when a watched file changed since the last look.
    void Poll(Game& game, double now);
    // The fault of the last reload, empty after a good one.
    const std::string& Error() const { return error_; }
    double LastReloadMs() const { return lastMs_; }

private:
    using Stamp = std::pair<std::string, std::filesystem::file_time_type>;
    // The map and the tilesets and templates it names, with their times now.
    static std::vector<Stamp> Files(const std::string& mapPath);
    void ShowError(Game& game) const;

    bool watch_;
    double nextPoll_ = 0;
    std::string watchedMap_;
    std::vector<Stamp> stamps_;
    std::string error_;
    double lastMs_ = 0;
};

}  // namespace ch
