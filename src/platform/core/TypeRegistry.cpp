/*
 * Keeps the behaviour types by name and by C++ type, and turns JSON values into their fields.
 * SetFields finds each JSON name through the behaviour's TypeInfo, and SetField runs that field's
 * setter, which reads the value through the codecs and helpers here. These throw DataError on
 * unfit data; SetField turns the throw into a message, so the remaining fields are still set.
 * Lookups that miss in a type go on to its bases, which are found by C++ type at each call, so a
 * base may register after its derived types.
 */
#include "platform/core/TypeRegistry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/core/JsonFile.hpp"
#include "platform/core/JsonPlace.hpp"

namespace ch {
namespace {
// byName owns each TypeInfo and byType points at the same objects. Entries are not removed, so
// pointers handed out by Find stay usable while the registry lives.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
// CH_REGISTER adds types during static initialisation, where the order between source files is not
// fixed. A function-local static is built on first use, so it exists whichever registration runs
// first.
Registry& R() {
    static Registry r;
    return r;
}
// What the value is, and for short scalars the value itself: "a string \"fast\"", "the number 2".
std::string Describe(const Json& j) {
    std::string what = DescribeJson(j);
    if (j.is_string()) what += " \"" + Excerpt(j.get<std::string>(), 32) + "\"";
    if (j.is_boolean()) what = j.get<bool>() ? "true" : "false";
    return what;
}
// A map's string property holding JSON ("[1, 2]", "{\"x\": 1, \"y\": 2}"), parsed with the same
// depth and number limits as a data file; null when it is no JSON, discarded when it is broken.
Json ParsedMapString(const Json& j) {
    // The caller must have checked that j is a string; get_ref throws on any other type.
    const std::string& text = j.get_ref<const std::string&>();
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || (text[first] != '[' && text[first] != '{')) return nullptr;
    try {
        return ParseJson(text, "property");
    } catch (const DataError&) {
        // Kept apart from null so that callers can report a broken list: "[Ground" must not pass
        // for a layer name.
        return Json(Json::value_t::discarded);
    }
}
}  // namespace

namespace detail {
std::string TypeNameFor(std::type_index type) {
    auto* t = TypeRegistry::Find(type);
    return t ? t->name : std::string("behaviour of the wanted type");
}

void Expected(const char* what, const Json& j) {
    throw DataError(std::string("expected ") + what + ", got " + Describe(j));
}

int ReadInt(const Json& j, int lo, int hi) {
    // 3.0 counts as whole and 2.5 does not. The isfinite test is needed because infinity equals
    // its own floor.
    bool whole = j.is_number_integer() || (j.is_number_float() && std::isfinite(j.get<double>()) &&
                                           j.get<double>() == std::floor(j.get<double>()));
    if (!whole) Expected("an integer", j);
    // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would become
    // -1 and slip into the full range. A lo of 0 or less is accepted before the cast, which would
    // turn a negative lo into a huge number.
    bool inRange = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(std::max(hi, 0)) &&
                                                (lo <= 0 || j.get<uint64_t>() >= static_cast<uint64_t>(lo))
                   : j.is_number_integer() ? j.get<int64_t>() >= lo && j.get<int64_t>() <= hi
                                           : j.get<double>() >= lo && j.get<double>() <= hi;
    if (!inRange) {
        bool full = lo == std::numeric_limits<int>::min() && hi == std::numeric_limits<int>::max();
        std::string range = full ? "an integer that fits 32 bits"
                                 : "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
        Expected(range.c_str(), j);
    }
    // The range check has to come before this, since casting a double that does not fit an int is
    // undefined.
    return j.is_number_float() ? static_cast<int>(j.get<double>()) : static_cast<int>(j.get<int64_t>());
}

float ReadFloat(const Json& j) {
    if (!j.is_number()) Expected("a number", j);
    double d = j.get<double>();
    // Written as a negated <= so that NaN, for which every comparison is false, is refused
    // together with infinity and values such as 1e39.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) Expected("a number that fits a float", j);
    return static_cast<float>(d);
}

// Accepts an array, an object with x and y, or a string holding either. A component that is not
// given keeps the value Vec3 starts with. minComponents applies to the array form only, as an
// object must have both x and y anyway.
Vec3 ReadVec(const Json& j, int minComponents) {
    Vec3 v;
    if (j.is_array()) {
        if (static_cast<int>(j.size()) < minComponents || j.size() > 3) Expected("a vector [x, y] or [x, y, z]", j);
        float* c[] = {&v.x, &v.y, &v.z};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) Expected("a vector of numbers", j);
            *c[i] = ReadFloat(j[i]);
        }
        return v;
    }
    if (j.is_object() && j.contains("x") && j.contains("y")) {
        if (!j["x"].is_number() || !j["y"].is_number()) Expected("a vector of numbers", j);
        v.x = ReadFloat(j["x"]);
        v.y = ReadFloat(j["y"]);
        if (j.contains("z")) v.z = ReadFloat(j["z"]);
        return v;
    }
    // The recursion goes one level deep at most, because what is passed on is an array or object
    // and not a string. Broken JSON comes back discarded, fails both tests and ends in the error
    // below, which describes the original string.
    if (j.is_string()) {
        // A map's string property, written as a data file writes a vector: "[1, 2]".
        if (Json parsed = ParsedMapString(j); parsed.is_array() || parsed.is_object())
            return ReadVec(parsed, minComponents);
    }
    Expected("a vector [x, y] or {\"x\": .., \"y\": ..}", j);
}

