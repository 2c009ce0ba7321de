#pragma once
// A picture filling its rectangle: a sprite (a sheet frame or a plain texture), or without one a
// plain rectangle in its colour. With a border the picture is sliced in nine: the corners keep
// their size (borderScale reference units per picture pixel), the edges stretch along their
// side and the middle both ways, so one small panel or button picture makes any size.
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/UIGraphic.hpp"

namespace ch {

// Borders of a sliced picture, in picture pixels.
struct SliceBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
    bool operator==(const SliceBorder&) const = default;
};

class UIImage final : public UIGraphic {
public:
    Sprite sprite;
    bool preserveAspect = false;  // fit the picture inside the rectangle, centred (not when sliced)
    SliceBorder border;           // none: the picture is stretched whole
    float borderScale = 1;        // reference units per picture pixel in the border

    void SetSprite(const Sprite& s) { sprite = s; }
    // Sizes the object's UIRect to the picture's pixels (one reference unit per pixel).
    void SetNativeSize();

    void DrawUi(Painter& painter, const Bounds& screenRect, Vec2 scale, Color tint) override;
    void SetAnimatedFrame(const std::shared_ptr<SpriteSheet>& sheet, const std::string& sheetPath, int frame) override;
    const SpriteSheet* ShownSheet() const override { return sprite.sheet.Get(); }
};

// In data: one number for all four sides, or {"left", "top", "right", "bottom"} as the art's
// descriptions (data/ui/*.json) write them; missing sides are 0.
template <>
struct FieldCodec<SliceBorder> {
    static constexpr FieldKind kind = FieldKind::Struct;
    static void Read(SliceBorder& v, const Json& j, LoadContext& ctx);
    static Json Write(const SliceBorder& v);
};

}  // namespace ch
