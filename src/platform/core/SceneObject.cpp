/*
 * Keeps the tree of scene objects and the behaviours attached to them, and tells the World when an
 * object becomes active or inactive. An object's effective state combines its own switch with its
 * parent's effective state, so both SetActive and SetParent end in the same walk down the tree.
 * Behaviours enter through Attach, which stores them here before registering them with the World.
 */
#include "platform/core/SceneObject.hpp"

#include <algorithm>

#include "platform/core/Behaviour.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

SceneObject::SceneObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the object's own switch changes; it takes effect when the
    // parent becomes active.
    bool parentActive = !parent_ || parent_->activeInHierarchy_;
    UpdateActiveInHierarchy(parentActive);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged state ends the walk here, so a child switched off by itself stays off, with its
    // subtree, when its parent is activated.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Parents first on activation; children first on deactivation.
    if (now) {
        world_->NotifyActivation(*this, true);
        // A behaviour may deactivate its object from its creation or enable step (an overlay that
        // registers and hides itself): then its children stay as they were, inactive.
        if (!activeInHierarchy_) return;
    }
    // Passes the member rather than now, because the notification above may have changed it.
    for (auto* c : children_) c->UpdateActiveInHierarchy(activeInHierarchy_);
    if (!now) world_->NotifyActivation(*this, false);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values must be read before the parent changes, since they depend on the current chain
    // of parents.
    Vec3 worldPos = transform.Position();
    float worldRot = transform.Rotation();
    Vec3 worldScale = transform.LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
        // The new parent's scale is divided out: a world scale of 6 under a parent scale of 2
        // becomes a local 3. An axis where the parent's scale is 0 takes the world scale as it is.
        Vec3 ps = parent_ ? parent_->transform.LossyScale() : Vec3{1, 1, 1};
        transform.SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                 ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                 ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
    }
    NoteMove();
    UpdateActiveInHierarchy(!parent_ || parent_->activeInHierarchy_);
}

void SceneObject::SetAsFirstSibling() {
    if (!parent_) return;  // roots keep the world's order
    auto& kids = parent_->children_;
    auto it = std::find(kids.begin(), kids.end(), this);
    // Rotating keeps the other siblings in order: A, B, C with C moved becomes C, A, B.
    if (it != kids.end()) std::rotate(kids.begin(), it, it + 1);
}

void SceneObject::NoteWatchedMove() {
    // Clearing the flag marks this move as noted. The queue holds a handle, so an object removed
    // in the meantime resolves to null.
    watchMoves_ = false;
    world_->watchedMoves_.push_back(GetHandle());
}

// Walks one name per level, as in "a/b"; an empty path gives this object and a missing name gives
// null. The first live child with a matching name is taken, without trying later ones of the same
// name if the rest of the path fails.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name == part && !c->destroyed_) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const { return parent_ ? parent_->Path() + "/" + name : name; }

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void SceneObject::Attach(std::unique_ptr<Behaviour> b, unsigned char hooks) {
    b->owner_ = this;
    b->hooks_ = hooks;
    // Taken before the move below empties b; the behaviour itself stays at the same address.
    Behaviour& ref = *b;
    behaviours_.push_back(std::move(b));
    world_->Register(ref);
}

Behaviour* SceneObject::AddBehaviourByName(std::string_view typeName) {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    // Null for an unknown type name, or for a type registered without a function to add it.
    if (!t || !t->add) return nullptr;
    return &t->add(*this);
}

bool SceneObject::SendMessage(std::string_view operation) {
    bool any = false;
    // Copy: an operation may add behaviours.
    std::vector<Behaviour*> list;
    for (auto& b : behaviours_) list.push_back(b.get());
    // Every live behaviour is called, even after one has returned true. The destroyed mark is read
    // just before each call because an earlier operation may have set it.
    for (auto* b : list)
        if (!b->destroyed_) any |= b->Call(operation);
    return any;
}

// The mark goes on the root, whichever object of the tree is asked.
void SceneObject::KeepAcrossLoads() { Root()->keepAcrossLoads_ = true; }

}  // namespace ch
