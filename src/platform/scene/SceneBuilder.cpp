/*
 * Turns JSON nodes into objects with behaviours, going on past faulty parts and collecting a
 * message for each. BuildNode recurses through a tree: it creates the object or copies a prefab,
 * then applies own values, components, overrides and children in that order. References met on the
 * way wait in pending_ until the caller runs ResolveReferences, after everything they may name has
 * been built. The object and type last worked on are kept as state, from which messages and
 * pending references take their location.
 */
#include "platform/scene/SceneBuilder.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/scene/PrefabLibrary.hpp"

namespace ch {

SceneBuilder::SceneBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {
    ctx.file = file_;
    ctx.dataDir = Paths::DataDir();
    // Captures this builder's address, so the builder must stay where it was constructed. The
    // location is turned into text at once, because by the time references are resolved the
    // current object, type and field have moved on.
    ctx.deferRef = [this](const Json& key, std::function<void(SceneObject*)> assign) {
        pending_.push_back(
            {key, std::move(assign), CurrentWhere() + (ctx.field.empty() ? "" : ": field '" + ctx.field + "'")});
    };
}

std::string SceneBuilder::Label(const SceneObject& obj) const { return "object '" + obj.Path() + "'"; }

std::string SceneBuilder::CurrentWhere() const {
    if (!whereObject_ || !whereType_) return "";
    return Label(*whereObject_) + ": " + whereType_->name;
}

// With file "a.json", where "object 'Coin'" and what "bad", the line reads "a.json: object 'Coin':
// bad"; an empty where drops the middle part.
void SceneBuilder::Error(const std::string& where, const std::string& what) {
    errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
}

void SceneBuilder::LogErrors() const {
    for (auto& e : errors_) Log::Error(e);
}

// A key that is absent leaves the object's value alone, so a node that copies a prefab overrides
// just what it mentions. The name goes first, so later messages already use the new one.
void SceneBuilder::ApplyObjectValues(SceneObject& obj, const Json& node, bool withActive) {
    // Named at a fault only: spawns run during play, and most nodes have none.
    auto fault = [&](const std::string& what) { Error(Label(obj), what); };
    auto member = [&](const char* key) -> const Json* {
        auto it = node.find(key);
        return it == node.end() ? nullptr : &*it;
    };
    auto readVec = [&](const char* key, void (Transform::*set)(Vec3), bool isScale) {
        const Json* j = member(key);
        if (!j) return;
        try {
            Vec3 v = detail::ReadVec(*j, 2);
            // A scale of [2, 3] becomes (2, 3, 1), leaving depth unscaled.
            if (isScale && j->is_array() && j->size() == 2) v.z = 1;
            (obj.transform.*set)(v);
        } catch (const DataError& e) {
            fault(std::string("\"") + key + "\": " + e.what());
        }
    };
    if (const Json* n = member("name")) {
        if (n->is_string())
            obj.name = n->get<std::string>();
        else
            fault("\"name\" must be a string");
    }
    if (const Json* t = member("tag")) {
        if (t->is_string())
            obj.tag = t->get<std::string>();
        else
            fault("\"tag\" must be a string");
    }
    if (const Json* l = member("layer")) {
        // A layer may be a name or a number. Any other kind of value becomes -1, which the range
        // check below turns into a fault.
        int layer = l->is_string()           ? Layers::NameToLayer(l->get<std::string>())
                    : l->is_number_integer() ? l->get<int>()
                                             : -1;
        if (layer < 0 || layer > 31)
            fault("unknown layer " + l->dump());
        else
            obj.layer = layer;
    }
    readVec("position", &Transform::SetLocalPosition, false);
    readVec("scale", &Transform::SetLocalScale, true);
    if (const Json* r = member("rotation")) {
        if (r->is_number())
            obj.transform.SetLocalRotation(r->get<float>());
        else
            fault("\"rotation\" must be a number of degrees");
    }
    if (const Json* a = withActive ? member("active") : nullptr) {
        if (a->is_boolean())
            obj.SetActive(a->get<bool>());
        else
            fault("\"active\" must be true or false");
    }
}

Behaviour* SceneBuilder::AddComponent(SceneObject& obj, const Json& component) {
    // Plans are looked up by the node's address, so component must be the element inside the
    // cached tree and not a copy of it.
    if (plans)
        if (auto it = plans->find(&component); it != plans->end()) return &AddPlanned(obj, it->second);
    auto typeIt = component.is_object() ? component.find("type") : component.end();
    if (!component.is_object() || typeIt == component.end() || !typeIt->is_string()) {
        Error(Label(obj), "a component needs a \"type\" string");
        return nullptr;
    }
    const std::string& type = typeIt->get_ref<const std::string&>();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || !info->add) {
        Error(Label(obj), "unknown component type '" + type + "'");
        return nullptr;
    }
    Behaviour& b = info->add(obj);
    // Set before the fields are filled, as deferRef and the messages below read the location from
    // here.
    whereObject_ = &obj;
    whereType_ = info;
    if (auto enabled = component.find("enabled"); enabled != component.end()) {
        if (enabled->is_boolean())
            b.SetEnabled(enabled->get<bool>());
        else
            Error(CurrentWhere(), "\"enabled\" must be true or false");
    }
    size_t faults = errors_.size();
    for (auto& e : SetFields(b, component, ctx, {"type", "enabled"})) Error(CurrentWhere(), e);
    // Faulty fields prevent a plan, so later copies go through the full path and report them
    // again.
    if (plans && errors_.size() == faults && b.Type()) Plan(component, *info, *b.Type());
    return &b;
}

