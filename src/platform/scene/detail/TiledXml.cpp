/*
 * Rewrites Tiled's XML files as the JSON the editor would have saved, so that the same readers
 * serve both forms. ParseTiledFile looks at the text and sends XML through TiledXml::ToJson, which
 * parses it with pugixml and lets a Converter walk the tree from the root element down. Values
 * that do not parse as their expected type are passed on as text, to be reported by the reader
 * that needs them. Malformed XML, a wrong root element and exceeded limits throw a DataError at
 * once.
 */
#include "platform/scene/detail/TiledXml.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <pugixml.hpp>
#include <unordered_set>

#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/scene/detail/TiledLimits.hpp"

namespace ch::tiled {
namespace {

using json = nlohmann::json;

// Class properties inside class properties: far more than a level needs, few enough that a hostile
// file cannot make the reader recurse without end.
constexpr int kMaxClassDepth = 64;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Returns a view into the same characters, so it lives no longer than the text it was given. Text
// made only of spaces becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A number as the JSON form would hold it (an integer, or a double), or the text itself when it is
// none, so that the JSON reader reports it where it is read, as it would a string in a .tmj.
json Number(std::string_view s) {
    const char* end = s.data() + s.size();
    int64_t i = 0;
    // Both attempts must use up the whole text. "12" becomes an integer; "1.5" stops at the dot
    // and is read as a double; "12px" and an empty value fail both and stay text. An integer too
    // large for 64 bits falls through to double.
    if (auto r = std::from_chars(s.data(), end, i); r.ec == std::errc() && r.ptr == end) return i;
    double d = 0;
    // from_chars also accepts "inf" and "nan", which JSON has no numbers for, so they are kept as
    // text.
    if (auto r = std::from_chars(s.data(), end, d); r.ec == std::errc() && r.ptr == end && std::isfinite(d)) return d;
    return std::string(s);
}

// The editor writes flags as 0 or 1; anything else is left as text for the reader to refuse.
json Flag(std::string_view s) {
    if (s == "1" || s == "true") return true;
    if (s == "0" || s == "false") return false;
    return std::string(s);
}

// Attributes that hold numbers, and flags; every other attribute is text.
json AttributeValue(std::string_view name, std::string_view value) {
    // The choice rests on the attribute's name alone, whatever element it stands on. A width of
    // "12" becomes the number 12, while a name of "12" stays a string.
    static const std::unordered_set<std::string_view> numbers = {"id",
                                                                 "x",
                                                                 "y",
                                                                 "width",
                                                                 "height",
                                                                 "gid",
                                                                 "firstgid",
                                                                 "tilewidth",
                                                                 "tileheight",
                                                                 "tilecount",
                                                                 "columns",
                                                                 "spacing",
                                                                 "margin",
                                                                 "opacity",
                                                                 "offsetx",
                                                                 "offsety",
                                                                 "parallaxx",
                                                                 "parallaxy",
                                                                 "rotation",
                                                                 "tileid",
                                                                 "duration",
                                                                 "nextobjectid",
                                                                 "nextlayerid",
                                                                 "compressionlevel",
                                                                 "hexsidelength",
                                                                 "probability",
                                                                 "pixelsize",
                                                                 "parallaxoriginx",
                                                                 "parallaxoriginy"};
    static const std::unordered_set<std::string_view> flags = {"infinite",  "visible",   "locked", "repeatx",
                                                               "repeaty",   "wrap",      "bold",   "italic",
                                                               "underline", "strikeout", "kerning"};
    if (numbers.count(name)) return Number(value);
    if (flags.count(name)) return Flag(value);
    return std::string(value);
}

// Holds references to the text and the file name, so both must outlive it. The text serves only to
// work out line numbers for faults.
class Converter final {
public:
    Converter(const std::string& text, const std::string& file) : text_(text), file_(file) {}

    json Root(pugi::xml_node n, const std::string& root) {
        std::string name = n.name();
        // The caller says which kind of file it expects, so a map named where a tileset belongs is
        // refused here. Only the three known element names are repeated in the message.
        if (name != root) {
            std::string got =
                name == "map" || name == "tileset" || name == "template" ? "a <" + name + ">" : "an unknown element";
            throw DataError(file_ + ": expected a Tiled " + root + " (<" + root + ">), got " + got);
        }
        if (name == "map") return Map(n);
        if (name == "tileset") return Tileset(n, true);
        return Template(n);
    }

private:
    int Line(pugi::xml_node n) const {
        ptrdiff_t offset = n.offset_debug();
        if (offset < 0) return 0;
        size_t end = std::min(text_.size(), static_cast<size_t>(offset));
        return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<ptrdiff_t>(end), '\n'));
    }
    [[noreturn]] void Fail(pugi::xml_node n, const std::string& what) const {
        throw DataError(file_ + ": line " + std::to_string(Line(n)) + ": <" + n.name() + ">: " + what);
    }

