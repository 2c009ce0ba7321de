#pragma once
// A sprite sheet: a PNG grid of equal frames (row-major from the top-left) and its description
//   data/sprites/<name>.json: {"image": "<name>.png", "frameWidth": 48, "frameHeight": 48,
//     "pixelsPerUnit": 32, "pivot": [0.5, 0.0], "clips": {"idle": {"frames": [0, 1], "fps": 8, "loop": true}}}
// The image path is relative to the description's folder; the pivot is a fraction of the frame
// from its bottom-left corner.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/Texture.hpp"

namespace ch {

struct SpriteClip {
    std::string name;
    std::vector<int> frames;
    float fps = 12;
    bool loop = true;
    float Length() const { return fps > 0 ? static_cast<float>(frames.size()) / fps : 0.f; }  // seconds
};

class SpriteSheet final {
public:
    std::string path;  // as loaded, relative to the data folder
    std::shared_ptr<Texture> texture;
    int frameWidth = 0;
    int frameHeight = 0;
    float pixelsPerUnit = 32;
    Vec2 pivot{0.5f, 0.f};
    std::map<std::string, SpriteClip, std::less<>> clips;

    int Columns() const { return frameWidth > 0 && texture ? texture->Width() / frameWidth : 0; }
    int FrameCount() const;
    const SpriteClip* FindClip(std::string_view name) const;
    // Pixel rectangle of a frame in the image (x, y from the top-left); frames wrap into range.
    void FrameRect(int frame, int& x, int& y, int& w, int& h) const;

    // Cached by path. Null with a message naming the file and the field at fault.
    static std::shared_ptr<SpriteSheet> Load(const std::string& path, std::string& error);
};

}  // namespace ch