// Stores pointers into the component's JSON and to field descriptions, not copies. Call it only
// after SetFields has accepted every key: AddPlanned dereferences each field pointer without a
// check.
void SceneBuilder::Plan(const Json& component, const TypeInfo& info, const TypeInfo& type) {
    ComponentPlan plan;
    plan.type = &info;
    // Walks the underlying map itself, because the plan keeps the address of each entry and needs
    // one that lasts as long as the tree.
    for (auto& entry : component.get_ref<const Json::object_t&>()) {
        if (entry.first == "type") continue;
        if (entry.first == "enabled") {
            plan.enabled = &entry.second;
            continue;
        }
        plan.fields.emplace_back(type.FindField(entry.first), &entry);
    }
    (*plans)[&component] = std::move(plan);
}

// Follows the same order as AddComponent: add, note the location, enabled, then fields. Setters
// still run for every copy, so references are deferred anew for each and faults can still turn up.
Behaviour& SceneBuilder::AddPlanned(SceneObject& obj, const ComponentPlan& plan) {
    Behaviour& b = plan.type->add(obj);
    whereObject_ = &obj;
    whereType_ = plan.type;
    if (plan.enabled) b.SetEnabled(plan.enabled->get<bool>());
    std::vector<std::string> faults;
    for (auto& [field, entry] : plan.fields) SetField(b, *field, entry->first, entry->second, ctx, faults);
    for (auto& e : faults) Error(CurrentWhere(), e);
    return b;
}

// The name is split at its first dot: "Mover.speed" looks for field speed on a Mover or a type
// derived from it, while "speed" alone looks at every behaviour. With a type the first match is
// taken; without one the whole subtree is searched, and two matches are a fault rather than a
// guess.
bool SceneBuilder::SetProperty(SceneObject& obj, const std::string& name, const Json& value) {
    std::string where = Label(obj);
    std::string type, field = name;
    if (auto dot = name.find('.'); dot != std::string::npos) {
        type = name.substr(0, dot);
        field = name.substr(dot + 1);
    }
    Behaviour* target = nullptr;
    const FieldInfo* info = nullptr;
    int matches = 0;
    // Children count too, so a map property can reach a prefab's inner parts.
    std::vector<Behaviour*> all;
    obj.GetAllInChildren<Behaviour>(all, true);
    for (auto* b : all) {
        const TypeInfo* t = b->Type();
        if (!t) continue;
        if (!type.empty() && !t->IsA(type)) continue;
        if (const FieldInfo* f = t->FindField(field)) {
            if (!target) {
                target = b;
                info = f;
            }
            ++matches;
            if (!type.empty()) break;
        }
    }
    if (!target) {
        Error(where, "property '" + name + "': " +
                         (type.empty() ? "no component has a field '" + field + "'"
                                       : "no component '" + type + "' with a field '" + field + "'"));
        return false;
    }
    if (matches > 1) {
        Error(where, "property '" + name + "': several components have '" + field + "'; write it as Type." + field);
        return false;
    }
    // The setter is called directly here, so object, type and field are noted by hand for messages
    // and for any reference it defers.
    whereObject_ = &obj;
    whereType_ = target->Type();
    ctx.field = field;
    try {
        info->set(*target, value, ctx);
    } catch (const DataError& e) {
        Error(CurrentWhere(), "field '" + field + "': " + e.what());
        return false;
    } catch (const Json::exception& e) {
        Error(CurrentWhere(), "field '" + field + "': " + e.what());
        return false;
    }
    return true;
}

