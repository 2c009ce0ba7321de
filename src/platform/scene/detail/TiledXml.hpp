#pragma once
// Tiled's XML formats (.tmx maps, .tsx tilesets, .tx templates) turned into the JSON that the same
// file holds in Tiled's JSON format, so that one reader, with its limits and its errors, reads
// both, and a map may mix them. The one user of pugixml.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ch::tiled {

class TiledXml final {
public:
    // Whether text is XML: its first character past a byte-order mark and white space is '<'.
    static bool IsXml(std::string_view text);
    // root: the element the file must hold ("map", "tileset" or "template"). Throws DataError
    // "<file>: malformed XML: ..." or "<file>: line N: <element>: ..." for what only the XML form
    // can get wrong; everything else is left for the JSON reader to check and report.
    static nlohmann::json ToJson(const std::string& text, const std::string& file, const std::string& root);
};

// A Tiled file of either format as JSON (see TiledXml, and ParseJson for JSON).
nlohmann::json ParseTiledFile(const std::string& text, const std::string& file, const std::string& root);

}  // namespace ch::tiled
