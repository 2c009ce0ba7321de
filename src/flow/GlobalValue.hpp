#pragma once
// The preference keys of saved progress and the world and level being played. Every value in the
// store is a 32-bit integer; these names are the whole set (plus the world numbers as level keys
// and "Character" followed by a character number).
#include <string>

namespace ch {

class GlobalValue final {
public:
    GlobalValue() = delete;

    // In memory for the whole run, across scene loads; never stored.
    static inline int worldPlaying = 1;
    static inline int levelPlaying = 1;

    static inline const std::string WorldReached = "WorldReached";
    static inline const std::string Coins = "Coins";
    static inline const std::string Lives = "Lives";
    static inline const std::string Points = "Points";
    static inline const std::string Bullets = "Bullets";
    static inline const std::string Character = "Character";
    static inline const std::string ChoosenCharacterID = "choosenCharacterID";
    static inline const std::string ChoosenCharacterInstanceID = "ChoosenCharacterInstanceID";

    // The coin balance. A fresh installation starts with 25: the first read stores them.
    static int SavedCoins();
    static void SavedCoins(int value);

    // "1", "2", ...: the highest open level of that world (1 when absent).
    static std::string LevelKey(int world) { return std::to_string(world); }
    static std::string CharacterKey(int character) { return Character + std::to_string(character); }
    // "Stars1_2": the most stars earned in level 2 of world 1 (0 to 3; 0 when absent).
    static std::string StarsKey(int world, int level) {
        return "Stars" + std::to_string(world) + "_" + std::to_string(level);
    }
};

}  // namespace ch
