#pragma once
// Draws one tile layer of a map. The map reader fills a TileLayerData and hands it over; nothing
// here reads map files. Only the cells inside the camera's view are drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Drawable.hpp"
#include "platform/render/Texture.hpp"

namespace ch {

struct TilesetData {
    int firstGid = 1;
    std::string image;  // relative to the data folder, or absolute
    int tileWidth = 32;
    int tileHeight = 32;
    int columns = 0;  // 0: as many as fit in the image
    int margin = 0;
    int spacing = 0;
    int tileCount = 0;  // 0: as many as fit in the image
};

struct TileLayerData {
    std::string name;
    int width = 0;  // cells
    int height = 0;
    std::vector<uint32_t> gids;         // width * height, row by row from the top-left; 0 = empty; flip bits kept
    std::vector<TilesetData> tilesets;  // any order
    Vec2 topLeft{0, 0};                 // world position of the layer's top-left corner
    Vec2 cellSize{1, 1};                // world units per cell
    float pixelsPerUnit = 32;           // tile pictures are drawn at their pixel size / this
    float opacity = 1;
    Vec2 parallax{1, 1};        // 1: moves with the world; 0: stays with the camera
    Vec2 parallaxOrigin{0, 0};  // camera position at which the layer shows where it lies
};

class TilemapRenderer final : public Drawable {
public:
    static constexpr uint32_t kFlipH = 0x80000000u, kFlipV = 0x40000000u, kFlipD = 0x20000000u, kFlipHex = 0x10000000u;

    Color color = Color::White();

    // Throws DataError naming the tileset image or the cell at fault; the layer stays as it was.
    void SetLayer(TileLayerData data);
    const TileLayerData& Layer() const { return data_; }
    // The gid at a cell (flip bits kept), 0 outside.
    uint32_t GidAt(int x, int y) const;

    void Draw(Painter& painter) override;

private:
    struct Tileset {
        std::shared_ptr<Texture> texture;
        TilesetData data;
    };
    struct Cell {
        int16_t tileset = -1;  // -1: empty
        uint8_t flips = 0;     // bit 0 H, 1 V, 2 D
        int32_t srcX = 0, srcY = 0;
    };
    TileLayerData data_;
    std::vector<Tileset> tilesets_;
    std::vector<Cell> cells_;
};

}  // namespace ch
