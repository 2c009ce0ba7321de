#pragma once
// The few interface pieces the phone's own screens are made of (plain colours and text, no art of
// the game's): built in code, since they stand for screens the platform draws.
#include <string>

#include "platform/core/Math.hpp"
#include "platform/core/SceneObject.hpp"

namespace ch {
class UIButton;
class UIText;
}  // namespace ch

namespace ch::detail {

// A root object kept across scene loads, on a canvas of its own drawn over the game's.
SceneObject& ScreenRoot(World& world, const std::string& name, int sortOrder, Color shade);
// A child placed in its parent by anchors (a point when both are the same), size and offset.
SceneObject& Box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset,
                 Vec2 pivot = {0.5f, 0.5f});
void Fill(SceneObject& object, Color color, bool blocksPresses = false);
UIText& Label(SceneObject& parent, const std::string& name, const std::string& text, Vec2 size, Vec2 offset,
              float fontSize, Color color = Color::White(), bool left = false);
// A button calling `operation` on the behaviours of `target`.
UIButton& Button(SceneObject& parent, const std::string& name, const std::string& text, Vec2 size, Vec2 offset,
                 SceneObject& target, const std::string& operation, Vec2 anchor = {0.5f, 0.5f});

}  // namespace ch::detail
