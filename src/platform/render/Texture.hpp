#pragma once
// A picture loaded from a PNG under data/ (or made in memory). Pixels stay in memory; each renderer
// that draws the texture gets its own copy on first use, so textures can be loaded before any
// window exists and drawn by the window and by offscreen renderers alike.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Asset.hpp"

namespace ch {

class Texture final {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Cached by path (relative to the data folder, or absolute): equal paths share one texture.
    // Null with a message naming the file when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string& error);
    // From 32-bit RGBA pixels, row by row from the top-left (width * height values, 0xRRGGBBAA).
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint32_t* rgba, std::string name = {});
    // A small opaque white texture, for plain tinted rectangles.
    static std::shared_ptr<Texture> White();

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Path() const { return path_; }

    struct Impl;  // renderer-private
    Impl& GetImpl() const { return *impl_; }
    explicit Texture(std::unique_ptr<Impl> impl, int width, int height, std::string path);

private:
    std::unique_ptr<Impl> impl_;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
};

}  // namespace ch
