/*
 * Makes textures from picture files or from pixels in memory. Both routes build an SDL surface and
 * pass it to TextureFromSurface. Files go through the asset cache, with Read as its loader, while
 * FromPixels bypasses the cache.
 */
#include "platform/render/Texture.hpp"

#include <SDL_image.h>

#include "platform/core/AssetCache.hpp"
#include "platform/core/Paths.hpp"
#include "platform/render/Painter.hpp"

namespace ch {
namespace {
std::shared_ptr<Texture> Read(const std::string& path, std::string& error) {
    std::string file = Paths::Data(path);
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        error = "cannot read the picture '" + file + "': " + IMG_GetError();
        return nullptr;
    }
    auto tex = TextureFromSurface(loaded, path);
    if (!tex) error = "cannot convert the picture '" + file + "': " + SDL_GetError();
    return tex;
}

[[maybe_unused]] const bool installed = AssetCache<Texture>::Install(Read);
}  // namespace

Texture::Texture(std::unique_ptr<Impl> impl, int width, int height, std::string path)
    : impl_(std::move(impl)), width_(width), height_(height), path_(std::move(path)) {}

// Defined here because destroying the unique_ptr needs the full Impl, which the header only
// declares.
Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string& error) {
    return AssetCache<Texture>::Load(path, error);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint32_t* rgba, std::string name) {
    // This format is a packed 32-bit value, so 0xRRGGBBAA fits whatever the machine's byte order.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!s) return nullptr;
    // Rows are copied one at a time because the surface's pitch may exceed width * 4 bytes.
    for (int y = 0; y < height; ++y)
        SDL_memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, rgba + static_cast<size_t>(y) * width, width * 4u);
    return TextureFromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::White() {
    // Built on the first call and shared by later ones.
    static std::shared_ptr<Texture> white = [] {
        uint32_t px[16];
        for (auto& p : px) p = 0xffffffffu;
        return FromPixels(4, 4, px, "white");
    }();
    return white;
}

}  // namespace ch
