#pragma once
// Small maps written by the tests themselves: a folder per test, and JSON builders for the parts
// of a map that most tests share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace ch {
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace ch

namespace ch::test {

using nlohmann::json;

// A fresh folder under the system's temp folder, removed at the end of the test.
class TiledFolder {
public:
    TiledFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = (std::filesystem::temp_directory_path() / ("cinderhop-" + name + "-" + std::to_string(::getpid())))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TiledFolder() { std::filesystem::remove_all(dir); }
    TiledFolder(const TiledFolder&) = delete;
    TiledFolder& operator=(const TiledFolder&) = delete;

    std::string Path(const std::string& rel) const { return (std::filesystem::path(dir) / rel).string(); }
    std::string Write(const std::string& rel, const std::string& text) const {
        std::string path = Path(rel);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Write(const std::string& rel, const json& j) const { return Write(rel, j.dump(1)); }

    std::string dir;
};

// Tile data as the editor's base64 encoding writes it.
inline std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[v & 63] : '=';
    }
    return out;
}

// A tileset of 16 px tiles in a 4 x 2 sheet; tiles carry the given entries.
inline json Tileset(int firstGid, json tiles = json::array(), const std::string& name = "t") {
    return {{"firstgid", firstGid}, {"name", name}, {"tilewidth", 16},  {"tileheight", 16},
            {"tilecount", 8},       {"columns", 4}, {"image", "t.png"}, {"imagewidth", 64},
            {"imageheight", 32},    {"margin", 0},  {"spacing", 0},     {"tiles", tiles}};
}

inline json TileLayer(const std::string& name, int w, int h, json data) {
    return {{"type", "tilelayer"}, {"name", name},    {"id", 1},     {"width", w}, {"height", h}, {"x", 0}, {"y", 0},
            {"opacity", 1},        {"visible", true}, {"data", data}};
}

inline json ObjectLayer(const std::string& name, json objects) {
    return {{"type", "objectgroup"}, {"name", name},    {"id", 2},
            {"opacity", 1},          {"visible", true}, {"objects", objects}};
}

// An orthogonal map of w x h tiles of 16 px.
inline json Map(int w, int h, json layers, json tilesets = json::array({Tileset(1)})) {
    return {{"type", "map"},    {"version", "1.8"},    {"orientation", "orthogonal"},
            {"width", w},       {"height", h},         {"tilewidth", 16},
            {"tileheight", 16}, {"infinite", false},   {"nextobjectid", 100},
            {"layers", layers}, {"tilesets", tilesets}};
}

}  // namespace ch::test
