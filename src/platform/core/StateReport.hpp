#pragma once
// Sections of the headless state object (--state-out, --trace). A behaviour type that belongs in it
// adds a section from its .cpp; the runner asks every section once per frame it reports.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ch {

class World;

class StateReport final {
public:
    // fn returns null when the section has nothing to say (it is then left out).
    using Section = std::function<nlohmann::json(World&)>;
    static bool AddSection(const std::string& name, Section fn);
    static nlohmann::json Collect(World& world);  // {name: value} for every section with a value
};

}  // namespace ch
