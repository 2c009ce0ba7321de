#pragma once
// Effects shown again and again by one owner (a launcher's flashes and its shots' puffs): copies
// are switched off when their animation is over and shown again instead of made anew, so a level
// that keeps firing makes nothing new once every copy exists. A copy lives at most kEffectLife s.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace ch {

class SceneObject;
class World;

class EffectPool final {
public:
    explicit EffectPool(int capacity) : capacity_(capacity) { entries_.reserve(static_cast<size_t>(capacity)); }

    // Shows a copy of the effect at the position (nothing when it is not set). A copy that removes
    // itself (an AutoDestroy) is simply made again next time.
    void Show(World& world, const Template& effect, Vec3 position);
    // Switches off the copies whose time is up; call once a frame.
    void Update();
    int Size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        Ref<SceneObject> object;
        std::string name;
        double until = 0;  // game time it is switched off
    };
    int capacity_;
    std::vector<Entry> entries_;
};

}  // namespace ch
