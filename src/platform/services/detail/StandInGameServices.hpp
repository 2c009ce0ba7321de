#pragma once
// The platform's game services on the desktop: a player who is signed in or not (the profile
// says), a leaderboard of the ten best scores with their labels and dates, and the achievements
// the game described. Both are kept in a JSON file of their own beside the save (or for this run
// only), and shown on two screens over the game: "LeaderboardScreen" and "AchievementsScreen",
// each with a "Close" button; Escape (a controller's Back) and Return close them too.
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/services/GameServices.hpp"

namespace ch {
class PhoneServices;
class SceneObject;
}  // namespace ch

namespace ch::detail {

class StandInGameServices final : public GameServices {
public:
    static constexpr size_t kBoardSize = 10;

    struct Score {
        long long points = 0;
        std::string label, date;
    };
    struct Achievement {
        std::string id, title, howTo;
        bool unlocked = false;
    };

    StandInGameServices(PhoneServices& services, std::string recordsPath);

    bool IsSignedIn() const override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;
    void ReportScore(const std::string& leaderboardId, long long score, const std::string& label) override;
    void DescribeAchievement(const std::string& id, const std::string& title, const std::string& howTo) override;
    void UnlockAchievement(const std::string& id) override;
    bool IsUnlocked(const std::string& id) const override;

    const std::vector<Score>& Board() const { return board_; }
    const std::vector<Achievement>& Achievements() const { return achievements_; }
    // A screen of these is up.
    bool ScreenUp() const;
    void CloseScreens();

private:
    void Read();
    void Write() const;
    SceneObject& Screen(const std::string& name, const std::string& title);
    void ShowRows(SceneObject& screen, const std::vector<std::string>& rows);

    PhoneServices& services_;
    std::string path_;
    std::vector<Score> board_;
    std::vector<Achievement> achievements_;
    std::vector<std::string> unlockedIds_;  // as read, for achievements described later
    Ref<SceneObject> leaderboard_, achievementsScreen_;
};

}  // namespace ch::detail
