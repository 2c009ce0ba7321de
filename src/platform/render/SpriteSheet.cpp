#include "platform/render/SpriteSheet.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Asset.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/core/Paths.hpp"

namespace ch {
namespace {
using Json = nlohmann::json;

std::map<std::string, std::shared_ptr<SpriteSheet>>& Cache() {
    static std::map<std::string, std::shared_ptr<SpriteSheet>> cache;
    return cache;
}

[[maybe_unused]] const bool installed = [] {
    Asset<SpriteSheet>::LoaderFn() = [](const std::string& path, std::string& error) {
        return SpriteSheet::Load(path, error);
    };
    return true;
}();

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int PositiveInt(const Json& j, const char* field) {
    if (!j.contains(field)) throw DataError(std::string(field) + ": missing");
    if (!j[field].is_number_integer() || j[field].get<int>() <= 0)
        throw DataError(std::string(field) + ": expected a whole number above 0, got " + j[field].dump());
    return j[field].get<int>();
}

void Parse(SpriteSheet& sheet, const Json& j) {
    if (!j.is_object()) throw DataError("expected an object");
    if (!j.contains("image") || !j["image"].is_string()) throw DataError("image: expected the picture's file name");
    sheet.frameWidth = PositiveInt(j, "frameWidth");
    sheet.frameHeight = PositiveInt(j, "frameHeight");
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0)
            throw DataError("pixelsPerUnit: expected a number above 0, got " + j["pixelsPerUnit"].dump());
        sheet.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    }
    if (j.contains("pivot")) {
        const Json& p = j["pivot"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            throw DataError("pivot: expected [x, y], got " + p.dump());
        sheet.pivot = {p[0].get<float>(), p[1].get<float>()};
    }
    std::string error;
    std::string image = FolderOf(sheet.path) + j["image"].get<std::string>();
    sheet.texture = Texture::Load(image, error);
    if (!sheet.texture) throw DataError("image: " + error);
    if (sheet.texture->Width() < sheet.frameWidth || sheet.texture->Height() < sheet.frameHeight)
        throw DataError("image: " + image + " is smaller than one frame");
    int count = sheet.FrameCount();
    if (j.contains("clips")) {
        if (!j["clips"].is_object()) throw DataError("clips: expected an object of clips by name");
        for (auto& [name, c] : j["clips"].items()) {
            std::string at = "clips." + name;
            SpriteClip clip;
            clip.name = name;
            if (!c.is_object() || !c.contains("frames") || !c["frames"].is_array() || c["frames"].empty())
                throw DataError(at + ".frames: expected a list of frame numbers");
            for (size_t i = 0; i < c["frames"].size(); ++i) {
                const Json& f = c["frames"][i];
                if (!f.is_number_integer() || f.get<int>() < 0 || f.get<int>() >= count)
                    throw DataError(at + ".frames[" + std::to_string(i) + "]: " + f.dump() +
                                    " is not a frame of the sheet (it has " + std::to_string(count) + ")");
                clip.frames.push_back(f.get<int>());
            }
            if (c.contains("fps")) {
                if (!c["fps"].is_number() || c["fps"].get<float>() <= 0)
                    throw DataError(at + ".fps: expected a number above 0, got " + c["fps"].dump());
                clip.fps = c["fps"].get<float>();
            }
            if (c.contains("loop")) {
                if (!c["loop"].is_boolean()) throw DataError(at + ".loop: expected true or false");
                clip.loop = c["loop"].get<bool>();
            }
            sheet.clips[name] = std::move(clip);
        }
    }
}
}  // namespace

int SpriteSheet::FrameCount() const {
    if (!texture || frameWidth <= 0 || frameHeight <= 0) return 0;
    return (texture->Width() / frameWidth) * (texture->Height() / frameHeight);
}

const SpriteClip* SpriteSheet::FindClip(std::string_view name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : &it->second;
}

void SpriteSheet::FrameRect(int frame, int& x, int& y, int& w, int& h) const {
    int count = FrameCount(), cols = Columns();
    if (count <= 0 || cols <= 0) {
        x = y = w = h = 0;
        return;
    }
    frame = ((frame % count) + count) % count;
    x = (frame % cols) * frameWidth;
    y = (frame / cols) * frameHeight;
    w = frameWidth;
    h = frameHeight;
}

std::shared_ptr<SpriteSheet> SpriteSheet::Load(const std::string& path, std::string& error) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string file = Paths::Data(path);
    std::string why;
    std::string text = ReadFileText(file, why);
    if (!why.empty()) {
        error = "cannot open the sprite sheet '" + file + "': " + why;
        return nullptr;
    }
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->path = path;
    try {
        Parse(*sheet, ParseJson(text, file));
    } catch (const Json::exception& e) {
        error = file + ": " + Excerpt(e.what(), 160);
        return nullptr;
    } catch (const DataError& e) {
        std::string msg = e.what();
        error = msg.rfind(file + ": ", 0) == 0 ? msg : file + ": " + msg;
        return nullptr;
    }
    cache[path] = sheet;
    return sheet;
}

}  // namespace ch