Json ReadList(const Json& j) {
    if (j.is_array()) return j;
    if (j.is_string()) {
        // A map's string property: parsed with the same depth and number limits as a data file.
        try {
            Json parsed = ParseJson(j.get<std::string>(), "list");
            if (parsed.is_array()) return parsed;
        } catch (const DataError&) {
        }
    }
    // Reached also after a failed parse, whose own message is dropped in favour of this one.
    Expected("a list, or a string holding a JSON list", j);
}

Color ReadColor(const Json& j) {
    if (j.is_array()) {
        // With three components the alpha keeps the default of Color. Components are stored as
        // given, with no scaling or clamping, unlike the hexadecimal form, which maps 0..255 to
        // 0..1.
        if (j.size() < 3 || j.size() > 4) Expected("a colour [r, g, b] or [r, g, b, a]", j);
        Color c;
        float* ch[] = {&c.r, &c.g, &c.b, &c.a};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) Expected("a colour of numbers", j);
            *ch[i] = ReadFloat(j[i]);
        }
        return c;
    }
    if (j.is_string()) {
        // "#RRGGBB" or map-editor style "#AARRGGBB" (alpha first).
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) Expected("a colour \"#RRGGBB\" or \"#AARRGGBB\"", j);
        unsigned v = 0;
        for (char ch : s) {
            int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) Expected("a colour in hexadecimal", j);
            // Each digit shifts the earlier ones up by four bits; the length check above keeps
            // this to eight digits, which just fill 32 bits.
            v = v * 16 + static_cast<unsigned>(d);
        }
        // Six digits mean opaque. "#80FF0000" has 0x80 in the top byte, so alpha is 128/255, about
        // 0.5, and red is 1.
        unsigned a = s.size() == 8 ? (v >> 24) & 0xff : 0xff;
        return {((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f, a / 255.f};
    }
    Expected("a colour", j);
}
}  // namespace detail

void FieldCodec<LayerMask>::Read(LayerMask& v, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        // A number is taken as the raw bits, so -1 selects all 32 layers.
        v.bits = static_cast<uint32_t>(j.get<int64_t>());
        return;
    }
    std::vector<std::string> names;
    if (j.is_string()) {
        // From a map: a JSON list as a data file writes it (["Ground", "Enemies"]).
        if (Json parsed = ParsedMapString(j); !parsed.is_null()) {
            if (!parsed.is_array()) detail::Expected("a list of layer names", j);
            Read(v, parsed, ctx);
            return;
        }
        // "Ground, Enemies" or "Ground|Enemies"
        std::string s = j.get<std::string>(), cur;
        // The added comma flushes the last name. "Ground, Enemies" gives "Ground" at the first
        // comma and " Enemies" at the added one, trimmed to "Enemies". Pieces that are empty or
        // only spaces are dropped.
        for (char c : s + ",") {
            if (c == ',' || c == '|') {
                size_t a = cur.find_first_not_of(' '), b = cur.find_last_not_of(' ');
                if (a != std::string::npos) names.push_back(cur.substr(a, b - a + 1));
                cur.clear();
            } else {
                cur += c;
            }
        }
    } else if (j.is_array()) {
        for (auto& n : j) {
            if (!n.is_string()) detail::Expected("a list of layer names", j);
            names.push_back(n.get<std::string>());
        }
    } else {
        detail::Expected("layer names", j);
    }
    // Cleared only once the names are collected, so data of the wrong shape leaves the old mask in
    // place. An unknown layer throws later, with the bits of the names before it already set.
    v = {};
    for (auto& n : names) {
        int l = Layers::NameToLayer(n);
        if (l < 0) throw DataError("unknown layer '" + n + "'");
        v.bits |= 1u << l;
    }
}

