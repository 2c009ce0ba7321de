/*
 * Checks a tile layer once when it is set, then draws the part of it that the view covers.
 * SetLayer turns each raw tile number into a Cell holding a tileset index, flip bits and a source
 * position, so Draw needs no searching or checking per tile. Cells refer to tilesets by their
 * place in the sorted list, so the two are replaced together. Draw works out the layer's origin,
 * parallax included, then the visible range of columns and rows, and paints those cells.
 */
#include "platform/render/TilemapRenderer.hpp"

#include <algorithm>

#include "platform/core/DataError.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Painter.hpp"

namespace ch {

CH_REGISTER(TilemapRenderer) {
    t.Base<Drawable>();
    t.Field("color", &TilemapRenderer::color);
}

// Everything is built in locals and moved into the members at the end, so a DataError on the way
// leaves the previous layer as it was.
void TilemapRenderer::SetLayer(TileLayerData data) {
    // Negative sizes are ruled out first, since converting them to size_t would give huge values.
    if (data.width < 0 || data.height < 0 || data.gids.size() != static_cast<size_t>(data.width) * data.height)
        throw DataError("tile layer '" + data.name + "': " + std::to_string(data.gids.size()) + " tiles for " +
                        std::to_string(data.width) + " x " + std::to_string(data.height) + " cells");
    std::vector<Tileset> sets;
    for (auto& ts : data.tilesets) {
        std::string error;
        auto tex = Texture::Load(ts.image, error);
        if (!tex) throw DataError("tile layer '" + data.name + "': tileset image: " + error);
        if (ts.tileWidth <= 0 || ts.tileHeight <= 0)
            throw DataError("tile layer '" + data.name + "': tileset '" + ts.image + "' has no tile size");
        if (ts.margin < 0 || ts.spacing < 0)
            throw DataError("tile layer '" + data.name + "': tileset '" + ts.image +
                            "' has a negative margin or spacing");
        // The last tile has no spacing after it, so one spacing is added before dividing. For a
        // 54-pixel image with margin 1, spacing 2 and 16-pixel tiles, (54 - 2 + 2) / 18 gives 3
        // columns.
        Tileset s{tex, ts};
        // In 64 bits: sizes come from the map file.
        int64_t fitX =
            (int64_t(tex->Width()) - 2 * int64_t(ts.margin) + ts.spacing) / (int64_t(ts.tileWidth) + ts.spacing);
        int64_t fitY =
            (int64_t(tex->Height()) - 2 * int64_t(ts.margin) + ts.spacing) / (int64_t(ts.tileHeight) + ts.spacing);
        fitX = std::max<int64_t>(fitX, 0);
        fitY = std::max<int64_t>(fitY, 0);
        // Values from the map win, and only absent ones are derived from the image. The caps keep
        // the results within an int.
        if (s.data.columns <= 0) s.data.columns = static_cast<int>(std::min<int64_t>(fitX, 1 << 20));
        if (s.data.tileCount <= 0)
            s.data.tileCount = static_cast<int>(std::min<int64_t>(int64_t(s.data.columns) * fitY, 1 << 24));
        sets.push_back(std::move(s));
    }
    // The search below needs ascending first gids, and the cells store positions in this order, so
    // sorting must come before both.
    std::sort(sets.begin(), sets.end(),
              [](const Tileset& a, const Tileset& b) { return a.data.firstGid < b.data.firstGid; });

    std::vector<Cell> cells(data.gids.size());
    for (size_t i = 0; i < data.gids.size(); ++i) {
        uint32_t raw = data.gids[i];
        // The flip bits share the number with the tile, so they are masked off before the search.
        // A remainder of 0 means an empty cell.
        uint32_t gid = raw & ~(kFlipH | kFlipV | kFlipD | kFlipHex);
        if (gid == 0) continue;
        int found = -1;
        // Going backwards finds the tileset with the highest first gid not above this one. With
        // first gids 1 and 65, gid 70 falls in the second, as local tile 5.
        for (int k = static_cast<int>(sets.size()) - 1; k >= 0; --k)
            if (static_cast<uint32_t>(sets[k].data.firstGid) <= gid) {
                found = k;
                break;
            }
        int local = found < 0 ? -1 : static_cast<int>(gid) - sets[found].data.firstGid;
        if (found < 0 || local >= sets[found].data.tileCount)
            throw DataError("tile layer '" + data.name + "': tile " + std::to_string(gid) + " at cell (" +
                            std::to_string(i % data.width) + ", " + std::to_string(i / data.width) +
                            ") is in no tileset");
        const TilesetData& ts = sets[found].data;
        Cell& c = cells[i];
        c.tileset = static_cast<int16_t>(found);
        // Packs H, V and D as 1, 2 and 4, the index into Draw's kOrient table.
        c.flips = static_cast<uint8_t>(((raw & kFlipH) ? 1 : 0) | ((raw & kFlipV) ? 2 : 0) | ((raw & kFlipD) ? 4 : 0));
        // Local tile 5 with 4 columns, 16-pixel tiles, margin 1 and spacing 2 is in column 1, so
        // srcX is 1 + 18 = 19. The max avoids dividing by zero before the next check rejects such
        // a tileset.
        int64_t srcX = ts.margin + int64_t(local % std::max(ts.columns, 1)) * (int64_t(ts.tileWidth) + ts.spacing);
        int64_t srcY = ts.margin + int64_t(local / std::max(ts.columns, 1)) * (int64_t(ts.tileHeight) + ts.spacing);
        // Column and tile counts given by the map may promise more than the picture holds, so the
        // actual rectangle is tested too.
        if (ts.columns <= 0 || srcX + ts.tileWidth > sets[found].texture->Width() ||
            srcY + ts.tileHeight > sets[found].texture->Height())
            throw DataError("tile layer '" + data.name + "': tile " + std::to_string(gid) +
                            " lies outside its tileset image '" + ts.image + "'");
        c.srcX = static_cast<int>(srcX);
        c.srcY = static_cast<int>(srcY);
    }
    // The data moves last because the messages above still use its name and sizes.
    data_ = std::move(data);
    tilesets_ = std::move(sets);
    cells_ = std::move(cells);
}

// Row 0 is the top row. The value comes back raw, flip bits included, and a position outside the
// layer gives 0, the same as an empty cell.
uint32_t TilemapRenderer::GidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= data_.width || y >= data_.height) return 0;
    return data_.gids[static_cast<size_t>(y) * data_.width + x];
}

