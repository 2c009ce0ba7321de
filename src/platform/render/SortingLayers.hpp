#pragma once
// Named sorting layers, drawn in list order: the first name is drawn first (furthest back).
// Data may replace the list; the defaults hold until then.
#include <string>
#include <string_view>
#include <vector>

namespace ch {

class SortingLayers final {
public:
    // Index of a layer name; an unknown name sorts as "Default" (a warning is logged once per name).
    static int IndexOf(std::string_view name);
    static void SetNames(const std::vector<std::string>& names);
    static const std::vector<std::string>& Names();
    static std::vector<std::string> DefaultNames() { return {"Background", "Default", "Foreground", "Effects"}; }
};

}  // namespace ch
