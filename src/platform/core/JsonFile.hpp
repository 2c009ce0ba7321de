#pragma once
// The one way the game reads its data files: a whole regular file of bounded size, parsed as JSON
// with a bounded nesting depth. Every fault throws DataError "<path>: <what>" in our words: never a
// parser's prefix, never more than a short, printable excerpt of what the file holds.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ch {

inline constexpr size_t kMaxDataFileBytes = size_t(64) << 20;
inline constexpr int kMaxJsonDepth = 256;  // arrays and objects inside each other

// The text of a regular file (following symlinks), at most maxBytes; on failure "" is returned and
// error says why ("no such file", "is a directory, not a file", "is not a regular file", ...).
// Never blocks on a FIFO or reads a device.
std::string ReadFileText(const std::string& path, std::string& error, size_t maxBytes = kMaxDataFileBytes);

// Parses text read from file; throws DataError "<file>: malformed JSON: ..." for bad syntax, numbers
// out of range and nesting deeper than kMaxJsonDepth.
nlohmann::json ParseJson(const std::string& text, const std::string& file);
nlohmann::ordered_json ParseOrderedJson(const std::string& text, const std::string& file);

// ReadFileText then ParseJson; a file that cannot be read throws "<path>: cannot open the <what>: <why>".
nlohmann::json ReadJsonFile(const std::string& path, const std::string& what = "file");

// Outside text fit for a message: at most max bytes, control and non-ASCII bytes written as \xNN,
// "..." where it was cut.
std::string Excerpt(std::string_view text, size_t max = 40);

}  // namespace ch
