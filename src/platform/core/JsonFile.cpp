#include "platform/core/JsonFile.hpp"

#include <fstream>
#include <sstream>

#include "platform/core/DataError.hpp"

namespace ch {

nlohmann::json ReadJsonFile(const std::string& path, const std::string& what) {
    std::ifstream in(path);
    if (!in) throw DataError(path + ": cannot open the " + what);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(path + ": malformed JSON: " + e.what());
    }
}

}  // namespace ch
