/*
 * Turns a sprite and a rectangle into paint calls: DrawUi chooses a plain fill, a nine-part slice
 * or one whole picture, in that order of precedence. The border that selects slicing is read from
 * data by the codec, which refuses negative and non-finite sides. Animation writes the same sprite
 * field that drawing reads, so a new frame shows at the next draw.
 */
#include "platform/ui/UIImage.hpp"

#include <cmath>

#include "platform/render/Painter.hpp"
#include "platform/ui/UICanvas.hpp"
#include "platform/ui/UIRect.hpp"

namespace ch {

CH_REGISTER(UIImage) {
    t.Base<UIGraphic>();
    t.Field("sprite", &UIImage::sprite);
    t.Field("preserveAspect", &UIImage::preserveAspect);
    t.Field("border", &UIImage::border);
    t.Field("borderScale", &UIImage::borderScale);
    t.Op("SetNativeSize", &UIImage::SetNativeSize);
}

void FieldCodec<SliceBorder>::Read(SliceBorder& v, const Json& j, LoadContext& ctx) {
    auto side = [&ctx](const Json& s) {
        float f = 0;
        FieldCodec<float>::Read(f, s, ctx);
        if (f < 0 || !std::isfinite(f)) detail::Expected("a border of 0 pixels or more", s);
        return f;
    };
    if (j.is_number()) {
        float f = side(j);
        v = {f, f, f, f};
        return;
    }
    if (!j.is_object()) detail::Expected("a border in pixels or {\"left\", \"top\", \"right\", \"bottom\"}", j);
    // Filled aside and copied at the end, so an unknown side leaves v as it was.
    SliceBorder b;
    for (auto& [key, value] : j.items()) {
        if (key == "left")
            b.left = side(value);
        else if (key == "top")
            b.top = side(value);
        else if (key == "right")
            b.right = side(value);
        else if (key == "bottom")
            b.bottom = side(value);
        else
            throw DataError("unknown border side '" + key + "' (expected left, top, right, bottom)");
    }
    v = b;
}

Json FieldCodec<SliceBorder>::Write(const SliceBorder& v) {
    return {{"left", v.left}, {"top", v.top}, {"right", v.right}, {"bottom", v.bottom}};
}

void UIImage::SetNativeSize() {
    int x, y, w, h;
    sprite.SourceRect(x, y, w, h);
    // Without a UIRect, or with a sprite that has no width, the size stays as it is.
    if (auto* r = Get<UIRect>(); r && w > 0) r->size = {static_cast<float>(w), static_cast<float>(h)};
}

void UIImage::SetAnimatedFrame(const std::shared_ptr<SpriteSheet>& sheet, const std::string& sheetPath, int frame) {
    // A null sheet keeps the current one; the frame number changes either way.
    if (sheet && sheet.get() != sprite.sheet.Get()) {
        sprite.sheet.ptr = sheet;
        sprite.sheet.path = sheetPath;
    }
    sprite.frame = frame;
}

namespace {
// Draws the picture's rectangle src into dst in nine parts with the given borders: b in picture
// pixels, k target pixels per picture pixel.
void DrawSliced(Painter& p, const Texture& tex, const SDL_Rect& src, const SDL_FRect& dst, const SliceBorder& b, Vec2 k,
                Color tint) {
    // Source columns and rows (pixels), clamped into the picture.
    float sl = std::min(b.left, static_cast<float>(src.w)), sr = std::min(b.right, src.w - sl);
    // As with the columns, the first side is served first: in a picture 10 pixels high, borders of
    // 8 and 8 become 8 and 2, with no middle.
    float st = std::min(b.top, static_cast<float>(src.h)), sb = std::min(b.bottom, src.h - st);
    // Target borders; when they do not fit, they shrink alike so the corners still meet.
    float dl = sl * k.x, dr = sr * k.x, dt = st * k.y, db = sb * k.y;
    // Borders of 30 and 10 in a target 20 wide are both halved, to 15 and 5, and the middle
    // vanishes.
    if (dl + dr > dst.w && dl + dr > 0) {
        float f = dst.w / (dl + dr);
        dl *= f;
        dr *= f;
    }
    if (dt + db > dst.h && dt + db > 0) {
        float f = dst.h / (dt + db);
        dt *= f;
        db *= f;
    }
    // Whole target pixels at the cuts, so neighbouring parts neither overlap nor leave a seam.
    const float xs[4] = {std::round(dst.x), std::round(dst.x + dl), std::round(dst.x + dst.w - dr),
                         std::round(dst.x + dst.w)};
    const float ys[4] = {std::round(dst.y), std::round(dst.y + dt), std::round(dst.y + dst.h - db),
                         std::round(dst.y + dst.h)};
    // Source cuts drop fractions: a border of 2.5 cuts at pixel 2, though its target width comes
    // from 2.5.
    const int sx[4] = {src.x, src.x + static_cast<int>(sl), src.x + src.w - static_cast<int>(sr), src.x + src.w};
    const int sy[4] = {src.y, src.y + static_cast<int>(st), src.y + src.h - static_cast<int>(sb), src.y + src.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_FRect d{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // A side without a border, or a middle squeezed out, leaves parts with no area.
            if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            p.Image(tex, s, d, tint);
        }
}
}  // namespace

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
    if (border.Any()) {
        // Border lengths must be positive, as r has min <= max even when mirrored, so the signs of
        // the scale are dropped here.
        float k = borderScale * UICanvas::Scale();
        DrawSliced(p, *tex, {sx, sy, sw, sh}, dst, border, {k * std::fabs(scale.x), k * std::fabs(scale.y)}, tint);
        return;
    }
    if (preserveAspect && dst.w > 0 && dst.h > 0) {
        // The smaller ratio fits both ways: a 100 by 50 picture in a 200 by 200 target gets k = 2,
        // is drawn 200 by 100 and starts 50 pixels in along y.
        float k = std::min(dst.w / sw, dst.h / sh);
        float w = sw * k, h = sh * k;
        dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
    }
    // The rectangle does not show a negative scale, so mirroring is passed on as a flip.
    int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    p.Image(*tex, {sx, sy, sw, sh}, dst, tint, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace ch
