#pragma once
// The game session shared by the headless runner and the window: boots the data, owns the World,
// loads the first scene, feeds the input script and steps fixed frames.
#include <memory>
#include <string>

#include "app/AppOptions.hpp"
#include "platform/core/World.hpp"

namespace ch {

class InputRecorder;
class InputScript;

class Game final {
public:
    Game();
    ~Game();
    // Loads scenes.json, opens the preferences, loads the first scene. Error text on failure.
    std::string Boot(const AppOptions& options);
    // One fixed step: the input script's events for this frame, then the World's frame.
    void Step();
    World& GetWorld() { return *world_; }
    const AppOptions& Options() const { return options_; }
    int64_t Frame() const;

private:
    std::string StartServices(const AppOptions& options);

    AppOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<InputRecorder> recorder_;
};

}  // namespace ch
