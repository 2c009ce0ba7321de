#pragma once
// The platform's game services: the signed-in player, a leaderboard and achievements, and the
// platform's own screens for them. Main thread.
#include <string>

namespace ch {

class GameServices {
public:
    virtual ~GameServices() = default;
    virtual bool IsSignedIn() const = 0;
    // The platform's screens, over the game; the default leaderboard.
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;
    // Records a score with a label of the game's (a level's name); ignored while signed out.
    virtual void ReportScore(const std::string& leaderboardId, long long score, const std::string& label) = 0;
    // Tells the platform which achievements the game has (shown locked until unlocked).
    virtual void DescribeAchievement(const std::string& id, const std::string& title, const std::string& howTo) = 0;
    // Unlocks once; later calls change nothing. Ignored while signed out.
    virtual void UnlockAchievement(const std::string& id) = 0;
    virtual bool IsUnlocked(const std::string& id) const = 0;
};

}  // namespace ch
