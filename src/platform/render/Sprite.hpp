#pragma once
// A picture to show: one frame of a sprite sheet, or a whole plain texture. Renderers and UI images
// hold one and game code exchanges them. In data a sprite is written
//   "sprites/coin.json"        frame 0 of the sheet
//   "sprites/coin.json#3"      frame 3
//   "sprites/block.json#used"  the first frame of the clip "used"
//   "ui/white.png"             a plain texture (pivot at its centre, 32 pixels per unit)
//   {"sheet": "sprites/coin.json", "frame": 3}
#include <memory>
#include <string>

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/SpriteSheet.hpp"
#include "platform/render/Texture.hpp"

namespace ch {

struct Sprite {
    Asset<SpriteSheet> sheet;
    int frame = 0;
    Asset<Texture> texture;  // used when there is no sheet

    explicit operator bool() const { return sheet || texture; }
    bool operator==(const Sprite& o) const {
        return sheet.Get() == o.sheet.Get() && texture.Get() == o.texture.Get() && (!sheet || frame == o.frame);
    }

    const Texture* GetTexture() const;
    // Pixel rectangle in the texture (from its top-left).
    void SourceRect(int& x, int& y, int& w, int& h) const;
    Vec2 SizeUnits() const;  // world size at scale 1
    Vec2 Pivot() const;      // fraction from the bottom-left
    float PixelsPerUnit() const { return sheet ? sheet->pixelsPerUnit : 32.f; }

    // The same text forms as in data; throws DataError with the reason.
    static Sprite Parse(const std::string& text);
    std::string ToString() const;
};

template <>
struct FieldCodec<Sprite> {
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static void Read(Sprite& v, const Json& j, LoadContext& ctx);
    static Json Write(const Sprite& v);
};

}  // namespace ch
