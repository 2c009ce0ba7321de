#include "platform/physics/detail/ContactPairs.hpp"

#include <algorithm>

#include "platform/core/Behaviour.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/BodyImpl.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"
#include "platform/physics/detail/PhysicsQueries.hpp"

namespace ch::physics {

void ContactPairs::TriggerCandidate(ColliderImpl* m, const b2Fixture* f, int child, ColliderImpl* d,
                                    const b2Fixture* df, int dchild, uint32_t step) {
    if (d == m || !d->active) return;
    if (d->triggerPass == step) return;  // d moved too and met m from its side already
    if (!m->trigger && !d->trigger) return;
    if (m->attached && m->attached == d->attached) return;       // parts of one body
    if (&m->collider->Owner() == &d->collider->Owner()) return;  // or of one object
    if (!world_.LayersInteract(m->layer, d->layer)) return;
    int id = FindPair(m, d, true);
    if (id >= 0 && pairs_[id].seen == step) return;
    if (!FixturesOverlap(f, child, df, dchild)) return;
    if (id < 0) {
        id = NewPair(m, d, true);
        pairs_[id].fresh = true;
        freshTriggers_.push_back({uint64_t{pairs_[id].a->serial} << 32 | pairs_[id].b->serial, id});
    }
    pairs_[id].seen = step;
}

namespace {
constexpr size_t kPairsKept = 256;  // room made at once: most levels never start more at a time
}  // namespace

ContactPairs::ContactPairs(const PhysicsWorld& world) : world_(world) {
    pairs_.reserve(kPairsKept);
    freePairs_.reserve(kPairsKept);
    contactPairs_.reserve(kPairsKept);
    freshTriggers_.reserve(kPairsKept);
    events_.reserve(3 * kPairsKept);
    index_.assign(4 * kPairsKept, -1);
}

uint64_t ContactPairs::KeyOf(uint32_t serialA, uint32_t serialB, bool trigger) {
    if (serialB < serialA) std::swap(serialA, serialB);
    uint64_t k = (uint64_t{serialA} << 32 | serialB) ^ (trigger ? 0x9e3779b97f4a7c15ull : 0);
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k;
}

size_t ContactPairs::SlotOf(uint64_t key) const { return static_cast<size_t>(key) & (index_.size() - 1); }

int ContactPairs::FindPair(const ColliderImpl* a, const ColliderImpl* b, bool trigger) const {
    const size_t mask = index_.size() - 1;
    for (size_t s = SlotOf(KeyOf(a->serial, b->serial, trigger));; s = (s + 1) & mask) {
        const int id = index_[s];
        if (id < 0) return -1;
        const Pair& p = pairs_[id];
        if (p.trigger == trigger && ((p.a == a && p.b == b) || (p.a == b && p.b == a))) return id;
    }
}

void ContactPairs::IndexPair(int id) {
    if (2 * (indexed_ + 1) > index_.size()) {
        // Kept at most half full, so that a probe ends soon.
        std::vector<int> old(index_.size() * 2, -1);
        old.swap(index_);
        indexed_ = 0;
        for (int o : old)
            if (o >= 0) IndexPair(o);
    }
    const Pair& p = pairs_[id];
    const size_t mask = index_.size() - 1;
    size_t s = SlotOf(KeyOf(p.a->serial, p.b->serial, p.trigger));
    while (index_[s] >= 0) s = (s + 1) & mask;
    index_[s] = id;
    ++indexed_;
}

void ContactPairs::UnindexPair(int id) {
    const Pair& p = pairs_[id];
    const size_t mask = index_.size() - 1;
    size_t s = SlotOf(KeyOf(p.a->serial, p.b->serial, p.trigger));
    while (index_[s] != id) s = (s + 1) & mask;
    // Shift back what follows in the run, so that no probe stops at the hole.
    for (size_t next = (s + 1) & mask; index_[next] >= 0; next = (next + 1) & mask) {
        const Pair& q = pairs_[index_[next]];
        const size_t home = SlotOf(KeyOf(q.a->serial, q.b->serial, q.trigger));
        // q may fill the hole when its home is not in (s, next].
        if (((next - home) & mask) >= ((next - s) & mask)) {
            index_[s] = index_[next];
            s = next;
        }
    }
    index_[s] = -1;
    --indexed_;
}

void ContactPairs::Link(int id, ColliderImpl* c) {
    Pair& p = pairs_[id];
    int side = Side(id, c);
    p.prev[side] = -1;
    p.next[side] = c->firstPair;
    if (c->firstPair >= 0) pairs_[c->firstPair].prev[Side(c->firstPair, c)] = id;
    c->firstPair = id;
    if (!c->paired) {
        c->paired = true;
        paired_.push_back(c->collider->GetHandle());
    }
}

void ContactPairs::Unlink(int id, ColliderImpl* c) {
    Pair& p = pairs_[id];
    int side = Side(id, c);
    if (p.prev[side] >= 0)
        pairs_[p.prev[side]].next[Side(p.prev[side], c)] = p.next[side];
    else
        c->firstPair = p.next[side];
    if (p.next[side] >= 0) pairs_[p.next[side]].prev[Side(p.next[side], c)] = p.prev[side];
}

int ContactPairs::NewPair(ColliderImpl* a, ColliderImpl* b, bool trigger) {
    if (b->serial < a->serial) std::swap(a, b);
    int id;
    if (!freePairs_.empty()) {
        id = freePairs_.back();
        freePairs_.pop_back();
    } else {
        id = static_cast<int>(pairs_.size());
        pairs_.push_back({});
        // A step sends at most an enter and a stay for each pair, or its exit: with room for that,
        // events never grow while the pool does not.
        if (events_.capacity() < 3 * pairs_.capacity()) events_.reserve(3 * pairs_.capacity());
    }
    Pair& p = pairs_[id];
    uint32_t generation = p.generation + 1;
    p = Pair{};
    p.a = a;
    p.b = b;
    p.generation = generation;
    p.trigger = trigger;
    p.live = true;
    if (trigger) {
        ++triggerPairCount_;
    } else {
        p.listIndex = contactPairs_.size();
        contactPairs_.push_back(id);
    }
    Link(id, a);
    Link(id, b);
    IndexPair(id);
    return id;
}

void ContactPairs::FreePair(int id) {
    Pair& p = pairs_[id];
    UnindexPair(id);
    p.live = false;
    Unlink(id, p.a);
    Unlink(id, p.b);
    if (p.trigger) {
        --triggerPairCount_;
    } else {
        size_t k = p.listIndex;
        contactPairs_[k] = contactPairs_.back();
        pairs_[contactPairs_[k]].listIndex = k;
        contactPairs_.pop_back();
    }
    freePairs_.push_back(id);
}

void ContactPairs::EndPairs(ColliderImpl& c) {
    size_t from = events_.size();
    while (c.firstPair >= 0) {
        int id = c.firstPair;
        // Queued before the pair is freed, because the event is built from the pair's fields.
        PushEvent(EventKind::Exit, id);
        FreePair(id);
    }
    // In the order of the other sides, as a step's events are.
    if (!dispatching_) SortEvents(from);
}

bool ContactPairs::HearsStay(const ColliderImpl& c) {
    auto hears = [](const SceneObject& o) {
        for (auto& b : o.Behaviours())
            if (b->HearsTriggerStay()) return true;
        return false;
    };
    if (hears(c.collider->Owner())) return true;
    return c.attached && &c.attached->rb->Owner() != &c.collider->Owner() && hears(c.attached->rb->Owner());
}

void ContactPairs::QueueStays(const ColliderImpl& c, uint32_t step) {
    if (c.firstPair < 0 || !HearsStay(c)) return;
    for (int id = c.firstPair; id >= 0; id = pairs_[id].next[Side(id, &c)]) {
        Pair& p = pairs_[id];
        if (!p.trigger || p.stayStep == step) continue;
        p.stayStep = step;
        PushEvent(EventKind::Stay, id);
    }
}

void ContactPairs::PushEvent(EventKind kind, int id) {
    const Pair& p = pairs_[id];
    if (kind == EventKind::Exit && !p.entered) return;  // its enter never went out: nothing to end
    auto bodyObject = [](const ColliderImpl* c) -> SceneObject* {
        if (!c->attached || &c->attached->rb->Owner() == &c->collider->Owner()) return nullptr;
        return &c->attached->rb->Owner();
    };
    events_.push_back({kind, p.trigger, id, p.generation, p.a->serial, p.b->serial, Ref<Collider>(p.a->collider),
                       Ref<Collider>(p.b->collider), Ref<SceneObject>(bodyObject(p.a)),
                       Ref<SceneObject>(bodyObject(p.b))});
}

// Stamps the pairs touching now, then sweeps the list: a pair without this step's stamp has
// parted. Several touching fixtures of the same two colliders make one pair, so a behaviour gets
// one Enter for them.
void ContactPairs::ContactPass(b2World& b2, uint32_t step) {
    for (b2Contact* ct = b2.GetContactList(); ct; ct = ct->GetNext()) {
        if (!ct->IsTouching() || !ct->IsEnabled()) continue;
        ColliderImpl* a = ImplOfFixture(ct->GetFixtureA());
        ColliderImpl* b = ImplOfFixture(ct->GetFixtureB());
        if (!a || !b || a == b) continue;
        int id = FindPair(a, b, false);
        if (id < 0) {
            id = NewPair(a, b, false);
            pairs_[id].fresh = true;
        }
        pairs_[id].seen = step;
    }
    for (size_t k = 0; k < contactPairs_.size();) {
        int id = contactPairs_[k];
        Pair& p = pairs_[id];
        if (p.seen != step) {
            PushEvent(EventKind::Exit, id);
            FreePair(id);  // the last pair moved into slot k
            continue;
        }
        if (p.fresh) {
            PushEvent(EventKind::Enter, id);
            p.fresh = false;
        }
        ++k;
    }
}

void ContactPairs::TriggerPass(PhysicsQueries& index, const std::vector<ColliderImpl*>& changed, uint32_t step) {
    freshTriggers_.clear();
    for (ColliderImpl* m : changed) {
        if (!m->active || m->kind == ShapeKind::Level) continue;
        for (const b2Fixture* f : m->fixtures)
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                index.ForEachNear(FixtureBox(f, child), world_.InteractingLayers(m->layer),
                                  [&](const b2Fixture* df, int dchild, ColliderImpl* d) {
                                      TriggerCandidate(m, f, child, d, df, dchild, step);
                                  });
        m->triggerPass = step;
    }
    // A pair of a collider that moved and was not found again is over; where neither side moved
    // it goes on.
    for (ColliderImpl* m : changed) {
        for (int id = m->firstPair, next; id >= 0; id = next) {
            const Pair& p = pairs_[id];
            next = p.next[Side(id, m)];
            if (!p.trigger || p.seen == step) continue;
            PushEvent(EventKind::Exit, id);
            FreePair(id);
        }
    }
    // By serials, the order they are sent in: the enters of a crowd then need no sorting.
    std::sort(freshTriggers_.begin(), freshTriggers_.end(),
              [](const Fresh& x, const Fresh& y) { return x.serials < y.serials; });
    for (const Fresh& fresh : freshTriggers_) {
        const int id = fresh.pair;
        Pair& p = pairs_[id];
        PushEvent(EventKind::Enter, id);
        p.fresh = false;
    }
    // A stay that no behaviour would hear is not sent (most pairs: a trigger on the ground).
    for (size_t k = 0; k < paired_.size();) {
        auto* collider = static_cast<Collider*>(Object::Resolve(paired_[k]));
        ColliderImpl* c = collider ? collider->impl.get() : nullptr;
        if (c && c->firstPair >= 0 && c->pairedWalk != step) {
            c->pairedWalk = step;
            QueueStays(*c, step);
            ++k;
            continue;
        }
        if (c && c->firstPair < 0) c->paired = false;  // else gone, or listed again
        paired_[k] = paired_.back();
        paired_.pop_back();
    }
}

void ContactPairs::Dispatch() {
    if (dispatching_) return;  // the running dispatch picks up what was added
    dispatching_ = true;
    // Goes by index and rereads the size, since handlers may queue more events, which are
    // delivered in this same run.
    for (size_t k = 0; k < events_.size(); ++k) {
        // A copy, because a handler that queues events can make the vector move its storage.
        Event e = events_[k];
        Deliver(e);
    }
    events_.clear();
    dispatching_ = false;
}

bool ContactPairs::EventAlive(const Event& e) const {
    // An Exit's pair is already freed when it is delivered, so the pair's state says nothing about
    // it.
    if (e.kind == EventKind::Exit) return true;
    const Pair& p = pairs_[e.pair];
    return p.live && p.generation == e.generation;
}

void ContactPairs::Deliver(const Event& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    if (e.kind != EventKind::Exit) {
        // A pair that ended, or whose object is on its way out, is not reported as touching.
        if (!EventAlive(e) || a->Owner().IsDestroyed() || b->Owner().IsDestroyed()) return;
        // Set before the handlers run: if one of them ends the pair, PushEvent sees that the Enter
        // went out and queues the Exit. An Enter dropped above leaves this false, so no lone Exit
        // follows.
        if (e.kind == EventKind::Enter) pairs_[e.pair].entered = true;
    }
    // Both sides hear of an event once it has started, even if the first side's handler ends it.
    Notify(e, *a, e.bodyA, e.b);
    // Looked up again, since the first side's handlers may have destroyed it.
    if ((b = e.b.Get())) Notify(e, *b, e.bodyB, e.a);
}

void ContactPairs::Notify(const Event& e, Collider& self, const Ref<SceneObject>& body, const Ref<Collider>& other) {
    NotifyObject(e, self.Owner(), other);
    // The object of a body hears about the colliders it carries on its children too.
    if (SceneObject* b = body.Get()) NotifyObject(e, *b, other);
}

void ContactPairs::NotifyObject(const Event& e, SceneObject& obj, const Ref<Collider>& other) {
    if (obj.IsDestroyed()) return;
    // Only behaviours whose class has the hook: most of a crowd's events reach none.
    unsigned char hook = 0;
    switch (e.kind) {
        case EventKind::Enter:
            hook = e.trigger ? Behaviour::kHookTriggerEnter : Behaviour::kHookCollisionEnter;
            break;
        case EventKind::Stay:
            hook = e.trigger ? Behaviour::kHookTriggerStay : 0;
            break;
        case EventKind::Exit:
            hook = e.trigger ? Behaviour::kHookTriggerExit : Behaviour::kHookCollisionExit;
            break;
    }
    size_t start = notifyList_.size();
    for (auto& b : obj.Behaviours())
        if (b->Hooks() & hook) notifyList_.push_back(b->GetHandle());
    size_t end = notifyList_.size();
    for (size_t k = start; k < end; ++k) {
        auto* b = static_cast<Behaviour*>(Object::Resolve(notifyList_[k]));
        Collider* o = other.Get();
        if (!b || !o || !b->IsActiveAndEnabled() || b->Owner().IsDestroyed()) continue;
        switch (e.kind) {
            case EventKind::Enter:
                e.trigger ? b->OnTriggerEnter(*o) : b->OnCollisionEnter(*o);
                break;
            case EventKind::Stay:
                if (e.trigger) b->OnTriggerStay(*o);
                break;
            case EventKind::Exit:
                e.trigger ? b->OnTriggerExit(*o) : b->OnCollisionExit(*o);
                break;
        }
    }
    notifyList_.resize(start);
}

void ContactPairs::SortEvents(size_t from) {
    auto before = [](const Event& x, const Event& y) {
        if (x.trigger != y.trigger) return !x.trigger;  // contacts first
        if (x.kind != y.kind) return x.kind < y.kind;   // exits, enters, stays
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        return x.serialB < y.serialB;
    };
    auto first = events_.begin() + static_cast<std::ptrdiff_t>(from);
    // The passes mostly queue in order already (a level's load: only enters, by serial).
    if (std::is_sorted(first, events_.end(), before)) return;
    std::sort(first, events_.end(), before);
}

}  // namespace ch::physics