    // If an attribute is repeated, the last one wins.
    static json Attributes(pugi::xml_node n) {
        json out = json::object();
        for (pugi::xml_attribute a : n.attributes()) out[a.name()] = AttributeValue(a.name(), a.value());
        return out;
    }

    json Map(pugi::xml_node n) {
        json m = Attributes(n);
        // Set after the attributes are copied, so an attribute called "type" cannot replace it.
        m["type"] = "map";
        // Both arrays are written even when empty. Layers of all kinds share one array, which
        // keeps the order they have in the file.
        json tilesets = json::array(), layers = json::array();
        for (pugi::xml_node c : n.children()) {
            std::string_view name = c.name();
            if (name == "properties")
                m["properties"] = Properties(c, 0);
            else if (name == "tileset")
                tilesets.push_back(Tileset(c, false));
            else if (IsLayer(name))
                layers.push_back(Layer(c, 0));
        }
        m["tilesets"] = std::move(tilesets);
        m["layers"] = std::move(layers);
        return m;
    }

    static bool IsLayer(std::string_view name) {
        return name == "layer" || name == "objectgroup" || name == "imagelayer" || name == "group";
    }

    // A tileset of its own file (.tsx), embedded in a map, or a map's reference to a .tsx/.tsj.
    json Tileset(pugi::xml_node n, bool ownFile) {
        // For a reference this is all there is: the attributes carry firstgid and source, and the
        // loop below finds no children.
        json t = Attributes(n);
        if (ownFile) t["type"] = "tileset";
        json tiles = json::array();
        for (pugi::xml_node c : n.children()) {
            std::string_view name = c.name();
            if (name == "image") {
                Image(c, t);
            } else if (name == "tileoffset") {
                t["tileoffset"] = Attributes(c);
            } else if (name == "properties") {
                t["properties"] = Properties(c, 0);
            } else if (name == "tile" && (c.first_child() || c.first_attribute().next_attribute())) {
                tiles.push_back(Tile(c));  // a tile with only its id carries nothing
            }
        }
        // Unlike a map's layers, the array is left out when no tile carries anything.
        if (!tiles.empty()) t["tiles"] = std::move(tiles);
        return t;
    }

    // The size goes under imagewidth and imageheight, apart from the element's own width and
    // height. A size that is not given is left out rather than set to 0.
    static void Image(pugi::xml_node n, json& into) {
        into["image"] = n.attribute("source").value();
        if (auto w = n.attribute("width")) into["imagewidth"] = Number(w.value());
        if (auto h = n.attribute("height")) into["imageheight"] = Number(h.value());
    }

    json Tile(pugi::xml_node n) {
        json t = Attributes(n);
        for (pugi::xml_node c : n.children()) {
            std::string_view name = c.name();
            if (name == "properties") {
                t["properties"] = Properties(c, 0);
            } else if (name == "image") {
                Image(c, t);
            } else if (name == "objectgroup") {
                // Collision shapes are written the way a map's object layer is, so Objects serves
                // both.
                json g = Attributes(c);
                g["type"] = "objectgroup";
                g["objects"] = Objects(c);
                t["objectgroup"] = std::move(g);
            } else if (name == "animation") {
                json frames = json::array();
                for (pugi::xml_node f : c.children("frame")) frames.push_back(Attributes(f));
                t["animation"] = std::move(frames);
            }
        }
        return t;
    }

    json Template(pugi::xml_node n) {
        // With nlohmann's initializer lists, a list of pairs that each start with a string makes
        // an object, not an array, so keys can be added below.
        json t = {{"type", "template"}};
        // Only the reference is copied, which holds the firstgid and source that MapGid needs. A
        // missing tileset or object is left out, so the code that asks for it reports it.
        if (pugi::xml_node ts = n.child("tileset")) t["tileset"] = Attributes(ts);
        if (pugi::xml_node o = n.child("object")) t["object"] = Object(o);
        return t;
    }

