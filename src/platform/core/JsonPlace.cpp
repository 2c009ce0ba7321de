/*
 * Reads typed values out of parsed JSON and fails with the place of the bad value. The getters by
 * key find the field with Field or Need, then check its type and range, the numeric and string
 * ones through the matching As function. A missing or null field gives the default, while a field
 * of the wrong type throws, so a mistake in the data is never replaced by a default.
 */
#include "platform/core/JsonPlace.hpp"

#include <cmath>

#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"

namespace ch {

// With file "a.json" and where "hero: speed" the message starts "a.json: hero: speed: ".
void JsonPlace::Fail(const std::string& what) const {
    throw DataError(file + ": " + (where.empty() ? what : where + ": " + what));
}

namespace jsonread {

std::string Quote(const std::string& s) { return "\"" + Excerpt(s, 64) + "\""; }
std::string QuotePath(const std::string& s) { return "'" + Excerpt(s, 512) + "'"; }

const json* Field(const json& o, const char* key) {
    // On a value that isn't an object find returns end, so its fields all count as missing.
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

const json& Need(const json& o, const char* key, const JsonPlace& s) {
    const json* v = Field(o, key);
    // Fails at the object's place, since the field has none; Fail never returns, so v is non-null
    // below.
    if (!v) s.Fail(std::string("missing ") + Quote(key));
    return *v;
}

bool IsIntegral(const json& v) {
    if (v.is_number_integer()) return true;
    if (!v.is_number_float()) return false;
    double d = v.get<double>();
    // 3.0 counts as an integer and 3.5 doesn't. Infinity equals its own floor, so it needs the
    // isfinite test.
    return std::isfinite(d) && d == std::floor(d);
}

int64_t AsInt(const json& v, const JsonPlace& s, int64_t lo, int64_t hi) {
    if (!IsIntegral(v)) s.Fail("expected an integer, got " + DescribeJson(v));
    bool inRange;
    // Must come first, because is_number_integer is also true for unsigned values. The parser
    // stores 5 as unsigned and -5 as signed.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        // The signs of hi and lo are tested before the casts: -1 as uint64_t would be the largest
        // value and let everything through.
        inRange = hi >= 0 && u <= static_cast<uint64_t>(hi) && (lo <= 0 || u >= static_cast<uint64_t>(lo));
    } else if (v.is_number_integer()) {
        inRange = v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
    } else {
        inRange = v.get<double>() >= static_cast<double>(lo) && v.get<double>() <= static_cast<double>(hi);
    }
    if (!inRange) s.Fail(v.dump() + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    return v.is_number_float()      ? static_cast<int64_t>(v.get<double>())
           : v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>())
                                    : v.get<int64_t>();
}

int Int(const json& o, const char* key, const JsonPlace& s, int def, int lo, int hi) {
    const json* v = Field(o, key);
    // The bounds are ints, so the cast loses nothing.
    return v ? static_cast<int>(AsInt(*v, s.At(key), lo, hi)) : def;
}

int NeedInt(const json& o, const char* key, const JsonPlace& s, int lo, int hi) {
    return static_cast<int>(AsInt(Need(o, key, s), s.At(key), lo, hi));
}

float AsFloat(const json& v, const JsonPlace& s, double limit) {
    if (!v.is_number()) s.Fail("expected a number, got " + DescribeJson(v));
    double d = v.get<double>();
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(std::fabs(d) <= limit))
        s.Fail(v.dump() + " is out of range -" + json(limit).dump() + ".." + json(limit).dump());
    return static_cast<float>(d);
}

float Float(const json& o, const char* key, const JsonPlace& s, float def, double limit) {
    const json* v = Field(o, key);
    return v ? AsFloat(*v, s.At(key), limit) : def;
}

bool Bool(const json& o, const char* key, const JsonPlace& s, bool def) {
    const json* v = Field(o, key);
    if (!v) return def;
    if (!v->is_boolean()) s.At(key).Fail("expected true or false, got " + DescribeJson(*v));
    return v->get<bool>();
}

std::string AsString(const json& v, const JsonPlace& s) {
    if (!v.is_string()) s.Fail("expected a string, got " + DescribeJson(v));
    return v.get<std::string>();
}

std::string String(const json& o, const char* key, const JsonPlace& s, const std::string& def) {
    const json* v = Field(o, key);
    return v ? AsString(*v, s.At(key)) : def;
}

const json& Array(const json& o, const char* key, const JsonPlace& s) {
    // Static, because the caller gets a reference that must outlive this call.
    static const json empty = json::array();
    const json* v = Field(o, key);
    if (!v) return empty;
    if (!v->is_array()) s.At(key).Fail("expected an array, got " + DescribeJson(*v));
    return *v;
}

}  // namespace jsonread
}  // namespace ch
