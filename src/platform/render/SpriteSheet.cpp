/*
 * Reads a sheet's JSON description, loads its image and answers questions about its frame grid.
 * Load goes through the asset cache, which is given Read as its loader; Read fetches the text and
 * hands it to Parse, which fills the sheet and checks every clip frame against the grid.
 * Exceptions of the two kinds Read catches become a null result with a message. Frame counts and
 * rectangles are worked out from the texture and frame size on each call, so both must be set
 * first.
 */
#include "platform/render/SpriteSheet.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/AssetCache.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/core/JsonPlace.hpp"
#include "platform/core/Paths.hpp"

namespace ch {
namespace {
using Json = nlohmann::json;

// Keeps the trailing slash, so a file name can be appended directly: "sprites/coin.json" gives
// "sprites/". Without a slash the result is empty and the image name is used as it stands.
std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A number above 0, or def when the field is missing.
float Positive(const Json& o, const char* key, const JsonPlace& at, float def) {
    const Json* v = jsonread::Field(o, key);
    if (!v) return def;
    const float f = jsonread::AsFloat(*v, at.At(key));
    if (f <= 0) at.At(key).Fail("expected a number above 0, got " + v->dump());
    return f;
}

// Needs sheet.path set beforehand, because the image is looked up beside it. The code relies on
// Fail not returning: later lines use the values that were just checked.
void Parse(SpriteSheet& sheet, const Json& j, const std::string& file) {
    using namespace jsonread;
    const JsonPlace at{file, ""};
    if (!j.is_object()) at.Fail("expected an object, got " + DescribeJson(j));
    const std::string imageName = AsString(Need(j, "image", at), at.At("image"));
    sheet.frameWidth = NeedInt(j, "frameWidth", at, 1);
    sheet.frameHeight = NeedInt(j, "frameHeight", at, 1);
    sheet.pixelsPerUnit = Positive(j, "pixelsPerUnit", at, sheet.pixelsPerUnit);
    if (const Json* p = Field(j, "pivot")) {
        const JsonPlace pivot = at.At("pivot");
        if (!p->is_array() || p->size() != 2) pivot.Fail("expected [x, y], got " + DescribeJson(*p));
        sheet.pivot = {AsFloat((*p)[0], pivot), AsFloat((*p)[1], pivot)};
    }
    std::string error;
    std::string image = FolderOf(sheet.path) + imageName;
    sheet.texture = Texture::Load(image, error);
    if (!sheet.texture) at.At("image").Fail(error);
    // This guarantees at least one whole column and row, so the count below is 1 or more.
    if (sheet.texture->Width() < sheet.frameWidth || sheet.texture->Height() < sheet.frameHeight)
        at.At("image").Fail(image + " is smaller than one frame");
    const int count = sheet.FrameCount();
    const Json* clips = Field(j, "clips");
    if (!clips) return;
    if (!clips->is_object()) at.At("clips").Fail("expected an object of clips by name, got " + DescribeJson(*clips));
    for (auto& [name, c] : clips->items()) {
        const std::string where = "clips." + name;
        const JsonPlace clipAt = at.At(where);
        if (!c.is_object()) clipAt.Fail("expected an object, got " + DescribeJson(c));
        SpriteClip clip;
        clip.name = name;
        const Json& frames = Array(c, "frames", clipAt);
        // Sprite::Parse takes the first frame of a clip without checking, so an empty list must
        // not get through.
        if (frames.empty()) clipAt.At("frames").Fail("expected a list of frame numbers");
        for (size_t i = 0; i < frames.size(); ++i) {
            const Json& f = frames[i];
            // The range is tested as a double, before narrowing, so a number too large for an int
            // is rejected instead of converted.
            if (!IsIntegral(f) || f.get<double>() < 0 || f.get<double>() >= count)
                at.At(where + ".frames[" + std::to_string(i) + "]")
                    .Fail(Excerpt(f.dump()) + " is not a frame of the sheet (it has " + std::to_string(count) + ")");
            clip.frames.push_back(static_cast<int>(f.get<double>()));
        }
        clip.fps = Positive(c, "fps", clipAt, clip.fps);
        clip.loop = Bool(c, "loop", clipAt, clip.loop);
        sheet.clips[name] = std::move(clip);
    }
}
}  // namespace

int SpriteSheet::FrameCount() const {
    if (!texture || frameWidth <= 0 || frameHeight <= 0) return 0;
    // Each division drops a partial column or row: a 100 x 96 image with 48 x 48 frames has 2 x 2
    // = 4 frames.
    return (texture->Width() / frameWidth) * (texture->Height() / frameHeight);
}

const SpriteClip* SpriteSheet::FindClip(std::string_view name) const {
    // The map's transparent comparator allows the lookup without building a string. The returned
    // pointer refers to the map's own entry and must not outlive it.
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : &it->second;
}

void SpriteSheet::FrameRect(int frame, int& x, int& y, int& w, int& h) const {
    int count = FrameCount(), cols = Columns();
    if (count <= 0 || cols <= 0) {
        x = y = w = h = 0;
        return;
    }
    // The second remainder brings negatives into range: with 8 frames, -1 becomes 7 and 9 becomes
    // 1.
    frame = ((frame % count) + count) % count;
    // Frame 5 in a sheet of 4 columns and 48 x 48 frames is column 1, row 1, so x and y are both
    // 48.
    x = (frame % cols) * frameWidth;
    y = (frame / cols) * frameHeight;
    w = frameWidth;
    h = frameHeight;
}

namespace {
std::shared_ptr<SpriteSheet> Read(const std::string& path, std::string& error) {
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
        Parse(*sheet, ParseJson(text, file), file);
    } catch (const Json::exception& e) {
        error = file + ": " + Excerpt(e.what(), 160);
        return nullptr;
    } catch (const DataError& e) {
        std::string msg = e.what();
        // The file name is put in front only if the message does not already start with it.
        error = msg.rfind(file + ": ", 0) == 0 ? msg : file + ": " + msg;
        return nullptr;
    }
    return sheet;
}

// Initialising this constant is what registers Read with the cache; its value is not used.
[[maybe_unused]] const bool installed = AssetCache<SpriteSheet>::Install(Read);
}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::Load(const std::string& path, std::string& error) {
    return AssetCache<SpriteSheet>::Load(path, error);
}

}  // namespace ch
