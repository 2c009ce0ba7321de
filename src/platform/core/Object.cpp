/*
 * Registers each object in one shared slot table for as long as it lives, and looks handles up
 * there. Freed slots are reused, the last freed first.
 */
#include "platform/core/Object.hpp"

namespace ch {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{1};  // slot 0 is never used
    std::vector<uint32_t> free;
};
Table& T() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = T();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].object = this;
    handle_ = {slot, t.slots[slot].generation};
}

Object::~Object() {
    auto& t = T();
    auto& s = t.slots[handle_.slot];
    s.object = nullptr;
    // Outdates the handles given out so far: {5, 1} no longer matches once slot 5 is at generation
    // 2, even with a new object in it.
    ++s.generation;
    t.free.push_back(handle_.slot);
}

Object* Object::Resolve(Handle h) {
    auto& t = T();
    if (h.slot == 0 || h.slot >= t.slots.size()) return nullptr;
    const auto& s = t.slots[h.slot];
    return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace ch
