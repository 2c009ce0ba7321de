/*
 * Keeps one process-wide table of named callbacks and runs them in name order against a world,
 * merging their non-null results into one JSON object.
 */
#include "platform/core/StateReport.hpp"

#include <map>

namespace ch {
namespace {
std::map<std::string, StateReport::Section>& Sections() {
    static std::map<std::string, StateReport::Section> s;
    return s;
}
}  // namespace

bool StateReport::AddSection(const std::string& name, Section fn) {
    // A second section under the same name replaces the first.
    Sections()[name] = std::move(fn);
    return true;
}

nlohmann::json StateReport::Collect(World& world) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, fn] : Sections()) {
        nlohmann::json v = fn(world);
        if (!v.is_null()) out[name] = std::move(v);
    }
    return out;
}

}  // namespace ch
