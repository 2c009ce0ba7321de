#pragma once
// Loads a map and everything it names, as a level would be, without playing it, and lists every
// fault as "file: object: field: problem": what the load reports, and what would make the level
// unplayable (no start, no finish, things buried in the ground, paths of one point, objects off
// the map, a next level not in the scene list, a pickup on a checkpoint's line).
#include <string>
#include <vector>

#include "app/AppOptions.hpp"

namespace ch {

class MapChecker final {
public:
    // options.checkMap is the map; options.dataDir the data folder as for a game.
    static std::vector<std::string> Check(const AppOptions& options);
    // Prints the faults to standard output; 0 when there is none, 2 otherwise.
    static int Run(const AppOptions& options);
};

}  // namespace ch