    json Layer(pugi::xml_node n, int depth) {
        std::string_view name = n.name();
        json l = Attributes(n);
        // Only the tile layer has a different name in JSON; the other element names serve as they
        // are.
        l["type"] = name == "layer" ? "tilelayer" : std::string(name);
        if (pugi::xml_node p = n.child("properties")) l["properties"] = Properties(p, 0);
        if (name == "layer") {
            if (pugi::xml_node d = n.child("data")) Data(d, l);
        } else if (name == "objectgroup") {
            l["objects"] = Objects(n);
        } else if (name == "imagelayer") {
            if (pugi::xml_node image = n.child("image")) l["image"] = image.attribute("source").value();
        } else {
            // A top level group has depth 0 and counts as level 1. The check comes before the
            // recursion, so nesting past the limit stops here instead of using up the stack. Other
            // layers inside the deepest allowed group still pass.
            if (depth + 1 > kMaxGroupDepth)
                Fail(n, "groups nest deeper than " + std::to_string(kMaxGroupDepth) + " levels");
            json layers = json::array();
            for (pugi::xml_node c : n.children())
                if (IsLayer(c.name())) layers.push_back(Layer(c, depth + 1));
            l["layers"] = std::move(layers);
        }
        return l;
    }

    // Cells go where the JSON form has them: "data" of the layer, or of each chunk.
    void Data(pugi::xml_node d, json& layer) {
        std::string encoding = d.attribute("encoding").value(), compression = d.attribute("compression").value();
        if (!encoding.empty()) layer["encoding"] = encoding;
        if (!compression.empty()) layer["compression"] = compression;
        // Infinite maps split their cells into chunks. The encoding stands on the data element, so
        // it is handed down to each chunk.
        if (d.child("chunk")) {
            json chunks = json::array();
            for (pugi::xml_node c : d.children("chunk")) {
                json chunk = Attributes(c);
                chunk["data"] = Cells(c, encoding);
                chunks.push_back(std::move(chunk));
            }
            layer["chunks"] = std::move(chunks);
        } else {
            layer["data"] = Cells(d, encoding);
        }
    }

