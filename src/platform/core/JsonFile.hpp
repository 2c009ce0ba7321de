#pragma once
// Reads a whole JSON file; throws DataError "<path>: cannot open ..." or "<path>: malformed JSON: ...".
#include <nlohmann/json.hpp>
#include <string>

namespace ch {

nlohmann::json ReadJsonFile(const std::string& path, const std::string& what = "file");

}  // namespace ch
