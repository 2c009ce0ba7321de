#pragma once
// Which colliders touch: solid contacts (from Box2D's contact list) and trigger overlaps (our own
// exact pass over colliders that moved), each a pair with its enter, stay and exit events, and the
// dispatch of those events to the behaviours of both objects. A step's cost grows with the pairs of
// what moved and of what hears stays, not with every pair waiting.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/detail/ColliderImpl.hpp"

namespace ch {

class PhysicsWorld;

namespace physics {

class PhysicsQueries;

class ContactPairs final {
public:
    explicit ContactPairs(const PhysicsWorld& world);

    // Pairs that Box2D reports touching in this step.
    void ContactPass(b2World& b2, uint32_t step);
    // Overlaps of the colliders that moved or changed since the last pass (changed); pairs of
    // colliders that both stood still go on as they were.
    void TriggerPass(PhysicsQueries& index, const std::vector<ColliderImpl*>& changed, uint32_t step);
    // c goes away: the other side of each of its pairs hears the exit.
    void EndPairs(ColliderImpl& c);
    // Events of the step in a fixed order (contacts first; exits, enters, stays; by serial).
    void SortEvents() { SortEvents(0); }
    // Delivers queued events; handlers may queue more, which are delivered in the same call.
    void Dispatch();
    int TriggerPairCount() const { return triggerPairCount_; }

private:
    // Whether the moved collider m's fixture f (child) and the candidate d's fixture start or
    // keep a trigger pair.
    void TriggerCandidate(ColliderImpl* m, const b2Fixture* f, int child, ColliderImpl* d, const b2Fixture* df,
                          int dchild, uint32_t step);
    // Pairs live in one pool; each collider's pairs are a list linked through them (next and prev
    // for a's list at [0], for b's at [1]), so that starting one allocates nothing.
    struct Pair {
        ColliderImpl* a = nullptr;  // the lower serial
        ColliderImpl* b = nullptr;
        int next[2] = {-1, -1};
        int prev[2] = {-1, -1};
        uint32_t seen = 0;      // last step it was found touching (a trigger pair: by a side that moved)
        uint32_t stayStep = 0;  // last step its stay was queued
        uint32_t generation = 0;
        bool trigger = true;
        bool fresh = false;    // found this step for the first time
        bool entered = false;  // its enter went out
        bool live = false;
        size_t listIndex = 0;  // in contactPairs_
    };
    enum class EventKind : uint8_t { Exit, Enter, Stay };
    struct Event {
        EventKind kind;
        bool trigger;
        int pair;
        uint32_t generation;
        uint32_t serialA, serialB;
        Ref<Collider> a, b;
        Ref<SceneObject> bodyA, bodyB;  // objects of parent bodies carrying a or b
    };

    int FindPair(const ColliderImpl* a, const ColliderImpl* b, bool trigger) const;
    int Side(int id, const ColliderImpl* c) const { return pairs_[id].a == c ? 0 : 1; }
    void Link(int id, ColliderImpl* c);
    void Unlink(int id, ColliderImpl* c);
    void SortEvents(size_t from);
    // Whether a behaviour of c's object (or of a body carrying it) may handle OnTriggerStay.
    static bool HearsStay(const ColliderImpl& c);
    void QueueStays(const ColliderImpl& c, uint32_t step);
    // The pairs by their two colliders' serials and kind: open addressing over pair ids (-1: empty).
    static uint64_t KeyOf(uint32_t serialA, uint32_t serialB, bool trigger);
    size_t SlotOf(uint64_t key) const;
    void IndexPair(int id);
    void UnindexPair(int id);
    int NewPair(ColliderImpl* a, ColliderImpl* b, bool trigger);
    void FreePair(int id);
    void PushEvent(EventKind kind, int pair);
    void Deliver(const Event& e);
    bool EventAlive(const Event& e) const;
    void Notify(const Event& e, Collider& self, const Ref<SceneObject>& body, const Ref<Collider>& other);
    void NotifyObject(const Event& e, SceneObject& obj, const Ref<Collider>& other);

    const PhysicsWorld& world_;
    std::vector<Pair> pairs_;
    std::vector<int> freePairs_;
    std::vector<int> index_;
    size_t indexed_ = 0;
    int triggerPairCount_ = 0;
    std::vector<int> contactPairs_;
    struct Fresh {
        uint64_t serials;  // the pair's two serials, lower first: the order its enter goes out in
        int pair;
    };
    std::vector<Fresh> freshTriggers_;  // trigger pairs found in this pass
    // Colliders that have pairs (some entries stale: of colliders whose pairs ended since, or
    // listed twice), walked for the stays.
    std::vector<Handle> paired_;
    std::vector<Event> events_;
    bool dispatching_ = false;
    // Scratch kept between steps so that they do not allocate.
    std::vector<Handle> notifyList_;
};

}  // namespace physics
}  // namespace ch
