#pragma once
// Named layers (up to 32) and masks built from them. Names come from data (scenes.json "layers");
// the defaults below hold until then.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ch {

struct LayerMask {
    uint32_t bits = 0;
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr bool operator==(const LayerMask&) const = default;
    static constexpr LayerMask All() { return {0xffffffffu}; }
    static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    // Unknown names are skipped; ok (if given) tells whether all were known.
    static LayerMask FromNames(const std::vector<std::string>& names, bool* ok = nullptr);
};

class Layers final {
public:
    static int NameToLayer(std::string_view name);                // -1 if unknown
    static std::string LayerName(int layer);                      // "" if unnamed
    static void SetNames(const std::vector<std::string>& names);  // index = layer
    static const std::vector<std::string>& Names();
};

}  // namespace ch
