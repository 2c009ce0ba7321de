#include "platform/physics/detail/Shelves.hpp"

namespace ch::physics {

int Shelves::Take() {
    while (!open_.empty() && shelves_[open_.back()].count >= kSize) open_.pop_back();
    if (open_.empty()) {
        b2BodyDef def;  // static, at the origin
        shelves_.push_back({b2_.CreateBody(&def), 0});
        open_.push_back(static_cast<int>(shelves_.size()) - 1);
    }
    int k = open_.back();
    ++shelves_[k].count;
    return k;
}

void Shelves::Release(int shelf) {
    // Back in the open list when it drops below full; a shelf already listed may be listed twice,
    // which Take skips past once it is full again.
    if (shelves_[shelf].count-- == kSize) open_.push_back(shelf);
}

}  // namespace ch::physics
