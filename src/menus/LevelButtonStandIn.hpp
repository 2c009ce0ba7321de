#pragma once
// A level button of the plain main menu that stands in until the real one exists: shown only when
// its level is open by the saved progress (world n open when "WorldReached" is at least n, level
// m when the world's level key is at least m; both 1 when absent); a click plays the level.
#include <string>

#include "platform/core/Behaviour.hpp"

namespace ch {

class LevelButtonStandIn final : public Behaviour {
public:
    int worldNumber = 1;
    int levelNumber = 1;
    std::string loadscene;  // the level's scene

    void OnStart() override;

    bool IsOpen() const;
    // Sets the world and level being played, puts the loading overlay up and loads the scene.
    void LoadScene();
};

}  // namespace ch
