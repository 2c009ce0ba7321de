#pragma once
// Reflection for behaviours: each type registers its name, its public fields and its operations
// that may be called by name. Loaders set fields from JSON through it; delayed calls, messages and
// UI buttons call operations through it.
//
//   CH_REGISTER(Player) {
//       t.Base<RaycastUser>();            // inherit the base's fields and operations
//       t.Field("moveSpeed", &Player::moveSpeed);
//       t.Op("Jump", &Player::Jump);
//   }
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Asset.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace ch {

using Json = nlohmann::json;

// Struct: a compound value of a JSON object's named members (a sliced picture's borders).
enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Vec2,
    Vec3,
    Color,
    Enum,
    LayerMask,
    ObjectRef,
    TemplateRef,
    AssetRef,
    List,
    Struct
};

// What a loader gives the field setters: where the data comes from, and how to resolve object
// references once every object of the file exists.
struct LoadContext {
    std::string file;
    std::string dataDir;  // asset paths are relative to it
    std::string field;    // the field being set, for messages
    // Record a reference to resolve later: key is what the data holds (a map object id, a path in
    // a prefab or scene); assign gets the object found (never null).
    std::function<void(const Json& key, std::function<void(SceneObject*)> assign)> deferRef;
};

// Enums registered with CH_ENUM(Type, "Name0", "Name1", ...) read from a name or a number.
template <class E>
struct EnumInfo {
    static constexpr bool registered = false;
};
#define CH_ENUM(E, ...)                                                \
    template <>                                                        \
    struct ch::EnumInfo<E> {                                           \
        static constexpr bool registered = true;                       \
        static constexpr const char* names[] = {__VA_ARGS__};          \
        static constexpr int count = sizeof(names) / sizeof(names[0]); \
    }

template <class V, class Enable = void>
struct FieldCodec;

namespace detail {
[[noreturn]] void Expected(const char* what, const Json& j);
// A whole number within lo..hi (a float with no fraction too); anything else is reported.
int ReadInt(const Json& j, int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max());
float ReadFloat(const Json& j);  // finite, within a float's range
Color ReadColor(const Json& j);
Vec3 ReadVec(const Json& j, int minComponents);
std::string TypeNameFor(std::type_index type);
// A list as data holds it: a JSON array, or a string holding one (map properties are strings).
Json ReadList(const Json& j);
}  // namespace detail

template <>
struct FieldCodec<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static void Read(int& v, const Json& j, LoadContext&) { v = detail::ReadInt(j); }
    static Json Write(const int& v) { return v; }
};
template <>
struct FieldCodec<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static void Read(float& v, const Json& j, LoadContext&) { v = detail::ReadFloat(j); }
    static Json Write(const float& v) { return v; }
};
template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void Read(bool& v, const Json& j, LoadContext&) {
        if (!j.is_boolean()) detail::Expected("true or false", j);
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void Read(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) detail::Expected("a string", j);
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
    static void Read(Vec2& v, const Json& j, LoadContext&) { v = detail::ReadVec(j, 2).xy(); }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static void Read(Vec3& v, const Json& j, LoadContext&) { v = detail::ReadVec(j, 2); }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static void Read(Color& v, const Json& j, LoadContext&) { v = detail::ReadColor(j); }
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<LayerMask> {
    static constexpr FieldKind kind = FieldKind::LayerMask;
    static void Read(LayerMask& v, const Json& j, LoadContext&);
    static Json Write(const LayerMask& v);
};
template <>
struct FieldCodec<Template> {
    static constexpr FieldKind kind = FieldKind::TemplateRef;
    static void Read(Template& v, const Json& j, LoadContext&);
    static Json Write(const Template& v) { return v.name.empty() ? Json() : Json(v.name); }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(EnumInfo<E>::registered, "register the enum with CH_ENUM");
    static constexpr FieldKind kind = FieldKind::Enum;
    static void Read(E& v, const Json& j, LoadContext&) {
        if (j.is_number_integer()) {
            int64_t i = j.get<int64_t>();
            if (i < 0 || i >= EnumInfo<E>::count) detail::Expected("a known value", j);
            v = static_cast<E>(i);
            return;
        }
        if (j.is_string())
            for (int i = 0; i < EnumInfo<E>::count; ++i)
                if (j.get<std::string>() == EnumInfo<E>::names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
        std::string known;
        for (int i = 0; i < EnumInfo<E>::count; ++i) known += std::string(i ? ", " : "") + EnumInfo<E>::names[i];
        detail::Expected(("one of " + known).c_str(), j);
    }
    static Json Write(const E& v) {
        int i = static_cast<int>(v);
        return i >= 0 && i < EnumInfo<E>::count ? Json(EnumInfo<E>::names[i]) : Json(i);
    }
};
template <class T>
struct FieldCodec<Asset<T>> {
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static void Read(Asset<T>& v, const Json& j, LoadContext&) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = {};
            return;
        }
        if (!j.is_string()) detail::Expected("an asset path", j);
        std::string error;
        auto p = Asset<T>::Load(j.get<std::string>(), error);
        if (!p) throw DataError("missing asset '" + j.get<std::string>() + "': " + error);
        v.path = j.get<std::string>();
        v.ptr = std::move(p);
    }
    static Json Write(const Asset<T>& v) { return v.path.empty() ? Json() : Json(v.path); }
};
// Object references: to a scene object, or to a behaviour found on the referenced object.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static void Read(Ref<T>& v, const Json& j, LoadContext& ctx) {
        v.Reset();
        if (j.is_null() || (j.is_number_integer() && j.get<int>() == 0) ||
            (j.is_string() && j.get<std::string>().empty()))
            return;
        if (!j.is_number_integer() && !j.is_string()) detail::Expected("an object reference", j);
        if (!ctx.deferRef) throw DataError("object references cannot be resolved here");
        ctx.deferRef(j, [&v, j](SceneObject* o) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                v = o;
            } else {
                T* t = o->Get<T>();
                if (!t) throw DataError("object '" + o->name + "' has no " + TypeNameOf());
                v = t;
            }
        });
    }
    static Json Write(const Ref<T>& v) {
        if (!v) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>)
            return v->Path();
        else
            return v->Owner().Path();
    }
    static std::string TypeNameOf() { return detail::TypeNameFor(typeid(T)); }
};
template <class V>
struct FieldCodec<std::vector<V>> {
    static constexpr FieldKind kind = FieldKind::List;
    static void Read(std::vector<V>& v, const Json& data, LoadContext& ctx) {
        const Json j = detail::ReadList(data);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<V>::Read(v[i], j[i], ctx);
            } catch (const DataError& e) {
                throw DataError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static Json Write(const std::vector<V>& v) {
        Json a = Json::array();
        for (auto& x : v) a.push_back(FieldCodec<V>::Write(x));
        return a;
    }
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void(Behaviour&, const Json&, LoadContext&)> set;  // throws DataError
    std::function<Json(const Behaviour&)> get;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Behaviour&(SceneObject&)> add;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Behaviour&)>, std::less<>> ops;
    std::vector<std::type_index> baseTypes;

