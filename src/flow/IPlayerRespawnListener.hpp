#pragma once
// Anything that returns to its starting state when the player respawns at the checkpoint that
// owns it (the nearest checkpoint at or to the left of it when the level started).
namespace ch {

class CheckPoint;
class Player;

class IPlayerRespawnListener {
public:
    virtual ~IPlayerRespawnListener() = default;
    virtual void OnPlayerRespawnInThisCheckPoint(CheckPoint& checkpoint, Player& player) = 0;
};

}  // namespace ch
