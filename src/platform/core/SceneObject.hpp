#pragma once
// A node of the scene: name, tag, layer, active flag, parent and children, transform, behaviours.
// Owned by the World; create with World::CreateObject or a template, remove with World::Destroy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/Transform.hpp"

namespace ch {

class Behaviour;
class World;
template <class T>
unsigned char HooksOf();  // Behaviour.hpp

class SceneObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;       // index into the layer names (see Layers)
    std::string prefab;  // the prefab this object's tree was built from; empty for other objects
    Transform transform{*this};

    explicit SceneObject(World& world, std::string name = {});
    ~SceneObject() override;

    World& GetWorld() const { return *world_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    // keepWorld: keep the world position (the local one is recomputed under the new parent).
    void SetParent(SceneObject* parent, bool keepWorld = true);
    // First among its parent's children: UI draws in hierarchy order, so it goes under the others.
    void SetAsFirstSibling();
    SceneObject* FindChild(std::string_view path) const;  // "A/B" relative to this object
    std::string Path() const;                             // "Root/Child" from the scene root
    SceneObject* Root();

    // Behaviours are created, set up and then started; see Behaviour for the order of calls.
    template <class T, class... Args>
    T& AddBehaviour(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *b;
        Attach(std::move(b), HooksOf<T>());
        return ref;
    }
    Behaviour* AddBehaviourByName(std::string_view typeName);  // through the type registry; null if unknown

    template <class T>
    T* Get() const {
        for (auto& b : behaviours_)
            if (auto* t = As<T>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& b : behaviours_)
            if (auto* t = As<T>(b.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = Get<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& b : behaviours_)
            if (auto* t = As<T>(b.get())) out.push_back(t);
        for (auto* c : children_) c->GetAllInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

    // Calls the operation registered under this name on every behaviour of this object that has it.
    // Returns false when none has it.
    bool SendMessage(std::string_view operation);

    // Kept alive across scene loads (a root object only; children go with their root).
    void KeepAcrossLoads();

    // Stable within a run for the same creation order; for templates see Template::InstanceId.
    int InstanceId() const { return instanceId_; }

    bool IsDestroyed() const { return destroyed_; }

    // The next move of this object through its transform's setters or SetParent goes to the
    // World's list of watched moves (World::WatchedMoves); then the watch is over until asked
    // again. Physics watches the objects of resting colliders and their parents.
    void WatchNextMove() { watchMoves_ = true; }
    void NoteMove() {
        if (watchMoves_) NoteWatchedMove();
    }

private:
    friend class World;
    friend class Behaviour;
    // A final class is matched by its exact type: far cheaper than a cast that walks the
    // hierarchy, and many lookups (a pickup asking each overlap for the player) miss.
    template <class T, class B>
    static T* As(B* b) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<B, T>)
            return typeid(*b) == typeid(T) ? static_cast<T*>(b) : nullptr;
        else
            return dynamic_cast<T*>(b);
    }
    void Attach(std::unique_ptr<Behaviour> b, unsigned char hooks);
    void UpdateActiveInHierarchy(bool parentActive);
    void NoteWatchedMove();

    World* world_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAcrossLoads_ = false;
    bool destroyed_ = false;
    bool finalized_ = false;
    bool watchMoves_ = false;
    int instanceId_ = 0;
    uint64_t order_ = 0;  // creation order in the World
};

}  // namespace ch