void TilemapRenderer::Draw(Painter& p) {
    if (cells_.empty() || data_.opacity <= 0.f || color.a <= 0.f) return;
    const Bounds& view = p.ViewBounds();
    Vec2 centre = view.Center();
    // Parallax: the layer is pushed along with the camera by (1 - factor) of its travel.
    Vec2 shift{(centre.x - data_.parallaxOrigin.x) * (1 - data_.parallax.x),
               (centre.y - data_.parallaxOrigin.y) * (1 - data_.parallax.y)};
    // With a factor of 0.5 and the view centre 10 units right of the parallax origin, the layer
    // shifts 5 units right and so passes at half speed. Only the object's position is used, not
    // its rotation or scale.
    Vec2 origin = data_.topLeft + shift + GetTransform().Position().xy();
    float cw = data_.cellSize.x, chh = data_.cellSize.y;
    if (cw <= 0 || chh <= 0) return;

    // Tiles bigger than a cell stand on the cell's bottom-left corner and reach up and right.
    float maxW = 0, maxH = 0;
    for (auto& ts : tilesets_) {
        maxW = std::max(maxW, ts.data.tileWidth / data_.pixelsPerUnit);
        maxH = std::max(maxH, ts.data.tileHeight / data_.pixelsPerUnit);
    }
    // The range is widened left by the widest tile and, in y1, down by the tallest, so that
    // oversized tiles anchored outside the view still show. For a view of 10..20, cells of 1 unit,
    // origin 0 and a widest tile of 2, columns 8 to 20 are visited.
    int x0 = std::max(0, static_cast<int>(std::floor((view.min.x - maxW - origin.x) / cw)));
    int x1 = std::min(data_.width - 1, static_cast<int>(std::floor((view.max.x - origin.x) / cw)));
    int y0 = std::max(0, static_cast<int>(std::floor((origin.y - view.max.y) / chh)));
    int y1 = std::min(data_.height - 1, static_cast<int>(std::floor((origin.y - view.min.y + maxH) / chh)));
    if (x0 > x1 || y0 > y1) return;

    Color tint{color.r, color.g, color.b, color.a * data_.opacity};
    for (int y = y0; y <= y1; ++y) {
        const Cell* row = &cells_[static_cast<size_t>(y) * data_.width];
        // Rows run downwards while world y points up, so the cell's lower edge is y + 1 cells
        // below the origin.
        float bottom = origin.y - (y + 1) * chh;
        for (int x = x0; x <= x1; ++x) {
            const Cell& c = row[x];
            if (c.tileset < 0) continue;
            const Tileset& ts = tilesets_[c.tileset];
            float left = origin.x + x * cw;
            float tw = ts.data.tileWidth / data_.pixelsPerUnit, th = ts.data.tileHeight / data_.pixelsPerUnit;
            SDL_FPoint a = p.WorldToTarget({left, bottom + th});
            SDL_FPoint b = p.WorldToTarget({left + tw, bottom});
            SDL_FRect dst{std::round(a.x), std::round(a.y), 0, 0};
            // Rounding both edges, rather than the size, makes adjacent tiles share the same pixel
            // boundary without gaps.
            dst.w = std::round(b.x) - dst.x;
            dst.h = std::round(b.y) - dst.y;
            SDL_Rect src{c.srcX, c.srcY, ts.data.tileWidth, ts.data.tileHeight};
            // Flip bits as SDL flips and quarter turns: the diagonal flip first, then H and V.
            static constexpr struct {
                int flip;
                double angle;
            } kOrient[8] = {
                {SDL_FLIP_NONE, 0},      {SDL_FLIP_HORIZONTAL, 0},
                {SDL_FLIP_VERTICAL, 0},  {SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, 0},
                {SDL_FLIP_VERTICAL, 90}, {SDL_FLIP_NONE, 90},
                {SDL_FLIP_NONE, 270},    {SDL_FLIP_HORIZONTAL, 90},
            };
            // Flips of 5, H with D, pick a plain clockwise quarter turn: swapping the axes and
            // then mirroring horizontally comes to the same thing.
            auto& o = kOrient[c.flips];
            p.Image(*ts.texture, src, dst, tint, o.angle, nullptr, static_cast<SDL_RendererFlip>(o.flip));
        }
    }
}

}  // namespace ch
