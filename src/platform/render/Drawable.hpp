#pragma once
// Base of everything drawn in the world pass. Drawables are drawn by sorting layer (see
// SortingLayers), then orderInLayer, then creation order.
#include <memory>
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"

namespace ch {

class Painter;

class Drawable : public Behaviour {
public:
    std::string sortingLayer = "Default";
    int orderInLayer = 0;

    // Engine only: draw into the world pass (the painter's view is the camera's).
    virtual void Draw(Painter& painter) = 0;
};

// What an animator drives on its object: the frame shown and an opacity.
class AnimTarget {
public:
    virtual ~AnimTarget() = default;
    virtual void SetAnimatedFrame(const std::shared_ptr<class SpriteSheet>& sheet, const std::string& sheetPath,
                                  int frame) = 0;
    // The sheet shown now; animations without a sheet of their own take their clips from it.
    virtual const SpriteSheet* ShownSheet() const = 0;
    virtual void SetAnimatedAlpha(float alpha) = 0;
    // A looping clip of `sheet` (of the shown sheet when null) whose frames are worked out when
    // drawn: clip time `from` at game time `since` (unscaled time when `unscaled`), advancing
    // `rate` clip seconds a second. Ends at the next SetAnimatedFrame. False: this target cannot.
    virtual bool SetAnimatedLoop(const std::shared_ptr<class SpriteSheet>& /*sheet*/, const std::string& /*sheetPath*/,
                                 const std::string& /*clip*/, float /*from*/, double /*since*/, float /*rate*/,
                                 bool /*unscaled*/) {
        return false;
    }
};

}  // namespace ch
