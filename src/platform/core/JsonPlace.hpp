#pragma once
// The typed-value checker of every data reader: where a value sits (the file, then the object or
// field inside it) and getters that fail with "<file>: <where>: expected X, got Y".
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace ch {

// What a value is, for "got ...": "null", "a bool", "a string", "an array", "an object" or "the
// number 5". Never more than a short excerpt of the value.
template <class J>
std::string DescribeJson(const J& v) {
    switch (v.type()) {
        case J::value_t::null:
            return "null";
        case J::value_t::boolean:
            return "a bool";
        case J::value_t::string:
            return "a string";
        case J::value_t::array:
            return "an array";
        case J::value_t::object:
            return "an object";
        case J::value_t::discarded:
            return "nothing";
        default:
            return "the number " + v.dump();
    }
}

class JsonPlace final {
public:
    std::string file;
    std::string where;

    JsonPlace At(const std::string& sub) const { return {file, where.empty() ? sub : where + ": " + sub}; }
    [[noreturn]] void Fail(const std::string& what) const;
};

namespace jsonread {

using json = nlohmann::json;

// Coordinates and sizes read from a file stay far inside what a float holds.
inline constexpr double kMaxCoordinate = 1e9;
inline constexpr int kIntMin = std::numeric_limits<int>::min();
inline constexpr int kIntMax = std::numeric_limits<int>::max();

std::string Quote(const std::string& s);      // "s", as a short printable excerpt
std::string QuotePath(const std::string& s);  // 's', cut only when absurdly long

// The field, or null when it is missing or null.
const json* Field(const json& o, const char* key);
const json& Need(const json& o, const char* key, const JsonPlace& s);

bool IsIntegral(const json& v);
int64_t AsInt(const json& v, const JsonPlace& s, int64_t lo, int64_t hi);
int Int(const json& o, const char* key, const JsonPlace& s, int def, int lo = kIntMin, int hi = kIntMax);
int NeedInt(const json& o, const char* key, const JsonPlace& s, int lo = kIntMin, int hi = kIntMax);

// A finite number within -limit..limit.
float AsFloat(const json& v, const JsonPlace& s, double limit = kMaxCoordinate);
float Float(const json& o, const char* key, const JsonPlace& s, float def, double limit = kMaxCoordinate);

bool Bool(const json& o, const char* key, const JsonPlace& s, bool def);
std::string AsString(const json& v, const JsonPlace& s);
std::string String(const json& o, const char* key, const JsonPlace& s, const std::string& def = "");
const json& Array(const json& o, const char* key, const JsonPlace& s);  // empty when missing

}  // namespace jsonread
}  // namespace ch
