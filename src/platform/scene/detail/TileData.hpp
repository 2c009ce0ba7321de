#pragma once
// The cells of a tile layer or chunk as Tiled writes them: csv arrays or base64, raw or compressed
// with zlib, gzip or zstd. The one user of zlib and zstd.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/JsonPlace.hpp"

namespace ch::tiled {

// The count gids in holder's "data", with flip bits kept. Never allocates for more cells than count
// (which the caller has checked), whatever the data claims or inflates to.
std::vector<uint32_t> ReadData(const nlohmann::json& holder, const std::string& encoding,
                               const std::string& compression, size_t count, const JsonPlace& s);

}  // namespace ch::tiled
