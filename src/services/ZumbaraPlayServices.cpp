/*
 * Connects the game's leaderboard and achievement hooks to the phone's game services. Install
 * describes the achievements, then fills the ServiceHooks: two open the services' own screens,
 * playerDied remembers the level's game manager, and levelFinished reports the score and unlocks
 * what the level earned. The last two work together, as the remembered manager decides the
 * achievement for finishing without a death.
 */
#include "services/ZumbaraPlayServices.hpp"

#include <memory>

#include "flow/GameManager.hpp"
#include "flow/GlobalValue.hpp"
#include "flow/LevelManager.hpp"
#include "flow/ServiceHooks.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/PhoneServices.hpp"

namespace ch {

namespace {

// A name the settings leave out stands for itself, so the achievements stay apart.
std::string Id(World& world, const char* name) {
    // With no entry for "leaderboard_best_score", for example, the result is
    // "leaderboard_best_score" itself.
    std::string id = PhoneServices::Of(world).Profile().Id(name);
    return id.empty() ? name : id;
}

struct Rule {
    const char* name;
    const char* title;
    const char* howTo;
};
// The names must match the strings used in levelFinished, as both go through Id to reach the same
// achievement.
const Rule kRules[] = {
    {"achievement_prima_player", "Prima player", "finish a level"},
    {"achievement_expeda_player", "Expeda player", "finish a level without losing a life in it"},
    {"achievement_prince_of_game", "Prince of the game", "finish world 1"},
    {"achievement_lord_of_game", "Lord of the game", "finish world 2"},
    {"achievement_king_of_game", "King of the game", "finish world 3"},
};

}  // namespace

std::string ZumbaraPlayServices::leaderboard_best_score(World& w) { return Id(w, "leaderboard_best_score"); }
std::string ZumbaraPlayServices::achievement_lord_of_game(World& w) { return Id(w, "achievement_lord_of_game"); }
std::string ZumbaraPlayServices::achievement_expeda_player(World& w) { return Id(w, "achievement_expeda_player"); }
std::string ZumbaraPlayServices::achievement_prince_of_game(World& w) { return Id(w, "achievement_prince_of_game"); }
std::string ZumbaraPlayServices::achievement_prima_player(World& w) { return Id(w, "achievement_prima_player"); }
std::string ZumbaraPlayServices::achievement_king_of_game(World& w) { return Id(w, "achievement_king_of_game"); }

void ZumbaraPlayServices::Install(World& world) {
    GameServices& games = PhoneServices::Of(world).Games();
    for (const Rule& r : kRules) games.DescribeAchievement(Id(world, r.name), r.title, r.howTo);

    ServiceHooks& hooks = ServiceHooks::Of(world);
    // The hooks keep this pointer, so they must not be called once the world is gone.
    World* w = &world;
    hooks.showLeaderboard = [w] {
        GameServices& g = PhoneServices::Of(*w).Games();
        // A player who is not signed in sees nothing happen.
        if (g.IsSignedIn()) g.ShowLeaderboardUI();
    };
    hooks.showAchievement = [w] {
        GameServices& g = PhoneServices::Of(*w).Games();
        if (g.IsSignedIn()) g.ShowAchievementsUI();
    };
    // The game manager of the level in which the player last died: a level played since its
    // load without a death is one of its game managers not seen here.
    auto diedIn = std::make_shared<Ref<GameManager>>();
    // Both closures share one Ref, so a death noted here is seen by levelFinished. A later death
    // replaces the earlier one.
    hooks.playerDied = [diedIn] { *diedIn = GameManager::Instance(); };
    hooks.levelFinished = [w, diedIn] {
        GameManager* gm = GameManager::Instance();
        LevelManager* lm = LevelManager::Instance();
        if (!gm) return;
        GameServices& g = PhoneServices::Of(*w).Games();
        // The score the finished panel ends on: every second left becomes a point.
        long long points = static_cast<long long>(gm->Point) + (lm ? lm->currentTimer : 0);
        // With 1200 points and 45 on the timer, 1245 is reported; without a level manager the
        // timer counts as 0. The sum is made in long long, so it cannot overflow an int.
        g.ReportScore(Id(*w, "leaderboard_best_score"), points, SceneManager::ActiveSceneName());
        g.UnlockAchievement(Id(*w, "achievement_prima_player"));
        // After a death and a reload, the level has a new game manager, so finishing it without
        // another death unlocks this. A death followed by finishing under the same manager does
        // not.
        if (diedIn->Get() != gm) g.UnlockAchievement(Id(*w, "achievement_expeda_player"));
        if (lm && lm->isLastLevelOfWorld) {
            // This local hides Install's world parameter, so the world object is reached through w
            // here. Finishing the last level of world 2 picks "achievement_lord_of_game"; a number
            // outside 1 to 3 unlocks nothing more.
            int world = GlobalValue::worldPlaying;
            const char* name = world == 1   ? "achievement_prince_of_game"
                               : world == 2 ? "achievement_lord_of_game"
                               : world == 3 ? "achievement_king_of_game"
                                            : nullptr;
            if (name) g.UnlockAchievement(Id(*w, name));
        }
    };
}

}  // namespace ch