    // csv text becomes the array of gids the JSON form holds; base64 stays text; with no encoding
    // the cells are <tile gid="..."/> elements.
    json Cells(pugi::xml_node n, const std::string& encoding) {
        json cells = json::array();
        // Called before each cell is added, so an array may hold exactly kMaxMapCells and the next
        // cell fails.
        auto count = [&] {
            if (static_cast<int64_t>(cells.size()) >= kMaxMapCells)
                Fail(n, "holds more than " + std::to_string(kMaxMapCells) + " cells");
        };
        if (encoding.empty()) {
            for (pugi::xml_node t : n.children("tile")) {
                count();
                pugi::xml_attribute gid = t.attribute("gid");
                // A tile element without a gid is an empty cell. It still has to be added, or all
                // later cells would move up by one.
                cells.push_back(gid ? Number(gid.value()) : json(0));
            }
            return cells;
        }
        std::string_view text = Trim(n.child_value());
        // Every encoding other than csv goes through as trimmed text, including ones the reader
        // may not know.
        if (encoding != "csv") return std::string(text);
        // Each pass takes one cell and the comma after it. "1,2," gives two cells, since nothing
        // is left after the last comma, while "1,,2" gives three with empty text in the middle.
        // Trimming each piece allows for line breaks between rows.
        while (!text.empty()) {
            size_t comma = text.find(',');
            count();
            cells.push_back(Number(Trim(text.substr(0, comma))));
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
        return cells;
    }

    json Objects(pugi::xml_node group) {
        json objects = json::array();
        for (pugi::xml_node o : group.children("object")) objects.push_back(Object(o));
        return objects;
    }

    // The shape is written as a marker key beside the attributes, which is the form ReadKind looks
    // for. An object without a shape element gets no marker.
    json Object(pugi::xml_node n) {
        json o = Attributes(n);
        for (pugi::xml_node c : n.children()) {
            std::string name = c.name();
            if (name == "properties") {
                o["properties"] = Properties(c, 0);
            } else if (name == "ellipse" || name == "point" || name == "capsule") {
                o[name] = true;
            } else if (name == "polygon" || name == "polyline") {
                o[name] = Points(c);
            } else if (name == "text") {
                json text = Attributes(c);
                // Written after the attributes, which hold only the style; the words themselves
                // are the element's content.
                text["text"] = c.child_value();
                o["text"] = std::move(text);
            }
        }
        return o;
    }

    // "x,y x,y ..." as [{x, y}, ...]; a pair that is not two numbers is kept as it is for the
    // reader to refuse.
    json Points(pugi::xml_node n) {
        json points = json::array();
        std::string_view text = Trim(n.attribute("points").value());
        // The text starts with a character that is not a space on every pass, because it is
        // trimmed before the loop and after each pair. So each pass takes at least one character
        // and the loop ends.
        while (!text.empty()) {
            size_t end = 0;
            while (end < text.size() && !IsSpace(text[end])) ++end;
            if (points.size() >= static_cast<size_t>(kMaxShapePoints))
                Fail(n, "has more than " + std::to_string(kMaxShapePoints) + " points");
            std::string_view pair = text.substr(0, end);
            size_t comma = pair.find(',');
            // "16,8" gives x 16 and y 8. Without a comma, "5" gives only an x, and "1,2,3" leaves
            // y as the text "2,3".
            json p = {{"x", Number(pair.substr(0, comma))}};
            if (comma != std::string_view::npos) p["y"] = Number(pair.substr(comma + 1));
            points.push_back(std::move(p));
            text = Trim(text.substr(end));
        }
        return points;
    }

    // <property name type propertytype value> as {name, type, propertytype, value}; the value typed
    // as the JSON form writes it (a class as an object of its members, a list as its items).
    json Properties(pugi::xml_node props, int depth) {
        json out = json::array();
        for (pugi::xml_node p : props.children("property")) {
            json e = json::object();
            if (auto a = p.attribute("name")) e["name"] = a.value();
            // A property without a type is a string. That default guides Value but is not written
            // out, so "type" appears only when the file has it.
            std::string type = "string";
            if (auto a = p.attribute("type")) e["type"] = type = a.value();
            if (auto a = p.attribute("propertytype")) e["propertytype"] = a.value();
            // Depth counts how far classes are nested inside one property, which is why the
            // callers for maps, layers, tiles and objects start again at 0.
            e["value"] = Value(p, type, depth);
            out.push_back(std::move(e));
        }
        return out;
    }

    json Value(pugi::xml_node p, const std::string& type, int depth) {
        if (type == "class") {
            if (depth + 1 > kMaxClassDepth)
                Fail(p, "class properties nest deeper than " + std::to_string(kMaxClassDepth) + " levels");
            json members = json::object();
            // A class without a properties element yields an empty object, since pugixml lets a
            // missing node be walked as one without children.
            for (pugi::xml_node m : p.child("properties").children("property")) {
                std::string memberType = m.attribute("type") ? m.attribute("type").value() : "string";
                // Members become plain keys, so their declared types are not kept; they only
                // decide how each value is converted here.
                members[m.attribute("name").value()] = Value(m, memberType, depth + 1);
            }
            return members;
        }
        if (type == "list") {
            json items = json::array();
            for (pugi::xml_node item : p.children("item")) {
                std::string itemType = item.attribute("type") ? item.attribute("type").value() : "string";
                // List items do keep their type, because each item of a list may have a different
                // one.
                json e = {{"type", itemType}, {"value", Value(item, itemType, depth + 1)}};
                if (auto a = item.attribute("propertytype")) e["propertytype"] = a.value();
                items.push_back(std::move(e));
            }
            return items;
        }
        // Several lines of text are written as the element's content.
        std::string_view text = p.attribute("value") ? p.attribute("value").value() : p.child_value();
        if (type == "int" || type == "float" || type == "object") return Number(text);
        if (type == "bool") {
            // Only the two words are accepted here, unlike in Flag, so "1" stays text.
            if (text == "true") return true;
            if (text == "false") return false;
        }
        // Colours, file paths and unknown types end up here as plain text. Paths are not resolved
        // at this point.
        return std::string(text);
    }

    const std::string& text_;
    const std::string& file_;
};

}  // namespace

// The first character after an optional byte order mark and spaces decides, since no JSON value
// can begin with "<". Empty text counts as not XML.
bool TiledXml::IsXml(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    text = Trim(text);
    return !text.empty() && text.front() == '<';
}

json TiledXml::ToJson(const std::string& text, const std::string& file, const std::string& root) {
    pugi::xml_document doc;
    // No DOCTYPE or entity handling beyond XML's own five: nothing in the file expands.
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        // The parser's offset is kept within the text before newlines are counted up to it.
        size_t end = std::min(text.size(), static_cast<size_t>(std::max<ptrdiff_t>(0, r.offset)));
        int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
        throw DataError(file + ": malformed XML: " + r.description() + " (line " + std::to_string(line) + ")");
    }
    pugi::xml_node element = doc.document_element();
    if (!element) throw DataError(file + ": malformed XML: no element");
    // The returned JSON holds its own copies of all strings, so it outlives the document and the
    // Converter, which end here.
    return Converter(text, file).Root(element, root);
}

// The content decides the format, not the file's extension. The root name is checked for XML only;
// for JSON, the caller has to check the type.
json ParseTiledFile(const std::string& text, const std::string& file, const std::string& root) {
    return TiledXml::IsXml(text) ? TiledXml::ToJson(text, file, root) : ParseJson(text, file);
}

}  // namespace ch::tiled
