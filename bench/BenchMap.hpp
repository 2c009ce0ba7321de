#pragma once
// A level map for the benchmarks that load through the game's own loading: a terrain layer with
// flat ground in its three bottom rows and point objects of the given classes, written to a
// temporary folder of its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Paths.hpp"

namespace ch::bench {

class BenchMap {
public:
    using Json = nlohmann::json;

    BenchMap(int width, int height) : width_(width), height_(height) {}

    // An object at (x, y) in units, y up from the bottom; extra replaces or adds its fields.
    void Add(const std::string& cls, float x, float y, Json extra = Json::object()) {
        Json o = {
            {"id", objects_.size() + 1}, {"name", ""}, {"type", cls}, {"rotation", 0}, {"visible", true}, {"x", x * 32},
            {"y", (height_ - y) * 32},   {"width", 0}, {"height", 0}, {"point", true}};
        o.update(extra);
        objects_.push_back(o);
    }
    // Camera bounds over the whole map.
    void AddCameraBounds() {
        Add("CameraBounds", width_ / 2.f, height_ / 2.f,
            {{"point", false}, {"width", width_ * 32}, {"height", height_ * 32}, {"x", 0}, {"y", 0}});
    }

    // Writes the map as file in a new temporary folder; returns its path.
    std::string Write(const std::string& file) const {
        Json data = Json::array();
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) data.push_back(y < height_ - 3 ? 0 : y == height_ - 3 ? 2 : 5);
        Json map = Json::parse(R"({"type": "map", "version": "1.8", "orientation": "orthogonal",
            "renderorder": "right-down", "tilewidth": 32, "tileheight": 32, "infinite": false, "nextlayerid": 3,
            "layers": [{"id": 1, "name": "Terrain", "type": "tilelayer", "x": 0, "y": 0, "opacity": 1, "visible": true},
                       {"id": 2, "name": "Objects", "type": "objectgroup", "x": 0, "y": 0, "opacity": 1,
                        "visible": true, "draworder": "topdown"}]})");
        map["width"] = width_;
        map["height"] = height_;
        map["nextobjectid"] = objects_.size() + 1;
        map["tilesets"] = Json::array({{{"firstgid", 1}, {"source", Paths::Data("tiles/terrain.tsj")}}});
        map["layers"][0].update({{"width", width_}, {"height", height_}, {"data", data}});
        map["layers"][1]["objects"] = objects_;
        auto dir = std::filesystem::temp_directory_path() / ("cinder-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::string path = (dir / file).string();
        std::ofstream(path) << map.dump();
        return path;
    }
    // Removes the folder of a written map (once it is loaded, it is no longer needed).
    static void Remove(const std::string& path) {
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }

private:
    int width_, height_;
    Json objects_ = Json::array();
};

}  // namespace ch::bench
