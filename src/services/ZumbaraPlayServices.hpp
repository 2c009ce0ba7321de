#pragma once
// The game's identifiers at the platform's game services (one leaderboard, five achievements),
// read from the services settings, and what the game does with them: the finished panel's
// leaderboard and achievements buttons open the platform's screens while a player is signed in.
// Beyond that the game keeps its own records there: each finished level reports its points
// (labelled with the level's name) and unlocks achievements by these rules:
//   achievement_prima_player    finish a level
//   achievement_expeda_player   finish a level without losing a life in it
//   achievement_prince_of_game  finish the last level of world 1
//   achievement_lord_of_game    finish the last level of world 2
//   achievement_king_of_game    finish the last level of world 3
#include <string>

namespace ch {

class World;

class ZumbaraPlayServices final {
public:
    // The names of the six identifiers, in the order of the settings.
    static constexpr const char* kNames[] = {"leaderboard_best_score",    "achievement_lord_of_game",
                                             "achievement_expeda_player", "achievement_prince_of_game",
                                             "achievement_prima_player",  "achievement_king_of_game"};

    static std::string leaderboard_best_score(World& world);
    static std::string achievement_lord_of_game(World& world);
    static std::string achievement_expeda_player(World& world);
    static std::string achievement_prince_of_game(World& world);
    static std::string achievement_prima_player(World& world);
    static std::string achievement_king_of_game(World& world);

    // Fills the game services' hooks of the flow for the run and describes the achievements.
    static void Install(World& world);
};

}  // namespace ch
