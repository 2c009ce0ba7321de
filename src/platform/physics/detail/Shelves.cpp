#include "platform/physics/detail/Shelves.hpp"

namespace ch::physics {

int Shelves::Take(bool trigger) {
    auto& open = open_[trigger ? 1 : 0];
    while (!open.empty() && shelves_[open.back()].count >= kSize) open.pop_back();
    if (open.empty()) {
        b2BodyDef def;  // static, at the origin
        def.enabled = !trigger;
        shelves_.push_back({(trigger ? idle_ : b2_).CreateBody(&def), 0, trigger});
        open.push_back(static_cast<int>(shelves_.size()) - 1);
    }
    int k = open.back();
    ++shelves_[k].count;
    return k;
}

void Shelves::Release(int shelf) {
    // Back in the open list when it drops below full; a shelf already listed may be listed twice,
    // which Take skips past once it is full again.
    Shelf& s = shelves_[shelf];
    if (s.count-- == kSize) open_[s.trigger ? 1 : 0].push_back(shelf);
}

}  // namespace ch::physics