    const FieldInfo* FindField(std::string_view field) const;
    const std::function<void(Behaviour&)>* FindOp(std::string_view op) const;
    bool IsA(std::string_view typeName) const;  // this type or one of its bases
    // Every field by name, the bases' first.
    std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry final {
public:
    static TypeInfo& Add(const std::string& name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V>
    TypeBuilder& Field(const std::string& name, V T::*member) {
        info_.fields.push_back(
            FieldInfo{name, FieldCodec<V>::kind,
                      [member](Behaviour& b, const Json& j, LoadContext& ctx) {
                          FieldCodec<V>::Read(static_cast<T&>(b).*member, j, ctx);
                      },
                      [member](const Behaviour& b) { return FieldCodec<V>::Write(static_cast<const T&>(b).*member); }});
        return *this;
    }
    // An int field that data may set only within lo..hi.
    TypeBuilder& Field(const std::string& name, int T::*member, int lo, int hi) {
        info_.fields.push_back(
            FieldInfo{name, FieldKind::Int,
                      [member, lo, hi](Behaviour& b, const Json& j, LoadContext&) {
                          static_cast<T&>(b).*member = detail::ReadInt(j, lo, hi);
                      },
                      [member](const Behaviour& b) { return Json(static_cast<const T&>(b).*member); }});
        return *this;
    }
    TypeBuilder& Op(const std::string& name, void (T::*fn)()) {
        info_.ops[name] = [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); };
        return *this;
    }
    template <class F>
    TypeBuilder& OpFn(const std::string& name, F fn) {
        info_.ops[name] = [fn](Behaviour& b) { fn(static_cast<T&>(b)); };
        return *this;
    }
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseTypes.push_back(typeid(B));  // resolved at lookup: the base may register later
        return *this;
    }

    static bool Make(const char* name, void (*body)(TypeBuilder<T>&)) {
        TypeInfo& info = TypeRegistry::Add(name, typeid(T));
        if constexpr (!std::is_abstract_v<T>)
            info.add = [](SceneObject& o) -> Behaviour& { return o.AddBehaviour<T>(); };
        TypeBuilder<T> b(info);
        body(b);
        return true;
    }

private:
    TypeInfo& info_;
};

#define CH_REGISTER(T)                                                                                    \
    static void ChRegister_##T(::ch::TypeBuilder<T>& t);                                                  \
    [[maybe_unused]] static const bool chRegistered_##T = ::ch::TypeBuilder<T>::Make(#T, ChRegister_##T); \
    static void ChRegister_##T([[maybe_unused]] ::ch::TypeBuilder<T>& t)

// Sets every field present in json (an object of field names) on b; returns one message per
// fault ("field: what"); fields not present keep their defaults. Entries named in `skip` are not
// fields (a component's "type"), left out without copying the object.
std::vector<std::string> SetFields(Behaviour& b, const Json& fields, LoadContext& ctx,
                                   std::initializer_list<std::string_view> skip = {});
// Sets one field found beforehand; a fault goes to errors as SetFields words it.
void SetField(Behaviour& b, const FieldInfo& field, const std::string& name, const Json& value, LoadContext& ctx,
              std::vector<std::string>& errors);

}  // namespace ch