// Depth starts at 0 and 32 is the last level accepted. It is passed on through
// PrefabLibrary::BuildInto, so a prefab that contains itself ends in a fault instead of endless
// recursion.
SceneObject* SceneBuilder::BuildNode(const Json& node, SceneObject* parent, int depth) {
    if (!node.is_object()) {
        Error(parent ? Label(*parent) : "", "an object must be a JSON object");
        return nullptr;
    }
    if (depth > 32) {
        Error(parent ? Label(*parent) : "", "objects nested too deep (a prefab that contains itself?)");
        return nullptr;
    }
    SceneObject* obj = nullptr;
    if (node.contains("prefab")) {
        // On a const node, operator[] may only be used for a key that exists, hence the contains
        // check before each such access.
        if (!node["prefab"].is_string()) {
            Error(parent ? Label(*parent) : "", "\"prefab\" must be a prefab name");
            return nullptr;
        }
        std::string name = node["prefab"].get<std::string>();
        obj = PrefabLibrary::BuildInto(world_, name, *this, parent, depth + 1);
        // BuildInto has already recorded why, so nothing is added here.
        if (!obj) return nullptr;
    } else {
        obj = &world_.CreateObject(node.value("name", std::string("Object")), parent);
    }
    if (!parent) roots.push_back(obj);
    // Activation waits until the whole subtree is built.
    bool active = true;
    auto activeIt = node.find("active");
    // Only a boolean is held back. Any other value is left to ApplyObjectValues, which reports it.
    bool deferActive = activeIt != node.end() && activeIt->is_boolean();
    if (deferActive) active = activeIt->get<bool>();
    ApplyObjectValues(*obj, node, !deferActive);
    if (node.contains("components")) {
        if (!node["components"].is_array())
            Error(Label(*obj), "\"components\" must be a list");
        else
            for (auto& c : node["components"]) AddComponent(*obj, c);
    }
    // Comes after the components and before the children, so overrides reach a copied prefab's
    // whole subtree and this node's added components, but not the children listed below.
    if (node.contains("set")) {
        if (!node["set"].is_object())
            Error(Label(*obj), "\"set\" must be an object of \"Type.field\": value");
        else
            for (auto& [k, v] : node["set"].items()) SetProperty(*obj, k, v);
    }
    if (node.contains("children")) {
        if (!node["children"].is_array())
            Error(Label(*obj), "\"children\" must be a list");
        else
            for (auto& c : node["children"]) BuildNode(c, obj, depth + 1);
    }
    if (!active) obj->SetActive(false);
    return obj;
}

// The builder's own roots are tried before the world, so a second copy of a prefab finds its own
// parts and not those of the first. Under a root "Player", both "Player/Body" and "Body" find the
// child Body. In the world, a key with a slash must equal an object's full path, and one without
// must equal its name; the first match wins.
SceneObject* SceneBuilder::FindByPath(const Json& key) const {
    if (!key.is_string()) return nullptr;
    std::string path = key.get<std::string>();
    if (path == "." && !roots.empty()) return roots.front();
    for (auto* r : roots) {
        if (r->name == path) return r;
        auto slash = path.find('/');
        if (slash != std::string::npos && path.substr(0, slash) == r->name)
            if (auto* o = r->FindChild(path.substr(slash + 1))) return o;
        if (auto* o = r->FindChild(path)) return o;
    }
    bool isPath = path.find('/') != std::string::npos;
    for (auto* o : world_.Objects())
        if (!o->IsDestroyed() && (isPath ? o->Path() == path : o->name == path)) return o;
    return nullptr;
}

void SceneBuilder::ResolveReferences(const std::function<SceneObject*(const Json& key)>& resolver) {
    // The list is taken out first, so a reference deferred during an assignment lands in the
    // emptied pending_ and does not disturb this loop.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        SceneObject* o = resolver(p.key);
        if (!o) {
            Error(p.where, "reference to an object that does not exist: " + p.key.dump());
            continue;
        }
        try {
            p.assign(o);
        } catch (const DataError& e) {
            Error(p.where, std::string("reference ") + p.key.dump() + ": " + e.what());
        }
    }
}

}  // namespace ch
