#pragma once
// A text label in DejaVu Sans (see Fonts), drawn at the screen's resolution so it stays sharp.
// fontSize and outlineWidth are in reference units. "\n" breaks lines; with wrap on, long lines
// also break at the rectangle's width.
#include <memory>
#include <string>

#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/UIGraphic.hpp"

namespace ch {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Texture;

class UIText final : public UIGraphic {
public:
    std::string text;
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 0;

    UIText();
    ~UIText() override;

    void SetText(const std::string& t) { text = t; }
    const std::string& GetText() const { return text; }

    void DrawUi(Painter& painter, const Bounds& screenRect, Vec2 scale, Color tint) override;

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

}  // namespace ch

CH_ENUM(ch::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
        "LowerLeft", "LowerCenter", "LowerRight");