Json FieldCodec<LayerMask>::Write(const LayerMask& v) {
    Json a = Json::array();
    for (int i = 0; i < 32; ++i)
        if (v.Contains(i)) {
            auto n = Layers::LayerName(i);
            // One layer without a name turns the whole mask into a number, since a list would lose
            // that bit. Read takes either form back.
            if (n.empty()) return Json(v.bits);
            a.push_back(n);
        }
    return a;
}

void FieldCodec<Template>::Read(Template& v, const Json& j, LoadContext&) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v = {};
        return;
    }
    if (!j.is_string()) detail::Expected("a template name", j);
    std::string n = j.get<std::string>();
    // Checked at load, so a misspelt name is reported with its field and not at the first spawn.
    // The factory has to be installed before such data is read, or every name counts as missing.
    if (!Template::Known(n)) throw DataError("missing prefab '" + n + "'");
    v.name = n;
}

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type) {
    auto& r = R();
    // Indexing creates an empty slot for a new name, so a filled one means the name is taken.
    auto& slot = r.byName[name];
    if (slot) {
        std::fprintf(stderr, "behaviour type '%s' registered twice\n", name.c_str());
        // Registration runs before main, where an exception could not be caught either.
        std::abort();
    }
    slot = std::make_unique<TypeInfo>();
    slot->name = name;
    slot->type = type;
    r.byType[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = R();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& r = R();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : R().byName) out.push_back(t.get());
    return out;
}

// The type's own fields come first, so they hide a base's field of the same name. Bases are then
// searched depth first in the order they were declared, and a base that is not registered is
// skipped.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    for (auto& bt : baseTypes)
        if (auto* b = TypeRegistry::Find(bt))
            if (auto* f = b->FindField(field)) return f;
    return nullptr;
}

// Same search order as FindField, so a derived type can replace a base's operation. The pointer
// refers into the ops map of the type that has it.
const std::function<void(Behaviour&)>* TypeInfo::FindOp(std::string_view op) const {
    auto it = ops.find(op);
    if (it != ops.end()) return &it->second;
    for (auto& bt : baseTypes)
        if (auto* b = TypeRegistry::Find(bt))
            if (auto* f = b->FindOp(op)) return f;
    return nullptr;
}

bool TypeInfo::IsA(std::string_view typeName) const {
    if (name == typeName) return true;
    for (auto& bt : baseTypes)
        if (auto* b = TypeRegistry::Find(bt))
            if (b->IsA(typeName)) return true;
    return false;
}

// Unlike FindField this does not hide anything: a name declared in both base and derived type is
// listed twice. The pointers refer into the fields vectors, so adding a field to a type later can
// invalidate them.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    for (auto& bt : baseTypes)
        if (auto* b = TypeRegistry::Find(bt))
            for (auto* f : b->AllFields()) out.push_back(f);
    for (auto& f : fields) out.push_back(&f);
    return out;
}

// A fault in one entry does not stop the others. An empty result means no fault was found while
// setting; object references handed to deferRef are resolved later, and their faults do not appear
// here.
std::vector<std::string> SetFields(Behaviour& b, const Json& fields, LoadContext& ctx,
                                   std::initializer_list<std::string_view> skip) {
    std::vector<std::string> errors;
    const TypeInfo* type = b.Type();
    if (!fields.is_object()) {
        errors.push_back("fields must be an object");
        return errors;
    }
    for (auto& [name, value] : fields.items()) {
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        // A behaviour whose type is not registered has a null type, so each of its entries is
        // reported as unknown.
        const FieldInfo* f = type ? type->FindField(name) : nullptr;
        if (!f) {
            errors.push_back("field '" + name + "': unknown field of " +
                             (type ? type->name : std::string("this behaviour")));
            continue;
        }
        SetField(b, *f, name, value, ctx, errors);
    }
    return errors;
}

void SetField(Behaviour& b, const FieldInfo& field, const std::string& name, const Json& value, LoadContext& ctx,
              std::vector<std::string>& errors) {
    // Set before the setter runs, so that code called with ctx can name the field. It keeps this
    // value after the call.
    ctx.field = name;
    try {
        field.set(b, value, ctx);
    } catch (const DataError& e) {
        // The field may be left partly changed: a list is cleared and resized before its items are
        // read, so a bad item 2 leaves items 0 and 1 set and the rest at their defaults.
        errors.push_back("field '" + name + "': " + e.what());
    } catch (const Json::exception& e) {
        // Errors from the JSON library itself, such as a failed type conversion, are reported the
        // same way and do not end the load.
        errors.push_back("field '" + name + "': " + e.what());
    }
}

}  // namespace ch
