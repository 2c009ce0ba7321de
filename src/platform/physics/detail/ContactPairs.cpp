#include "platform/physics/detail/ContactPairs.hpp"

#include <algorithm>

#include "platform/core/Behaviour.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/BodyImpl.hpp"
#include "platform/physics/detail/FixtureGeometry.hpp"

namespace ch::physics {

struct TriggerQuery {
    ContactPairs* w;
    uint32_t step;
    const b2BroadPhase* bp;
    ColliderImpl* m;
    b2Fixture* f;
    int child;

    bool QueryCallback(int32 proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
        ColliderImpl* d = ImplOfFixture(proxy->fixture);
        if (d == m || !d->active) return true;
        if (!m->trigger && !d->trigger) return true;
        if (m->attached && m->attached == d->attached) return true;  // parts of one body
        if (&m->collider->Owner() == &d->collider->Owner()) return true;  // or of one object
        if (!w->world_.LayersInteract(m->layer, d->layer)) return true;
        int id = w->FindPair(m, d, true);
        if (id >= 0 && w->pairs_[id].seen == step) return true;
        if (!FixturesOverlap(f, child, proxy->fixture, proxy->childIndex)) return true;
        if (id < 0) {
            id = w->NewPair(m, d, true);
            w->pairs_[id].fresh = true;
        }
        w->pairs_[id].seen = step;
        return true;
    }
};


int ContactPairs::FindPair(ColliderImpl* a, ColliderImpl* b, bool trigger) const {
    const ColliderImpl* from = a->pairs.size() <= b->pairs.size() ? a : b;
    for (int id : from->pairs) {
        const Pair& p = pairs_[id];
        if (p.trigger == trigger && ((p.a == a && p.b == b) || (p.a == b && p.b == a))) return id;
    }
    return -1;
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
    }
    Pair& p = pairs_[id];
    uint32_t generation = p.generation + 1;
    auto& list = trigger ? triggerPairs_ : contactPairs_;
    p = {a, b, 0, generation, trigger, false, false, true, list.size()};
    list.push_back(id);
    a->pairs.push_back(id);
    b->pairs.push_back(id);
    return id;
}

void ContactPairs::FreePair(int id) {
    Pair& p = pairs_[id];
    p.live = false;
    for (ColliderImpl* c : {p.a, p.b}) {
        auto it = std::find(c->pairs.begin(), c->pairs.end(), id);
        if (it != c->pairs.end()) {
            *it = c->pairs.back();
            c->pairs.pop_back();
        }
    }
    auto& list = p.trigger ? triggerPairs_ : contactPairs_;
    size_t k = p.listIndex;
    list[k] = list.back();
    pairs_[list[k]].listIndex = k;
    list.pop_back();
    freePairs_.push_back(id);
}

void ContactPairs::EndPairs(ColliderImpl& c) {
    while (!c.pairs.empty()) {
        int id = c.pairs.back();
        PushEvent(EventKind::Exit, id);
        FreePair(id);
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
                       Ref<Collider>(p.b->collider), Ref<SceneObject>(bodyObject(p.a)), Ref<SceneObject>(bodyObject(p.b))});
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

void ContactPairs::TriggerPass(b2World& b2, const std::vector<ColliderImpl*>& colliders,
                               const std::vector<ColliderImpl*>& levelParts, bool levelChanged, uint32_t step) {
    moved_.clear();
    for (ColliderImpl* c : levelParts) {
        if (c->version == c->seenVersion) continue;
        c->seenVersion = c->version;
        c->movedStep = step;
    }
    if (levelChanged) {
        // Level parts do not look for their own pairs (that would walk every tile): everything
        // else looks again.
        for (ColliderImpl* c : colliders) ++c->version;
    }
    for (ColliderImpl* c : colliders) {
        if (c->version == c->seenVersion) continue;
        c->seenVersion = c->version;
        c->movedStep = step;
        moved_.push_back(c);
    }
    const b2BroadPhase& bp = b2.GetContactManager().m_broadPhase;
    for (ColliderImpl* m : moved_) {
        for (b2Fixture* f : m->fixtures) {
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                TriggerQuery q{this, step, &bp, m, f, child};
                bp.Query(&q, f->GetAABB(child));
            }
        }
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
        PushEvent(EventKind::Stay, id);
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
            case EventKind::Enter: e.trigger ? b->OnTriggerEnter(*o) : b->OnCollisionEnter(*o); break;
            case EventKind::Stay:
                if (e.trigger) b->OnTriggerStay(*o);
                break;
            case EventKind::Exit: e.trigger ? b->OnTriggerExit(*o) : b->OnCollisionExit(*o); break;
        }
    }
    notifyList_.resize(start);
}


void ContactPairs::SortEvents() {
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        if (x.trigger != y.trigger) return !x.trigger;  // contacts first
        if (x.kind != y.kind) return x.kind < y.kind;   // exits, enters, stays
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        return x.serialB < y.serialB;
    });
}

}  // namespace ch::physics
