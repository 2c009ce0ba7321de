#include "platform/services/detail/ServiceUi.hpp"

#include "platform/core/Layers.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UICanvas.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UIText.hpp"

namespace ch::detail {

SceneObject& ScreenRoot(World& world, const std::string& name, int sortOrder, Color shade) {
    SceneObject& root = world.CreateObject(name);
    // When the lookup gives a negative index, the root keeps the layer it was created with.
    if (int ui = Layers::NameToLayer("UI"); ui >= 0) root.layer = ui;
    root.KeepAcrossLoads();
    root.AddBehaviour<UICanvas>().sortOrder = sortOrder;
    // The shade takes presses itself, so that they do not reach the game's own UI beneath the
    // screen.
    Fill(root, shade, true);
    return root;
}

SceneObject& Box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset, Vec2 pivot) {
    SceneObject& o = parent.GetWorld().CreateObject(name, &parent);
    o.layer = parent.layer;
    auto& r = o.AddBehaviour<UIRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.size = size;
    o.transform.SetLocalPosition(Vec3(offset));
    return o;
}

void Fill(SceneObject& object, Color color, bool blocksPresses) {
    auto& img = object.AddBehaviour<UIImage>();
    img.color = color;
    img.raycastTarget = blocksPresses;
}

UIText& Label(SceneObject& parent, const std::string& name, const std::string& text, Vec2 size, Vec2 offset,
              float fontSize, Color color, bool left) {
    SceneObject& o = Box(parent, name, {0.5f, 0.5f}, size, offset);
    auto& t = o.AddBehaviour<UIText>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.bold = true;
    t.alignment = left ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter;
    // The text lies over the button's image and must let presses through to it.
    t.raycastTarget = false;
    return t;
}

UIButton& Button(SceneObject& parent, const std::string& name, const std::string& text, Vec2 size, Vec2 offset,
                 SceneObject& target, const std::string& operation, Vec2 anchor) {
    SceneObject& o = Box(parent, name, anchor, size, offset);
    Fill(o, {0.93f, 0.93f, 0.95f, 1}, true);
    // The font size follows the button's height: a button 64 high gets text of size 32.
    Label(o, "Text", text, size, {}, size.y * 0.5f, {0.12f, 0.12f, 0.16f, 1});
    auto& b = o.AddBehaviour<UIButton>();
    // The press runs the operation on target, not on the button's own object, so a behaviour there
    // has to register that name, as AdOverlay does with "Close".
    b.target = &target;
    b.onClick = operation;
    return b;
}

}  // namespace ch::detail
