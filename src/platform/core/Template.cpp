/*
 * Creates objects from templates by handing the name to a loader callback kept in a function-local
 * static. SetFactory must come first: until then spawning a named template logs an error and
 * returns null, and Known is false for every name.
 */
#include "platform/core/Template.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace ch {
namespace {
Template::Factory& F() {
    static Template::Factory f;
    return f;
}
Template::Exists& E() {
    static Template::Exists e;
    return e;
}
}  // namespace

void Template::SetFactory(Factory factory, Exists exists) {
    F() = std::move(factory);
    E() = std::move(exists);
}

bool Template::Known(const std::string& n) { return E() ? E()(n) : false; }

SceneObject* Template::Spawn(Vec3 position, float rotation) const {
    return Spawn(World::Current(), position, rotation);
}

SceneObject* Template::Spawn(World& world, Vec3 position, float rotation) const {
    if (name.empty()) return nullptr;
    if (!F()) {
        Log::Error("Cannot create '{}': no template loader", name);
        return nullptr;
    }
    return F()(world, name, position, rotation);
}

int Template::IdOf(const std::string& n) {
    // FNV-1a, folded to a positive int: stable across runs and machines.
    uint32_t h = 2166136261u;
    // Read as unsigned char, so a byte above 127 is not sign-extended into the high bits of h.
    for (unsigned char c : n) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h & 0x7fffffffu);
}

}  // namespace ch
