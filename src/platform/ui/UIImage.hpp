#pragma once
// A picture filling its rectangle: a sprite (a sheet frame or a plain texture), or without one a
// plain rectangle in its colour.
#include "platform/render/Sprite.hpp"
#include "platform/ui/UIGraphic.hpp"

namespace ch {

class UIImage final : public UIGraphic {
public:
    Sprite sprite;
    bool preserveAspect = false;  // fit the picture inside the rectangle, centred

    void SetSprite(const Sprite& s) { sprite = s; }
    // Sizes the object's UIRect to the picture's pixels (one reference unit per pixel).
    void SetNativeSize();

    void DrawUi(Painter& painter, const Bounds& screenRect, Vec2 scale, Color tint) override;
    void SetAnimatedFrame(const std::shared_ptr<SpriteSheet>& sheet, const std::string& sheetPath, int frame) override;
    const SpriteSheet* ShownSheet() const override { return sprite.sheet.Get(); }
};

}  // namespace ch
