#include "platform/ui/UIImage.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Painter.hpp"
#include "platform/ui/UIRect.hpp"

namespace ch {

CH_REGISTER(UIImage) {
    t.Base<UIGraphic>();
    t.Field("sprite", &UIImage::sprite);
    t.Field("preserveAspect", &UIImage::preserveAspect);
    t.Op("SetNativeSize", &UIImage::SetNativeSize);
}

void UIImage::SetNativeSize() {
    int x, y, w, h;
    sprite.SourceRect(x, y, w, h);
    if (auto* r = Get<UIRect>(); r && w > 0) r->size = {static_cast<float>(w), static_cast<float>(h)};
}

void UIImage::SetAnimatedFrame(const std::shared_ptr<SpriteSheet>& sheet, const std::string& sheetPath, int frame) {
    if (sheet && sheet.get() != sprite.sheet.Get()) {
        sprite.sheet.ptr = sheet;
        sprite.sheet.path = sheetPath;
    }
    sprite.frame = frame;
}

void UIImage::DrawUi(Painter& p, const Bounds& r, Vec2 scale, Color tint) {
    SDL_FRect dst = p.ScreenRectToTarget(r);
    const Texture* tex = sprite.GetTexture();
    if (!tex) {
        p.FillRect(dst, tint);
        return;
    }
    int sx, sy, sw, sh;
    sprite.SourceRect(sx, sy, sw, sh);
    if (sw <= 0 || sh <= 0) return;
    if (preserveAspect && dst.w > 0 && dst.h > 0) {
        float k = std::min(dst.w / sw, dst.h / sh);
        float w = sw * k, h = sh * k;
        dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
    }
    int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    p.Image(*tex, {sx, sy, sw, sh}, dst, tint, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace ch
