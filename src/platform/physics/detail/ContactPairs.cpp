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
    }
    pairs_[id].seen = step;
}

namespace {
constexpr size_t kPairsKept = 256;  // room made at once: most levels never start more at a time
}  // namespace

ContactPairs::ContactPairs(const PhysicsWorld& world) : world_(world) {
    pairs_.reserve(kPairsKept);
    freePairs_.reserve(kPairsKept);
    triggerPairs_.reserve(kPairsKept);
    contactPairs_.reserve(kPairsKept);
    events_.reserve(3 * kPairsKept);
}

int ContactPairs::FindPair(ColliderImpl* a, ColliderImpl* b, bool trigger) const {
    const ColliderImpl* from = a->pairCount <= b->pairCount ? a : b;
    const ColliderImpl* to = from == a ? b : a;
    for (int id = from->firstPair; id >= 0; id = pairs_[id].next[Side(id, from)]) {
        const Pair& p = pairs_[id];
        if (p.trigger == trigger && (p.a == to || p.b == to)) return id;
    }
    return -1;
}

void ContactPairs::Link(int id, ColliderImpl* c) {
    Pair& p = pairs_[id];
    int side = Side(id, c);
    p.prev[side] = -1;
    p.next[side] = c->firstPair;
    if (c->firstPair >= 0) pairs_[c->firstPair].prev[Side(c->firstPair, c)] = id;
    c->firstPair = id;
    ++c->pairCount;
}

void ContactPairs::Unlink(int id, ColliderImpl* c) {
    Pair& p = pairs_[id];
    int side = Side(id, c);
    if (p.prev[side] >= 0)
        pairs_[p.prev[side]].next[Side(p.prev[side], c)] = p.next[side];
    else
        c->firstPair = p.next[side];
    if (p.next[side] >= 0) pairs_[p.next[side]].prev[Side(p.next[side], c)] = p.prev[side];
    --c->pairCount;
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
    auto& list = trigger ? triggerPairs_ : contactPairs_;
    p = Pair{};
    p.a = a;
    p.b = b;
    p.generation = generation;
    p.trigger = trigger;
    p.live = true;
    p.listIndex = list.size();
    list.push_back(id);
    Link(id, a);
    Link(id, b);
    return id;
}

void ContactPairs::FreePair(int id) {
    Pair& p = pairs_[id];
    p.live = false;
    Unlink(id, p.a);
    Unlink(id, p.b);
    auto& list = p.trigger ? triggerPairs_ : contactPairs_;
    size_t k = p.listIndex;
    list[k] = list.back();
    pairs_[list[k]].listIndex = k;
    list.pop_back();
    freePairs_.push_back(id);
}

void ContactPairs::EndPairs(ColliderImpl& c) {
    size_t from = events_.size();
    while (c.firstPair >= 0) {
        int id = c.firstPair;
        PushEvent(EventKind::Exit, id);
        FreePair(id);
    }
    // In the order of the other sides, as a step's events are.
    if (!dispatching_) SortEvents(from);
}

bool ContactPairs::StayHeard(const Pair& p) const {
    auto hears = [](const SceneObject& o) {
        for (auto& b : o.Behaviours())
            if (b->HearsTriggerStay()) return true;
        return false;
    };
    for (const ColliderImpl* c : {p.a, p.b}) {
        if (hears(c->collider->Owner())) return true;
        if (c->attached && &c->attached->rb->Owner() != &c->collider->Owner() && hears(c->attached->rb->Owner()))
            return true;
    }
    return false;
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
    for (ColliderImpl* c : changed) c->movedStep = step;
    for (ColliderImpl* m : changed) {
        if (!m->active || m->kind == ShapeKind::Level) continue;
        for (const b2Fixture* f : m->fixtures)
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                index.ForEachNear(FixtureBox(f, child), world_.InteractingLayers(m->layer),
                                  [&](const b2Fixture* df, int dchild, ColliderImpl* d) {
                                      TriggerCandidate(m, f, child, d, df, dchild, step);
                                  });
    }
    for (size_t k = 0; k < triggerPairs_.size();) {
        int id = triggerPairs_[k];
        Pair& p = pairs_[id];
        if (p.seen != step) {
            if (p.a->movedStep == step || p.b->movedStep == step) {
                PushEvent(EventKind::Exit, id);
                FreePair(id);  // the last pair moved into slot k
                continue;
            }
            p.seen = step;  // neither moved: still overlapping
        }
        if (p.fresh) {
            PushEvent(EventKind::Enter, id);
            p.fresh = false;
        }
        // A stay that no behaviour would hear is not sent (most pairs: a trigger on the ground).
        if (StayHeard(p)) PushEvent(EventKind::Stay, id);
        ++k;
    }
}

void ContactPairs::Dispatch() {
    if (dispatching_) return;  // the running dispatch picks up what was added
    dispatching_ = true;
    for (size_t k = 0; k < events_.size(); ++k) {
        Event e = events_[k];
        Deliver(e);
    }
    events_.clear();
    dispatching_ = false;
}

bool ContactPairs::EventAlive(const Event& e) const {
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
        if (e.kind == EventKind::Enter) pairs_[e.pair].entered = true;
    }
    // Both sides hear of an event once it has started, even if the first side's handler ends it.
    Notify(e, *a, e.bodyA, e.b);
    if ((b = e.b.Get())) Notify(e, *b, e.bodyB, e.a);
}

void ContactPairs::Notify(const Event& e, Collider& self, const Ref<SceneObject>& body, const Ref<Collider>& other) {
    NotifyObject(e, self.Owner(), other);
    // The object of a body hears about the colliders it carries on its children too.
    if (SceneObject* b = body.Get()) NotifyObject(e, *b, other);
}

void ContactPairs::NotifyObject(const Event& e, SceneObject& obj, const Ref<Collider>& other) {
    if (obj.IsDestroyed()) return;
    size_t start = notifyList_.size();
    for (auto& b : obj.Behaviours()) notifyList_.push_back(b->GetHandle());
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
    std::sort(events_.begin() + static_cast<std::ptrdiff_t>(from), events_.end(), [](const Event& x, const Event& y) {
        if (x.trigger != y.trigger) return !x.trigger;  // contacts first
        if (x.kind != y.kind) return x.kind < y.kind;   // exits, enters, stays
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        return x.serialB < y.serialB;
    });
}

}  // namespace ch::physics
