#pragma once
// Draws a sprite at its object's transform: position, rotation, and scale (a negative scale
// mirrors). The sheet's pivot sits on the object's position. In tiled mode the sprite repeats
// over `size` world units (backgrounds); `textureOffset` shifts the picture inside the drawn area
// by fractions of the sprite, wrapping around (scrolling backgrounds and water).
#include <string>

#include "platform/render/Drawable.hpp"
#include "platform/render/Sprite.hpp"

namespace ch {

enum class SpriteDrawMode { Simple, Tiled };

class SpriteRenderer final : public Drawable, public AnimTarget {
public:
    Sprite sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1};  // world units, tiled mode
    Vec2 textureOffset{0, 0};
    // A clip of the sheet played in a loop when the object has no Animator (coins, decorations).
    // It runs on game time from the renderer's creation; the frame is worked out when drawn, so a
    // sprite nobody sees costs nothing per frame.
    std::string clip;

    void OnCreate() override;
    void Draw(Painter& painter) override;

    // World box of the drawn area.
    Bounds WorldBounds() const;

    void SetAnimatedFrame(const std::shared_ptr<SpriteSheet>& sheet, const std::string& sheetPath, int frame) override;
    bool SetAnimatedLoop(const std::shared_ptr<SpriteSheet>& sheet, const std::string& sheetPath,
                         const std::string& clip, float from, double since, float rate, bool unscaled) override;
    const SpriteSheet* ShownSheet() const override { return sprite.sheet.Get(); }
    void SetAnimatedAlpha(float alpha) override { color.a = alpha; }

private:
    Bounds LocalRect() const;
    void ShowClipFrame();
    double clipStart_ = 0;
    bool animated_ = false;  // an animator sets the frames
    struct Loop {
        std::string clip;  // empty: none
        float from = 0, rate = 0;
        double since = 0;
        bool unscaled = false;
    } loop_;  // an animator's waiting clip (SetAnimatedLoop)
};

}  // namespace ch

CH_ENUM(ch::SpriteDrawMode, "Simple", "Tiled");
