/*
 * Draws labels by rendering the whole string to a texture with SDL_ttf and painting it inside the
 * label's rectangle. DrawUi converts sizes to pixels, compares them and the text with what the
 * label's cache was made from, and renders again when something differs. Text is rendered in white
 * so that the colour can be applied when painting, without a new render. An outline is a second
 * texture painted underneath.
 */
#include "platform/ui/UIText.hpp"

#include <SDL_ttf.h>

#include <map>
#include <tuple>

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Painter.hpp"
#include "platform/ui/Fonts.hpp"
#include "platform/ui/UICanvas.hpp"

namespace ch {

CH_REGISTER(UIText) {
    t.Base<UIGraphic>();
    t.Field("text", &UIText::text);
    t.Field("fontSize", &UIText::fontSize);
    t.Field("alignment", &UIText::alignment);
    t.Field("bold", &UIText::bold);
    t.Field("wrap", &UIText::wrap);
    t.Field("outlineColor", &UIText::outlineColor);
    t.Field("outlineWidth", &UIText::outlineWidth);
}

namespace {
// Open fonts by (bold, pixel size, outline pixels); kept for the whole run.
TTF_Font* OpenFont(bool bold, int px, int outline) {
    static auto* fonts = new std::map<std::tuple<bool, int, int>, TTF_Font*>;
    // Shared by the three failures below, so only the first of them is logged, although labels ask
    // for fonts while drawing.
    static bool reported = false;
    auto key = std::make_tuple(bold, px, outline);
    if (auto it = fonts->find(key); it != fonts->end()) return it->second;
    // Returns without storing an entry, so the next call tries to start the library again. A font
    // that cannot be found or opened is stored as null and not tried again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!reported) Log::Error("Cannot start the font library: {}", TTF_GetError());
        reported = true;
        return nullptr;
    }
    std::string error;
    std::string path = Fonts::Find(bold, error);
    TTF_Font* f = nullptr;
    if (path.empty()) {
        if (!reported) Log::Error("Text cannot be drawn: {}", error);
        reported = true;
    } else {
        f = TTF_OpenFont(path.c_str(), px);
        if (!f) {
            if (!reported) Log::Error("Cannot open the font '{}': {}", path, TTF_GetError());
            reported = true;
        } else if (outline > 0) {
            // The outline is a setting of the open font itself, so it is part of the key: fill and
            // edge must not share one font object.
            TTF_SetFontOutline(f, outline);
        }
    }
    (*fonts)[key] = f;
    return f;
}

std::shared_ptr<Texture> RenderText(const std::string& text, bool bold, int px, int outline, int wrapPx) {
    TTF_Font* font = OpenFont(bold, px, outline);
    if (!font || text.empty()) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    // The plain call does not break lines, so text holding a newline takes the wrapped one even
    // with wrap off; a width of 0 then breaks at newlines only.
    SDL_Surface* s =
        (wrapPx > 0 || text.find('\n') != std::string::npos)
            ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(wrapPx, 0)))
            : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    return s ? TextureFromSurface(s, "text") : nullptr;
}
}  // namespace

// What the last render was made from, and its textures; edge is null without an outline.
struct UIText::Cache {
    std::string text;
    int px = 0, outline = 0, wrapPx = 0;
    bool bold = false;
    std::shared_ptr<Texture> fill, edge;
};

// Defined here, where Cache is complete, because the unique_ptr member needs that to delete it.
UIText::UIText() = default;
UIText::~UIText() = default;

void UIText::DrawUi(Painter& p, const Bounds& r, Vec2 scale, Color tint) {
    if (text.empty()) return;
    // Only the vertical scale sets the text size, and mirroring does not make it negative. With
    // fontSize 32, scale 1 and a view 1080 pixels high, k is 1.5 and px is 48.
    float k = UICanvas::Scale() * std::fabs(scale.y);
    int px = std::max(1, static_cast<int>(std::lround(fontSize * k)));
    int outline = outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * k))) : 0;
    int wrapPx = wrap ? std::max(1, static_cast<int>(r.max.x - r.min.x)) : 0;
    if (!cache_) cache_ = std::make_unique<Cache>();
    Cache& c = *cache_;
    if (c.text != text || c.px != px || c.outline != outline || c.wrapPx != wrapPx || c.bold != bold || !c.fill) {
        c.text = text;
        c.px = px;
        c.outline = outline;
        c.wrapPx = wrapPx;
        c.bold = bold;
        c.fill = RenderText(text, bold, px, 0, wrapPx);
        c.edge = outline > 0 ? RenderText(text, bold, px, outline, wrapPx) : nullptr;
    }
    if (!c.fill) return;

    SDL_FRect box = p.ScreenRectToTarget(r);
    float w = static_cast<float>(c.fill->Width()), h = static_cast<float>(c.fill->Height());
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, giving column 2
    // and row 1.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float x = col == 0 ? box.x : col == 1 ? box.x + (box.w - w) / 2 : box.x + box.w - w;
    float y = row == 0 ? box.y : row == 1 ? box.y + (box.h - h) / 2 : box.y + box.h - h;
    // Whole pixels, so the texture is not resampled into a blur.
    x = std::round(x);
    y = std::round(y);
    if (c.edge) {
        Color e{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * tint.a};
        // The outlined texture has an extra margin of outline pixels on each side, so it starts
        // that much up and left to line up with the fill.
        p.Image(*c.edge, {0, 0, c.edge->Width(), c.edge->Height()},
                {x - outline, y - outline, static_cast<float>(c.edge->Width()), static_cast<float>(c.edge->Height())},
                e);
    }
    p.Image(*c.fill, {0, 0, c.fill->Width(), c.fill->Height()}, {x, y, w, h}, tint);
}

}  // namespace ch
