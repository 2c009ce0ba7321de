/*
 * Resolves a sprite to the texture, pixel rectangle, world size and pivot that drawing needs, and
 * converts it to and from its text and JSON forms. A sheet takes precedence over a plain texture
 * in each of these queries. The codec sends strings, and the "sheet" entry of objects, through
 * Parse, so the same asset checks apply to both forms. Write relies on ToString, whose text Parse
 * can read back.
 */
#include "platform/render/Sprite.hpp"

namespace ch {
namespace {
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}
}  // namespace

const Texture* Sprite::GetTexture() const {
    if (sheet) return sheet->texture.get();
    return texture.Get();
}

void Sprite::SourceRect(int& x, int& y, int& w, int& h) const {
    if (sheet) {
        sheet->FrameRect(frame, x, y, w, h);
        return;
    }
    x = y = 0;
    w = texture ? texture->Width() : 0;
    h = texture ? texture->Height() : 0;
}

Vec2 Sprite::SizeUnits() const {
    int x, y, w, h;
    SourceRect(x, y, w, h);
    // PixelsPerUnit is a float, so fractions survive: 48 pixels at 32 per unit give 1.5 units.
    return {w / PixelsPerUnit(), h / PixelsPerUnit()};
}

Vec2 Sprite::Pivot() const { return sheet ? sheet->pivot : Vec2{0.5f, 0.5f}; }

Sprite Sprite::Parse(const std::string& text) {
    Sprite s;
    if (text.empty()) return s;
    std::string path = text, part;
    // The last '#' splits the text: "sprites/block.json#used" becomes the path
    // "sprites/block.json" and the part "used".
    if (auto hash = text.rfind('#'); hash != std::string::npos) {
        path = text.substr(0, hash);
        part = text.substr(hash + 1);
    }
    std::string error;
    if (EndsWith(path, ".png")) {
        if (!part.empty()) throw DataError("'" + text + "': a plain picture has no frames");
        s.texture.ptr = Texture::Load(path, error);
        if (!s.texture) throw DataError("missing asset '" + path + "': " + error);
        s.texture.path = path;
        return s;
    }
    s.sheet.ptr = SpriteSheet::Load(path, error);
    if (!s.sheet) throw DataError("missing asset '" + path + "': " + error);
    s.sheet.path = path;
    if (part.empty()) return s;
    // A part made of digits alone is taken as a frame number, so a clip with such a name cannot be
    // reached this way.
    if (part.find_first_not_of("0123456789") == std::string::npos) {
        s.frame = std::stoi(part);
        if (s.frame >= s.sheet->FrameCount())
            throw DataError("'" + text + "': the sheet has " + std::to_string(s.sheet->FrameCount()) + " frames");
        return s;
    }
    const SpriteClip* clip = s.sheet->FindClip(part);
    if (!clip) throw DataError("'" + text + "': the sheet has no clip '" + part + "'");
    s.frame = clip->frames.front();
    return s;
}

std::string Sprite::ToString() const {
    // Frame 0 is left out because Parse defaults to it. A clip name is not kept: a sprite parsed
    // from "#used" is written with the number of that clip's first frame.
    if (sheet) return frame ? sheet.path + "#" + std::to_string(frame) : sheet.path;
    return texture.path;
}

void FieldCodec<Sprite>::Read(Sprite& v, const Json& j, LoadContext&) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (j.is_string()) {
        v = Sprite::Parse(j.get<std::string>());
        return;
    }
    if (j.is_object() && j.contains("sheet") && j["sheet"].is_string()) {
        Sprite s = Sprite::Parse(j["sheet"].get<std::string>());
        if (j.contains("frame")) {
            // The frame check below needs a sheet to count against, so a plain picture is turned
            // away first.
            if (!s.sheet) detail::Expected("no frame for a plain picture", j["frame"]);
            if (!j["frame"].is_number_integer() || j["frame"].get<int>() < 0 ||
                j["frame"].get<int>() >= s.sheet->FrameCount())
                detail::Expected("a frame of the sheet", j["frame"]);
            s.frame = j["frame"].get<int>();
        }
        v = s;
        return;
    }
    detail::Expected("a sprite (\"sheet.json#frame\", \"picture.png\" or {\"sheet\", \"frame\"})", j);
}

Json FieldCodec<Sprite>::Write(const Sprite& v) { return v ? Json(v.ToString()) : Json(); }

}  // namespace ch
