/*
 * Keeps one process-wide list of layer names, where a name's index is its layer number, and builds
 * masks by looking names up in it.
 */
#include "platform/core/Layers.hpp"

namespace ch {
namespace {
std::vector<std::string>& N() {
    static std::vector<std::string> names{"Default", "Ground",  "Player",      "Enemies",  "Platform",
                                          "Pickups", "Hazards", "Projectiles", "Triggers", "UI"};
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = N();
    // Empty names mark unnamed layers and never match; of duplicates the lowest layer wins.
    for (size_t i = 0; i < n.size(); ++i)
        if (!n[i].empty() && n[i] == name) return static_cast<int>(i);
    return -1;
}
std::string Layers::LayerName(int layer) {
    auto& n = N();
    return layer >= 0 && static_cast<size_t>(layer) < n.size() ? n[layer] : std::string{};
}
void Layers::SetNames(const std::vector<std::string>& names) {
    N() = names;
    // A mask has 32 bits, so this keeps the shift in FromNames in range.
    if (N().size() > 32) N().resize(32);
}
const std::vector<std::string>& Layers::Names() { return N(); }

LayerMask LayerMask::FromNames(const std::vector<std::string>& names, bool* ok) {
    LayerMask m;
    bool all = true;
    for (auto& name : names) {
        // With the default names, {"Ground", "Nope"} gives bits 2 and ok false.
        int l = Layers::NameToLayer(name);
        if (l < 0)
            all = false;
        else
            m.bits |= 1u << l;
    }
    if (ok) *ok = all;
    return m;
}

}  // namespace ch
