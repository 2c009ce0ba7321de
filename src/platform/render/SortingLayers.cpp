/*
 * Maps layer names to their position in one process-wide list, which DrawWorld uses as its first
 * sort key.
 */
#include "platform/render/SortingLayers.hpp"

#include <set>

#include "platform/core/Log.hpp"

namespace ch {
namespace {
struct State {
    std::vector<std::string> names = SortingLayers::DefaultNames();
    std::set<std::string, std::less<>> warned;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

int SortingLayers::IndexOf(std::string_view name) {
    auto& s = S();
    // Index 0 serves unknown names when the list has no "Default".
    int fallback = 0;
    for (size_t i = 0; i < s.names.size(); ++i) {
        if (s.names[i] == name) return static_cast<int>(i);
        if (s.names[i] == "Default") fallback = static_cast<int>(i);
    }
    if (s.warned.find(name) == s.warned.end()) {
        s.warned.emplace(name);
        Log::Warning("Unknown sorting layer '{}': drawn as 'Default'", name);
    }
    return fallback;
}

void SortingLayers::SetNames(const std::vector<std::string>& names) {
    // An empty list restores the defaults. Clearing the warned names lets each be reported again
    // under the new list.
    S().names = names.empty() ? DefaultNames() : names;
    S().warned.clear();
}

const std::vector<std::string>& SortingLayers::Names() { return S().names; }

}  // namespace ch
