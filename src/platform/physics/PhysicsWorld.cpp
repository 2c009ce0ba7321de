#include "platform/physics/PhysicsWorld.hpp"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/Polygon.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Geometry.hpp"
#include "platform/physics/LevelCollider.hpp"

namespace ch {

using namespace physics;

namespace {

constexpr float kMinSize = b2_linearSlop;  // smaller shapes break the solver
constexpr uint32_t kQuietSteps = 30;        // steps without motion before a collider leaves the per-query sync
constexpr float kFriction = 0.4f;
constexpr float kTouch = 1e-6f;             // distances below this count as touching
constexpr float kPoseEps = 1e-4f;

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

Pose PoseOf(const SceneObject& o) {
    const Transform& t = o.transform;
    if (!o.Parent()) return {t.localPosition.xy(), t.localRotation, {t.localScale.x, t.localScale.y}};
    Vec3 s = t.LossyScale();
    return {t.Position().xy(), t.Rotation(), {s.x, s.y}};
}

bool Near(const Pose& a, const Pose& b) {
    auto n = [](float x, float y) { return std::fabs(x - y) <= kPoseEps * std::max(1.f, std::fabs(x)); };
    return n(a.pos.x, b.pos.x) && n(a.pos.y, b.pos.y) && n(a.rot, b.rot) && n(a.scale.x, b.scale.x) && n(a.scale.y, b.scale.y);
}

Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * math::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

ShapeKind KindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const CircleCollider*>(&c)) return ShapeKind::Circle;
    if (dynamic_cast<const PolygonCollider*>(&c)) return ShapeKind::Polygon;
    if (dynamic_cast<const EdgeCollider*>(&c)) return ShapeKind::Edge;
    if (dynamic_cast<const LevelPartCollider*>(&c)) return ShapeKind::Level;
    return ShapeKind::None;
}

ColliderImpl* ImplOfFixture(const b2Fixture* f) {
    return reinterpret_cast<ColliderImpl*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

std::string Describe(const Collider& c) { return c.TypeName() + " on '" + c.Owner().Path() + "'"; }

template <class T>
void ListAdd(std::vector<T*>& list, T* item) {
    item->listIndex = list.size();
    list.push_back(item);
}
template <class T>
void ListRemove(std::vector<T*>& list, T* item) {
    size_t i = item->listIndex;
    if (i >= list.size() || list[i] != item) return;
    list[i] = list.back();
    list[i]->listIndex = i;
    list.pop_back();
    item->listIndex = SIZE_MAX;
}

// A fixture's shape in world coordinates, for the exact tests.
struct WorldShape {
    b2Shape::Type type = b2Shape::e_polygon;
    Vec2 v[b2_maxPolygonVertices];
    Vec2 n[b2_maxPolygonVertices];
    int count = 0;
    float radius = 0;
};

void ToWorld(const b2Fixture* f, int child, WorldShape& w) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* s = f->GetShape();
    w.type = s->GetType();
    switch (w.type) {
        case b2Shape::e_polygon: {
            auto* p = static_cast<const b2PolygonShape*>(s);
            w.count = p->m_count;
            for (int i = 0; i < p->m_count; ++i) {
                w.v[i] = V(b2Mul(xf, p->m_vertices[i]));
                w.n[i] = V(b2Mul(xf.q, p->m_normals[i]));
            }
            break;
        }
        case b2Shape::e_circle: {
            auto* c = static_cast<const b2CircleShape*>(s);
            w.v[0] = V(b2Mul(xf, c->m_p));
            w.count = 1;
            w.radius = c->m_radius;
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<const b2EdgeShape*>(s);
            w.v[0] = V(b2Mul(xf, e->m_vertex1));
            w.v[1] = V(b2Mul(xf, e->m_vertex2));
            w.count = 2;
            break;
        }
        case b2Shape::e_chain: {
            b2EdgeShape e;
            static_cast<const b2ChainShape*>(s)->GetChildEdge(&e, child);
            w.type = b2Shape::e_edge;
            w.v[0] = V(b2Mul(xf, e.m_vertex1));
            w.v[1] = V(b2Mul(xf, e.m_vertex2));
            w.count = 2;
            break;
        }
        default: w.count = 0;
    }
}

// Distance from p to the shape (0 inside); closest gets the nearest point of the shape.
float DistanceTo(const WorldShape& w, Vec2 p, Vec2* closest) {
    switch (w.type) {
        case b2Shape::e_polygon: return DistancePolygon(p, w.v, w.n, w.count, closest);
        case b2Shape::e_circle: {
            Vec2 m = p - w.v[0];
            float len = m.Length();
            if (len <= w.radius) {
                if (closest) *closest = p;
                return 0;
            }
            if (closest) *closest = w.v[0] + m * (w.radius / len);
            return len - w.radius;
        }
        case b2Shape::e_edge: return DistanceSegment(p, w.v[0], w.v[1], closest);
        default: return FLT_MAX;
    }
}

// Exact overlap of two fixtures: polygons without Box2D's skin, circles with their radius.
bool FixturesOverlap(const b2Fixture* fa, int ia, const b2Fixture* fb, int ib) {
    b2DistanceInput in;
    in.proxyA.Set(fa->GetShape(), ia);
    in.proxyB.Set(fb->GetShape(), ib);
    if (fa->GetType() != b2Shape::e_circle) in.proxyA.m_radius = 0;
    if (fb->GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0;
    in.transformA = fa->GetBody()->GetTransform();
    in.transformB = fb->GetBody()->GetTransform();
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance < 10.f * b2_epsilon;
}

// Whether the segment o + d t, 0 <= t <= len, touches the box: the segment's own box first, then
// the slab test along the segment's normal.
bool SegmentTouches(const b2AABB& box, Vec2 o, Vec2 d, float len) {
    Vec2 e = o + d * len;
    if (std::max(o.x, e.x) < box.lowerBound.x || std::min(o.x, e.x) > box.upperBound.x ||
        std::max(o.y, e.y) < box.lowerBound.y || std::min(o.y, e.y) > box.upperBound.y)
        return false;
    // |n . (c - o)| <= |n| . h, with n perpendicular to the segment (Gino, p80, as Box2D's tree).
    float cx = (box.lowerBound.x + box.upperBound.x) * 0.5f, cy = (box.lowerBound.y + box.upperBound.y) * 0.5f;
    float hx = (box.upperBound.x - box.lowerBound.x) * 0.5f, hy = (box.upperBound.y - box.lowerBound.y) * 0.5f;
    return std::fabs(-d.y * (o.x - cx) + d.x * (o.y - cy)) <= std::fabs(d.y) * hx + std::fabs(d.x) * hy;
}

// A ray against a convex polygon in the body's frame, in one pass with early outs: from inside it
// hits at 0 with the normal -d, from the boundary at 0 with the face's normal if it enters.
bool RayLocalPolygon(const b2PolygonShape& p, b2Vec2 o, b2Vec2 d, float len, ShapeHit& h) {
    constexpr float kSurface = 1e-5f;
    float lower = 0, upper = len, maxSep = -FLT_MAX;
    int index = -1, maxI = 0;
    bool leaves = false;
    for (int i = 0; i < p.m_count; ++i) {
        float num = b2Dot(p.m_normals[i], p.m_vertices[i] - o);  // minus the separation
        float den = b2Dot(p.m_normals[i], d);
        if (-num > maxSep) {
            maxSep = -num;
            maxI = i;
        }
        if (-num >= -kSurface && den >= 0) leaves = true;
        if (den == 0) {
            if (num < 0) return false;
            continue;
        }
        float t = num / den;
        if (den < 0) {
            if (t > lower) {
                lower = t;
                index = i;
            }
        } else if (t < upper) {
            upper = t;
        }
        if (upper < lower) return false;
    }
    if (index >= 0) {
        h.t = lower;
        h.normal = V(p.m_normals[index]);
        return true;
    }
    // The origin is inside or on the boundary.
    if (maxSep < -kSurface) {
        h.t = 0;
        h.normal = -V(d);
        return true;
    }
    if (leaves) return false;
    h.t = 0;
    h.normal = V(p.m_normals[maxI]);
    return true;
}

bool RayFixture(const b2Fixture* f, int child, Vec2 o, Vec2 d, float len, ShapeHit& h) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    // Level levelBodies sit at the origin: no change of frame.
    bool identity = xf.p.x == 0 && xf.p.y == 0 && xf.q.s == 0 && xf.q.c == 1;
    b2Vec2 lo = identity ? B(o) : b2MulT(xf, B(o));
    b2Vec2 ld = identity ? B(d) : b2MulT(xf.q, B(d));
    const b2Shape* s = f->GetShape();
    bool hit = false;
    switch (s->GetType()) {
        case b2Shape::e_polygon: hit = RayLocalPolygon(*static_cast<const b2PolygonShape*>(s), lo, ld, len, h); break;
        case b2Shape::e_circle: {
            auto* c = static_cast<const b2CircleShape*>(s);
            hit = RayCircle(V(lo), V(ld), len, V(c->m_p), c->m_radius, h);
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<const b2EdgeShape*>(s);
            hit = RaySegment(V(lo), V(ld), len, V(e->m_vertex1), V(e->m_vertex2), h);
            break;
        }
        case b2Shape::e_chain: {
            b2EdgeShape e;
            static_cast<const b2ChainShape*>(s)->GetChildEdge(&e, child);
            hit = RaySegment(V(lo), V(ld), len, V(e.m_vertex1), V(e.m_vertex2), h);
            break;
        }
        default: break;
    }
    if (!hit) return false;
    if (!identity) h.normal = V(b2Mul(xf.q, B(h.normal)));
    h.point = o + d * h.t;
    return true;
}

bool SweepFixture(const b2Fixture* f, int child, Vec2 o, Vec2 d, float len, float r, ShapeHit& h) {
    WorldShape w;
    ToWorld(f, child, w);
    Vec2 closest;
    if (DistanceTo(w, o, &closest) <= r + kTouch) {
        h = {0, -d, closest};
        return true;
    }
    if (len <= 0) return false;
    switch (w.type) {
        case b2Shape::e_polygon: return SweepCirclePolygon(o, d, len, r, w.v, w.n, w.count, h);
        case b2Shape::e_circle: return SweepCircleCircle(o, d, len, r, w.v[0], w.radius, h);
        case b2Shape::e_edge: return SweepCircleSegment(o, d, len, r, w.v[0], w.v[1], h);
        default: return false;
    }
}

}  // namespace

// Broadphase visitors: they see proxies (a fixture and a child), so that a ray can be tested for
// starting inside a shape before Box2D's own ray test, which skips that case.
struct RayQuery {
    PhysicsWorld* w;
    const b2BroadPhase* bp;
    Vec2 o, d;
    float len, treeLen;
    LayerMask mask;
    ColliderImpl* best = nullptr;
    ShapeHit hit;

    float RayCastCallback(const b2RayCastInput&, int32 proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
        // The tree matched the fattened box; most candidates miss the shape's own box.
        if (!SegmentTouches(proxy->aabb, o, d, best ? hit.t : std::min(len, treeLen))) return -1.f;
        ColliderImpl* c = ImplOfFixture(proxy->fixture);
        if (!w->Accept(*c, mask)) return -1.f;
        ShapeHit h;
        if (!RayFixture(proxy->fixture, proxy->childIndex, o, d, len, h)) return -1.f;
        if (!best || h.t < hit.t || (h.t == hit.t && c->serial < best->serial)) {
            best = c;
            hit = h;
        }
        // Clip the rest of the walk; never 0, which would end it before ties are seen.
        return std::max(hit.t / treeLen, 1e-30f);
    }
};

struct ShapeQuery {
    enum Mode { Sweep, Circle, Box, Point } mode;
    PhysicsWorld* w;
    const b2BroadPhase* bp;
    LayerMask mask;
    Vec2 o, d;
    float len = 0, r = 0;
    b2PolygonShape box;

    bool QueryCallback(int32 proxyId) {
        auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
        ColliderImpl* c = ImplOfFixture(proxy->fixture);
        if (!w->Accept(*c, mask)) return true;
        bool seen = c->queryStamp == w->queryStamp_;
        if (mode == Sweep) {
            ShapeHit h;
            if (!SweepFixture(proxy->fixture, proxy->childIndex, o, d, len, r, h)) return true;
            RaycastHit rh;
            rh.collider = c->collider;
            rh.point = h.point;
            rh.normal = h.normal;
            rh.distance = h.t;
            rh.fraction = len > 0 ? h.t / len : 0;
            if (!seen) {
                c->queryStamp = w->queryStamp_;
                c->queryIndex = static_cast<uint32_t>(w->castHits_.size());
                w->castHits_.push_back({c, rh});
            } else if (rh.distance < w->castHits_[c->queryIndex].hit.distance) {
                w->castHits_[c->queryIndex].hit = rh;
            }
            return true;
        }
        if (seen) return true;
        bool hit = false;
        if (mode == Box) {
            b2Transform id;
            id.SetIdentity();
            b2DistanceInput in;
            in.proxyA.Set(&box, 0);
            in.proxyA.m_radius = 0;
            in.proxyB.Set(proxy->fixture->GetShape(), proxy->childIndex);
            if (proxy->fixture->GetType() != b2Shape::e_circle) in.proxyB.m_radius = 0;
            in.transformA = id;
            in.transformB = proxy->fixture->GetBody()->GetTransform();
            in.useRadii = true;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &in);
            hit = out.distance <= kTouch;
        } else {
            WorldShape ws;
            ToWorld(proxy->fixture, proxy->childIndex, ws);
            hit = DistanceTo(ws, o, nullptr) <= (mode == Circle ? r : 0) + kTouch;
        }
        if (hit) {
            c->queryStamp = w->queryStamp_;
            w->overlapHits_.push_back(c);
        }
        return true;
    }
};

struct TriggerQuery {
    PhysicsWorld* w;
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
        if (!w->LayersInteract(m->layer, d->layer)) return true;
        int id = w->FindPair(m, d, true);
        if (id >= 0 && w->pairs_[id].seen == w->step_) return true;
        if (!FixturesOverlap(f, child, proxy->fixture, proxy->childIndex)) return true;
        if (id < 0) {
            id = w->NewPair(m, d, true);
            w->pairs_[id].fresh = true;
        }
        w->pairs_[id].seen = w->step_;
        return true;
    }
};

PhysicsWorld& PhysicsWorld::Find(World& world) {
    PhysicsWorld& m = world.Module<PhysicsWorld>();
    cachedWorld_ = &world;
    cachedModule_ = &m;
    return m;
}

PhysicsWorld::PhysicsWorld(World&) : b2_(b2Vec2(0, -9.81f)) {
    b2_.SetContactFilter(this);
    b2_.SetDestructionListener(this);
    for (auto& m : layerMasks_) m = 0xffffffffu;
    b2BodyDef def;
    ground_ = b2_.CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    if (cachedModule_ == this) {
        cachedWorld_ = nullptr;
        cachedModule_ = nullptr;
    }
    // The World removes its objects before its modules, so this is only a safety net.
    for (auto* j : joints_) j->b2 = nullptr;
}

void PhysicsWorld::BeginFrame() { lines.clear(); }

void PhysicsWorld::SetGravity(Vec2 g) {
    gravity_ = g;
    b2_.SetGravity(B(g));
    for (auto* b : bodies_) b->body->SetAwake(true);
}

void PhysicsWorld::IgnoreLayers(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Level geometry never moves, so refiltering the other side of each pair is enough.
    for (ColliderImpl* c : colliders_) {
        if (c->layer != a && c->layer != b) continue;
        for (b2Fixture* f : c->fixtures) f->Refilter();
        ++c->version;  // its trigger pairs are looked at again
    }
}

bool PhysicsWorld::LayersInteract(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (layerMasks_[a] >> b) & 1u;
}

bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    if (fa->IsSensor() || fb->IsSensor()) return false;  // triggers are our own pass
    ColliderImpl* a = ImplOfFixture(fa);
    ColliderImpl* b = ImplOfFixture(fb);
    if (!a || !b || !LayersInteract(a->layer, b->layer)) return false;
    LayerMask ma = a->attached ? a->attached->collidesWith : LayerMask::All();
    LayerMask mb = b->attached ? b->attached->collidesWith : LayerMask::All();
    return ma.Contains(b->layer) && mb.Contains(a->layer);
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<JointImpl*>(joint->GetUserData().pointer)) j->b2 = nullptr;
}

ColliderImpl& PhysicsWorld::ImplOf(Collider& c) {
    if (!c.impl) {
        auto* i = new ColliderImpl;
        i->collider = &c;
        i->serial = ++nextSerial_;
        i->kind = KindOf(c);
        c.impl = i;
    }
    return *static_cast<ColliderImpl*>(c.impl);
}

BodyImpl* PhysicsWorld::FindBody(const Collider& c, const RigidBody* except) const {
    for (const SceneObject* o = &c.Owner(); o; o = o->Parent())
        for (auto& beh : o->Behaviours())
            if (auto* rb = dynamic_cast<RigidBody*>(beh.get()); rb && rb != except && rb->impl)
                if (auto* b = static_cast<BodyImpl*>(rb->impl); b->body) return b;
    return nullptr;
}

void PhysicsWorld::ReadShape(ColliderImpl& i) {
    Collider& c = *i.collider;
    i.offset = c.offset;
    i.trigger = c.isTrigger;
    i.layer = c.Owner().layer;
    switch (i.kind) {
        case ShapeKind::Box: i.size = static_cast<BoxCollider&>(c).size; break;
        case ShapeKind::Circle: i.radius = static_cast<CircleCollider&>(c).radius; break;
        case ShapeKind::Polygon:
            i.points = static_cast<PolygonCollider&>(c).points;
            i.pieces = ConvexPieces(i.points, b2_maxPolygonVertices);
            if (i.pieces.empty() && !i.points.empty())
                Log::Error("{}: its {} points do not make a simple polygon with an area; it has no shape", Describe(c),
                           i.points.size());
            break;
        case ShapeKind::Edge: i.points = static_cast<EdgeCollider&>(c).points; break;
        default: break;
    }
}

bool PhysicsWorld::ShapeChanged(const ColliderImpl& i) const {
    const Collider& c = *i.collider;
    if (!(c.offset == i.offset)) return true;
    switch (i.kind) {
        case ShapeKind::Box: return !(static_cast<const BoxCollider&>(c).size == i.size);
        case ShapeKind::Circle: return static_cast<const CircleCollider&>(c).radius != i.radius;
        case ShapeKind::Polygon: return static_cast<const PolygonCollider&>(c).points != i.points;
        case ShapeKind::Edge: return static_cast<const EdgeCollider&>(c).points != i.points;
        default: return false;
    }
}

Pose PhysicsWorld::RelativePose(const ColliderImpl& i, const Pose& p) const {
    if (!i.attached || &i.attached->rb->Owner() == &i.collider->Owner()) return {{0, 0}, 0, p.scale};
    const Pose& bp = i.attached->written;
    return {Rotate(p.pos - bp.pos, -bp.rot), p.rot - bp.rot, p.scale};
}

void PhysicsWorld::Attach(ColliderImpl& i, const RigidBody* except) {
    BodyImpl* b = FindBody(*i.collider, except);
    if (b) {
        i.attached = b;
        i.body = b->body;
        i.ownBody = false;
        b->colliders.push_back(&i);
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = B(i.pose.pos);
        def.angle = i.pose.rot * math::Deg2Rad;
        i.attached = nullptr;
        i.body = b2_.CreateBody(&def);
        i.ownBody = true;
    }
    i.rel = RelativePose(i, i.pose);
    BuildFixtures(i);
    if (b) UpdateMass(*b);
}

void PhysicsWorld::Detach(ColliderImpl& i) {
    DestroyFixtures(i);
    if (i.ownBody && i.body) {
        b2_.DestroyBody(i.body);
    } else if (i.attached) {
        std::erase(i.attached->colliders, &i);
        UpdateMass(*i.attached);
    }
    i.body = nullptr;
    i.attached = nullptr;
    i.ownBody = false;
}

void PhysicsWorld::DestroyFixtures(ColliderImpl& i) {
    if (i.kind == ShapeKind::Level) {
        // Box2D forgets new proxies only in a step, and until then removing each one searches all
        // of them: a level built and dropped before any step would cost its size squared.
        if (proxiesPending_) {
            b2_.SetAutoClearForces(false);
            b2_.Step(0, 0, 0);
            b2_.SetAutoClearForces(true);
            proxiesPending_ = false;
        }
        for (b2Body* b : i.levelBodies) b2_.DestroyBody(b);
        i.levelBodies.clear();
        return;
    }
    for (b2Fixture* f : i.fixtures) i.body->DestroyFixture(f);
    i.fixtures.clear();
}

void PhysicsWorld::BuildFixtures(ColliderImpl& i) {
    const Collider& c = *i.collider;
    const Transform& t = c.Owner().transform;
    const b2Transform xf = i.body->GetTransform();
    auto toBody = [&](Vec2 local) { return b2MulT(xf, B(t.TransformPoint(local))); };
    b2FixtureDef fd;
    fd.friction = kFriction;
    fd.isSensor = i.trigger;
    fd.density = i.trigger ? 0.f : 1.f;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&i);
    auto addPolygon = [&](const Vec2* local, int count) {
        Vec2 pts[b2_maxPolygonVertices];
        b2Vec2 bpts[b2_maxPolygonVertices];
        for (int k = 0; k < count; ++k) {
            bpts[k] = toBody(local[k] + i.offset);
            pts[k] = V(bpts[k]);
        }
        if (!UsableConvex(pts, count, kMinSize)) return false;
        b2PolygonShape s;
        s.Set(bpts, count);
        fd.shape = &s;
        i.fixtures.push_back(i.body->CreateFixture(&fd));
        return true;
    };
    switch (i.kind) {
        case ShapeKind::Box: {
            Vec2 h = i.size * 0.5f;
            Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            if (!addPolygon(corners, 4))
                Log::Error("{}: size ({}, {}) at scale ({}, {}) is too small to collide; it has no shape", Describe(c),
                           i.size.x, i.size.y, i.pose.scale.x, i.pose.scale.y);
            break;
        }
        case ShapeKind::Circle: {
            float r = i.radius * std::max(std::fabs(i.pose.scale.x), std::fabs(i.pose.scale.y));
            if (!(r >= kMinSize)) {
                Log::Error("{}: radius {} is too small to collide; it has no shape", Describe(c), i.radius);
                break;
            }
            b2CircleShape s;
            s.m_p = toBody(i.offset);
            s.m_radius = r;
            fd.shape = &s;
            i.fixtures.push_back(i.body->CreateFixture(&fd));
            break;
        }
        case ShapeKind::Polygon: {
            bool bad = false;
            for (auto& piece : i.pieces)
                if (!addPolygon(piece.data(), static_cast<int>(piece.size()))) bad = true;
            if (bad) Log::Error("{}: part of its polygon is too thin to collide and was left out", Describe(c));
            break;
        }
        case ShapeKind::Edge: {
            if (i.points.size() < 2) {
                if (!i.points.empty()) Log::Error("{}: an edge needs two points", Describe(c));
                break;
            }
            for (size_t k = 0; k + 1 < i.points.size(); ++k) {
                b2Vec2 a = toBody(i.points[k] + i.offset), b = toBody(i.points[k + 1] + i.offset);
                if (b2DistanceSquared(a, b) < kMinSize * kMinSize) continue;
                b2EdgeShape s;
                s.SetTwoSided(a, b);
                fd.shape = &s;
                i.fixtures.push_back(i.body->CreateFixture(&fd));
            }
            break;
        }
        default: break;
    }
}

void PhysicsWorld::BuildLevel(ColliderImpl& i, LevelPartCollider& part) {
    i.layer = part.Owner().layer;
    i.trigger = part.isTrigger;
    i.bounds = {};
    LevelCollider* level = part.level.Get();
    if (!level) return;
    const Transform& t = part.Owner().transform;
    Pose p = PoseOf(part.Owner());
    bool identity = p.pos == Vec2{0, 0} && p.rot == 0 && p.scale == Vec2{1, 1};
    // One static body for the whole group: a physics step walks every body, never the fixtures of
    // a static one, so its cost does not grow with the level.
    b2BodyDef def;
    b2Body* body = b2_.CreateBody(&def);
    i.levelBodies.push_back(body);
    b2FixtureDef fd;
    fd.friction = kFriction;
    fd.density = 0;
    fd.isSensor = i.trigger;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&i);
    bool any = false;
    auto grow = [&](Vec2 w) {
        if (!any) i.bounds = {w, w};
        any = true;
        i.bounds.min = {std::min(i.bounds.min.x, w.x), std::min(i.bounds.min.y, w.y)};
        i.bounds.max = {std::max(i.bounds.max.x, w.x), std::max(i.bounds.max.y, w.y)};
    };
    auto fail = [&](int index, const char* what) {
        Log::Error("Level geometry of '{}': shape {} {}; it was left out", level->Owner().Path(), index, what);
    };
    std::vector<Vec2> world;
    for (int index : part.shapeIndices) {
        if (index < 0 || static_cast<size_t>(index) >= level->shapes.size()) continue;
        const StaticShape& s = level->shapes[index];
        switch (s.kind) {
            case StaticShape::Box: {
                if (!(s.size.x >= kMinSize && s.size.y >= kMinSize) || !std::isfinite(s.center.x) || !std::isfinite(s.center.y)) {
                    fail(index, "is a box without area");
                    break;
                }
                Vec2 h = s.size * 0.5f;
                Vec2 corners[4] = {s.center - h, s.center + Vec2{h.x, -h.y}, s.center + h, s.center + Vec2{-h.x, h.y}};
                b2PolygonShape ps;
                if (identity) {
                    ps.SetAsBox(h.x, h.y, B(s.center), 0);
                    for (auto& q : corners) grow(q);
                } else {
                    b2Vec2 w[4];
                    for (int k = 0; k < 4; ++k) {
                        w[k] = B(t.TransformPoint(corners[k]));
                        grow(V(w[k]));
                    }
                    ps.Set(w, 4);
                }
                fd.shape = &ps;
                body->CreateFixture(&fd);
                break;
            }
            case StaticShape::Polygon: {
                world.clear();
                for (Vec2 q : s.points) world.push_back(identity ? q : t.TransformPoint(q));
                auto pieces = ConvexPieces(world, b2_maxPolygonVertices);
                if (pieces.empty()) {
                    fail(index, "is not a simple polygon with an area");
                    break;
                }
                for (auto& piece : pieces) {
                    if (!UsableConvex(piece.data(), static_cast<int>(piece.size()), kMinSize)) {
                        fail(index, "has a piece too thin to collide");
                        continue;
                    }
                    b2Vec2 w[b2_maxPolygonVertices];
                    for (size_t k = 0; k < piece.size(); ++k) {
                        w[k] = B(piece[k]);
                        grow(piece[k]);
                    }
                    b2PolygonShape ps;
                    ps.Set(w, static_cast<int32>(piece.size()));
                    fd.shape = &ps;
                    body->CreateFixture(&fd);
                }
                break;
            }
            case StaticShape::Chain: {
                if (s.points.size() < 2) {
                    fail(index, "is a chain with fewer than two points");
                    break;
                }
                for (size_t k = 0; k + 1 < s.points.size(); ++k) {
                    Vec2 a = identity ? s.points[k] : t.TransformPoint(s.points[k]);
                    Vec2 b = identity ? s.points[k + 1] : t.TransformPoint(s.points[k + 1]);
                    if ((b - a).SqrLength() < kMinSize * kMinSize) continue;
                    b2EdgeShape es;
                    es.SetTwoSided(B(a), B(b));
                    fd.shape = &es;
                    body->CreateFixture(&fd);
                    grow(a);
                    grow(b);
                }
                break;
            }
        }
    }
    if (!any) i.bounds = Bounds::FromCenter(p.pos, {0, 0});
    GrowExtent(i.bounds);
    levelChanged_ = true;
    proxiesPending_ = true;
}

Bounds PhysicsWorld::ComputeBounds(const Collider& c, ShapeKind kind) const {
    const Transform& t = c.Owner().transform;
    Bounds b;
    bool any = false;
    auto grow = [&](Vec2 w) {
        if (!any) b = {w, w};
        any = true;
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
    };
    switch (kind) {
        case ShapeKind::Box: {
            Vec2 h = static_cast<const BoxCollider&>(c).size * 0.5f;
            grow(t.TransformPoint(c.offset + Vec2{-h.x, -h.y}));
            grow(t.TransformPoint(c.offset + Vec2{h.x, -h.y}));
            grow(t.TransformPoint(c.offset + Vec2{h.x, h.y}));
            grow(t.TransformPoint(c.offset + Vec2{-h.x, h.y}));
            break;
        }
        case ShapeKind::Circle: {
            Vec3 s = t.LossyScale();
            float r = static_cast<const CircleCollider&>(c).radius * std::max(std::fabs(s.x), std::fabs(s.y));
            Vec2 center = t.TransformPoint(c.offset);
            b = {center - Vec2{r, r}, center + Vec2{r, r}};
            any = true;
            break;
        }
        case ShapeKind::Polygon:
            for (Vec2 q : static_cast<const PolygonCollider&>(c).points) grow(t.TransformPoint(q + c.offset));
            break;
        case ShapeKind::Edge:
            for (Vec2 q : static_cast<const EdgeCollider&>(c).points) grow(t.TransformPoint(q + c.offset));
            break;
        default: break;
    }
    if (!any) grow(t.TransformPoint(c.offset));
    return b;
}

void PhysicsWorld::GrowExtent(const Bounds& b) {
    if (!hasExtent_) {
        extent_ = b;
        hasExtent_ = true;
        return;
    }
    extent_.min = {std::min(extent_.min.x, b.min.x), std::min(extent_.min.y, b.min.y)};
    extent_.max = {std::max(extent_.max.x, b.max.x), std::max(extent_.max.y, b.max.y)};
}

float PhysicsWorld::ClipLength(Vec2 origin, float length) const {
    // The broadphase walk needs a finite segment; nothing lies beyond what was ever built.
    if (length <= 1000) return std::max(length, 1e-3f);
    float reach = 1;
    if (hasExtent_) {
        float dx = std::max(std::fabs(origin.x - extent_.min.x), std::fabs(origin.x - extent_.max.x));
        float dy = std::max(std::fabs(origin.y - extent_.min.y), std::fabs(origin.y - extent_.max.y));
        reach = std::sqrt(dx * dx + dy * dy) + 1;
    }
    return std::max(std::min(length, reach), 1e-3f);
}

void PhysicsWorld::MarkHot(ColliderImpl& c) {
    c.quietSteps = 0;
    uint32_t bit = LayerMask::Of(c.collider->Owner().layer).bits;
    if (c.hot) {
        hot_[c.hotIndex].layerBit = bit;
        hotLayers_ |= bit;
        return;
    }
    c.hot = true;
    c.hotIndex = hot_.size();
    hot_.push_back({&c, bit});
    hotLayers_ |= bit;
}

void PhysicsWorld::Cool(ColliderImpl& c) {
    if (!c.hot) return;
    size_t k = c.hotIndex;
    hot_[k] = hot_.back();
    hot_[k].c->hotIndex = k;
    hot_.pop_back();
    c.hot = false;
}

void PhysicsWorld::EnableCollider(Collider& c) {
    ColliderImpl& i = ImplOf(c);
    if (i.active) return;
    i.active = true;
    i.dirty = false;
    if (i.kind == ShapeKind::Level) {
        ListAdd(levelParts_, &i);
        BuildLevel(i, static_cast<LevelPartCollider&>(c));
    } else {
        ListAdd(colliders_, &i);
        ReadShape(i);
        i.pose = PoseOf(c.Owner());
        Attach(i);
        i.bounds = ComputeBounds(c, i.kind);
        GrowExtent(i.bounds);
        MarkHot(i);
    }
    ++i.version;
}

void PhysicsWorld::DisableCollider(Collider& c) {
    if (!c.impl) return;
    ColliderImpl& i = *static_cast<ColliderImpl*>(c.impl);
    if (!i.active) return;
    EndPairs(i);
    if (i.kind == ShapeKind::Level) {
        DestroyFixtures(i);
        ListRemove(levelParts_, &i);
    } else {
        Detach(i);
        ListRemove(colliders_, &i);
    }
    Cool(i);
    i.active = false;
    Dispatch();
}

void PhysicsWorld::DestroyCollider(Collider& c) {
    if (!c.impl) return;
    DisableCollider(c);
    delete static_cast<ColliderImpl*>(c.impl);
    c.impl = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& c) {
    ColliderImpl& i = ImplOf(c);
    if (!i.active) return;
    if (i.kind == ShapeKind::Level) {
        DestroyFixtures(i);
        BuildLevel(i, static_cast<LevelPartCollider&>(c));
        ++i.version;
        return;
    }
    if (FindBody(c, nullptr) != i.attached) {  // moved under another body
        Detach(i);
        i.pose = PoseOf(c.Owner());
        Attach(i);
    }
    i.dirty = true;
    SyncCollider(i);
}

Bounds PhysicsWorld::BoundsOf(const Collider& c) {
    if (c.impl) {
        ColliderImpl& i = *static_cast<ColliderImpl*>(c.impl);
        if (i.kind == ShapeKind::Level) return i.bounds;
        if (i.active) {
            SyncCollider(i);
            return i.bounds;
        }
    }
    return ComputeBounds(c, c.impl ? static_cast<ColliderImpl*>(c.impl)->kind : KindOf(c));
}

RigidBody* PhysicsWorld::AttachedBody(const Collider& c) {
    if (c.impl) {
        auto& i = *static_cast<ColliderImpl*>(c.impl);
        if (i.active) return i.attached ? i.attached->rb : nullptr;
    }
    BodyImpl* b = FindBody(c, nullptr);
    return b ? b->rb : nullptr;
}

bool PhysicsWorld::ColliderContains(const Collider& c, Vec2 p) {
    if (!c.impl) return false;
    ColliderImpl& i = *static_cast<ColliderImpl*>(c.impl);
    if (!i.active) return false;
    SyncCollider(i);
    auto test = [&](const b2Fixture* f) {
        for (int k = 0; k < f->GetShape()->GetChildCount(); ++k) {
            WorldShape w;
            ToWorld(f, k, w);
            if (DistanceTo(w, p, nullptr) <= kTouch) return true;
        }
        return false;
    };
    if (i.kind == ShapeKind::Level) {
        if (!i.bounds.Contains(p)) return false;
        for (b2Body* b : i.levelBodies)
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (test(f)) return true;
        return false;
    }
    for (const b2Fixture* f : i.fixtures)
        if (test(f)) return true;
    return false;
}

bool PhysicsWorld::SyncCollider(ColliderImpl& i) {
    if (!i.active || i.kind == ShapeKind::Level) return false;
    Collider& c = *i.collider;
    if (i.attached) SyncBody(*i.attached);
    Pose p = PoseOf(c.Owner());
    bool shape = i.dirty || ShapeChanged(i);
    bool trigger = i.trigger != c.isTrigger;
    bool layer = i.layer != c.Owner().layer;
    bool moved = !(p == i.pose);
    if (!shape && !trigger && !layer && !moved) return false;
    i.pose = p;
    if (i.ownBody && moved) i.body->SetTransform(B(p.pos), p.rot * math::Deg2Rad);
    Pose rel = RelativePose(i, p);
    if (shape || trigger || !Near(rel, i.rel)) {
        ReadShape(i);
        i.rel = rel;
        i.dirty = false;
        DestroyFixtures(i);
        BuildFixtures(i);
        if (i.attached) UpdateMass(*i.attached);
    } else if (layer) {
        i.layer = c.Owner().layer;
        for (b2Fixture* f : i.fixtures) f->Refilter();
    }
    i.bounds = ComputeBounds(c, i.kind);
    GrowExtent(i.bounds);
    ++i.version;
    MarkHot(i);
    return true;
}

BodyImpl& PhysicsWorld::BodyOf(RigidBody& rb) {
    if (!rb.impl) {
        auto* b = new BodyImpl;
        b->rb = &rb;
        rb.impl = b;
    }
    return *static_cast<BodyImpl*>(rb.impl);
}

void PhysicsWorld::UpdateMass(BodyImpl& b) {
    if (!b.body) return;
    b.body->ResetMassData();
    b.mass = b.rb->mass;
    if (b.body->GetType() != b2_dynamicBody) return;
    float target = b.rb->mass > 0 ? b.rb->mass : 1.f;
    b2MassData md;
    b.body->GetMassData(&md);
    if (md.mass > 0) {
        float k = target / md.mass;
        md.mass = target;
        md.I *= k;
    } else {
        md.mass = target;
        md.center.SetZero();
        md.I = 0.1f * target;
    }
    b.body->SetMassData(&md);
}

void PhysicsWorld::EnableBody(RigidBody& rb) {
    BodyImpl& b = BodyOf(rb);
    if (b.body) return;
    if (rb.mass <= 0 && rb.bodyType == BodyType::Dynamic)
        Log::Error("RigidBody on '{}': mass {} must be above 0; using 1", rb.Owner().Path(), rb.mass);
    Pose p = PoseOf(rb.Owner());
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = B(p.pos);
    def.angle = p.rot * math::Deg2Rad;
    def.linearDamping = std::max(0.f, rb.linearDrag);
    def.angularDamping = std::max(0.f, rb.angularDrag);
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    def.linearVelocity = B(b.velocity);
    def.angularVelocity = b.angularVelocity * math::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = b2_.CreateBody(&def);
    b.written = p;
    b.lastPos = b.body->GetPosition();
    b.lastAngle = b.body->GetAngle();
    b.type = rb.bodyType;
    b.linearDrag = rb.linearDrag;
    b.angularDrag = rb.angularDrag;
    b.gravityScale = rb.gravityScale;
    b.freezeRotation = rb.freezeRotation;
    b.collidesWith = rb.collidesWith;
    ListAdd(bodies_, &b);
    // Colliders below this object that were static or on a body further up now ride on this one.
    std::vector<Collider*> below;
    rb.Owner().GetAllInChildren<Collider>(below);
    for (Collider* c : below) {
        if (!c->impl) continue;
        ColliderImpl& i = *static_cast<ColliderImpl*>(c->impl);
        if (!i.active || i.kind == ShapeKind::Level || FindBody(*c, nullptr) == i.attached) continue;
        Detach(i);
        Attach(i);
        ++i.version;
    }
    UpdateMass(b);
}

void PhysicsWorld::DisableBody(RigidBody& rb) {
    if (!rb.impl) return;
    BodyImpl& b = *static_cast<BodyImpl*>(rb.impl);
    if (!b.body) return;
    b.velocity = V(b.body->GetLinearVelocity());
    b.angularVelocity = b.body->GetAngularVelocity() * math::Rad2Deg;
    auto riders = b.colliders;
    for (ColliderImpl* i : riders) {
        Detach(*i);
        Attach(*i, &rb);
        ++i->version;
    }
    b2_.DestroyBody(b.body);  // its joints go too (SayGoodbye)
    b.body = nullptr;
    b.moving = false;
    ListRemove(bodies_, &b);
}

void PhysicsWorld::DestroyBody(RigidBody& rb) {
    if (!rb.impl) return;
    DisableBody(rb);
    delete static_cast<BodyImpl*>(rb.impl);
    rb.impl = nullptr;
}

void PhysicsWorld::ApplyBodyType(RigidBody& rb) {
    BodyImpl& b = BodyOf(rb);
    b.type = rb.bodyType;
    if (!b.body) return;
    b.body->SetType(ToB2(rb.bodyType));
    UpdateMass(b);
    b.body->SetAwake(true);
}

void PhysicsWorld::SyncBodyFields(BodyImpl& b) {
    RigidBody& rb = *b.rb;
    if (rb.bodyType != b.type) ApplyBodyType(rb);
    if (rb.linearDrag != b.linearDrag) b.body->SetLinearDamping(std::max(0.f, b.linearDrag = rb.linearDrag));
    if (rb.angularDrag != b.angularDrag) b.body->SetAngularDamping(std::max(0.f, b.angularDrag = rb.angularDrag));
    if (rb.gravityScale != b.gravityScale) {
        b.body->SetGravityScale(b.gravityScale = rb.gravityScale);
        b.body->SetAwake(true);
    }
    if (rb.freezeRotation != b.freezeRotation) b.body->SetFixedRotation(b.freezeRotation = rb.freezeRotation);
    if (rb.mass != b.mass) UpdateMass(b);
    if (!(rb.collidesWith == b.collidesWith)) {
        b.collidesWith = rb.collidesWith;
        for (ColliderImpl* i : b.colliders)
            for (b2Fixture* f : i->fixtures) f->Refilter();
    }
}

bool PhysicsWorld::SyncBody(BodyImpl& b) {
    if (!b.body) return false;
    Pose p = PoseOf(b.rb->Owner());
    if (p.pos == b.written.pos && p.rot == b.written.rot) return false;
    // The object was moved by its transform (a respawn, a teleport): the body follows.
    b.written = p;
    b.body->SetTransform(B(p.pos), p.rot * math::Deg2Rad);
    b.lastPos = b.body->GetPosition();
    b.lastAngle = b.body->GetAngle();
    b.body->SetAwake(true);
    return true;
}

void PhysicsWorld::WriteBack() {
    for (BodyImpl* b : bodies_) {
        if (b->body->GetType() == b2_staticBody) continue;
        b2Vec2 pos = b->body->GetPosition();
        float angle = b->body->GetAngle();
        if (pos == b->lastPos && angle == b->lastAngle) continue;
        b->lastPos = pos;
        b->lastAngle = angle;
        Transform& t = b->rb->Owner().transform;
        t.SetPosition({pos.x, pos.y, t.Position().z});
        if (!b->rb->freezeRotation) t.SetRotation(angle * math::Rad2Deg);
        b->written = PoseOf(b->rb->Owner());
        for (ColliderImpl* i : b->colliders) {
            i->pose = PoseOf(i->collider->Owner());
            i->bounds = ComputeBounds(*i->collider, i->kind);
            GrowExtent(i->bounds);
            ++i->version;
            MarkHot(*i);
        }
    }
}

void PhysicsWorld::FinishMoves() {
    for (BodyImpl* b : bodies_) {
        if (!b->moving) continue;
        b->moving = false;
        b->body->SetTransform(B(b->moveTarget), b->body->GetAngle());
        b->body->SetLinearVelocity(b->keptVelocity);
    }
}

void PhysicsWorld::EnableJoint(SpringJoint& j) {
    JointImpl& ji = JointOf(j);
    if (ji.wanted) return;
    ji.wanted = true;
    ListAdd(joints_, &ji);
    SyncJoint(ji);
}

void PhysicsWorld::DisableJoint(SpringJoint& j) {
    if (!j.impl) return;
    JointImpl& ji = *static_cast<JointImpl*>(j.impl);
    if (ji.b2) b2_.DestroyJoint(ji.b2);
    ji.b2 = nullptr;
    if (ji.wanted) ListRemove(joints_, &ji);
    ji.wanted = false;
}

void PhysicsWorld::DestroyJoint(SpringJoint& j) {
    if (!j.impl) return;
    DisableJoint(j);
    delete static_cast<JointImpl*>(j.impl);
    j.impl = nullptr;
}

JointImpl& PhysicsWorld::JointOf(SpringJoint& j) {
    if (!j.impl) {
        auto* ji = new JointImpl;
        ji->joint = &j;
        j.impl = ji;
    }
    return *static_cast<JointImpl*>(j.impl);
}

void PhysicsWorld::SyncJoint(JointImpl& ji) {
    SpringJoint& j = *ji.joint;
    RigidBody* own = j.Owner().Get<RigidBody>();
    b2Body* a = own && own->impl ? static_cast<BodyImpl*>(own->impl)->body : nullptr;
    RigidBody* other = j.connectedBody.Get();
    b2Body* b = other ? (other->impl ? static_cast<BodyImpl*>(other->impl)->body : nullptr) : ground_;
    if (ji.b2 && (!a || !b || ji.b2->GetBodyA() != a || ji.b2->GetBodyB() != b)) {
        b2_.DestroyJoint(ji.b2);
        ji.b2 = nullptr;
    }
    if (!a || !b || a == b) return;
    if (!ji.b2) {
        Vec2 wa = j.Owner().transform.TransformPoint(j.anchor);
        Vec2 wb = other ? other->Owner().transform.TransformPoint(j.connectedAnchor) : j.connectedAnchor;
        if (j.autoConfigureDistance && !ji.measured) j.distance = Vec2::Distance(wa, wb);
        ji.measured = true;
        b2DistanceJointDef def;
        def.bodyA = a;
        def.bodyB = b;
        def.localAnchorA = a->GetLocalPoint(B(wa));
        def.localAnchorB = b->GetLocalPoint(B(wb));
        def.collideConnected = false;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&ji);
        ji.b2 = static_cast<b2DistanceJoint*>(b2_.CreateJoint(&def));
    }
    float stiffness = 0, damping = 0;
    float length = std::max(j.distance, 0.f);
    if (j.frequency > 0) b2LinearStiffness(stiffness, damping, j.frequency, std::max(0.f, j.dampingRatio), a, b);
    float minLength = j.frequency > 0 ? 0.f : length;
    // Finite: Box2D turns an infinite limit into NaN while neither body has mass.
    float maxLength = j.frequency > 0 ? 1e5f : length;
    if (ji.b2->GetLength() != length || ji.b2->GetStiffness() != stiffness || ji.b2->GetDamping() != damping ||
        ji.b2->GetMaxLength() != maxLength) {
        ji.b2->SetLength(length);
        ji.b2->SetMinLength(minLength);
        ji.b2->SetMaxLength(maxLength);
        ji.b2->SetStiffness(stiffness);
        ji.b2->SetDamping(damping);
        a->SetAwake(true);
    }
}

void PhysicsWorld::SyncHot(LayerMask mask) {
    // Only what the query can see, and for objects without a parent only their pose: shape
    // changes wait for the step (or MarkDirty). Most queries look at layers where nothing moves
    // (characters cast against the level): skip the scan for those at once.
    if (!(hotLayers_ & mask.bits)) return;
    for (size_t k = 0; k < hot_.size(); ++k) {
        if (!(hot_[k].layerBit & mask.bits)) continue;
        ColliderImpl& c = *hot_[k].c;
        const SceneObject& o = c.collider->Owner();
        const Transform& t = o.transform;
        if (!o.Parent() && t.localPosition.x == c.pose.pos.x && t.localPosition.y == c.pose.pos.y &&
            t.localRotation == c.pose.rot && t.localScale.x == c.pose.scale.x && t.localScale.y == c.pose.scale.y)
            continue;
        SyncCollider(c);
    }
}

void PhysicsWorld::SyncAll() {
    for (BodyImpl* b : bodies_) SyncBody(*b);
    for (ColliderImpl* c : colliders_) SyncCollider(*c);
}

void PhysicsWorld::PhysicsStep() {
    float dt = Time::DeltaTime();
    if (dt <= 0) return;  // paused: nothing moves, nothing touches
    ++step_;
    for (BodyImpl* b : bodies_) SyncBodyFields(*b);
    SyncAll();
    hotLayers_ = 0;
    for (size_t k = 0; k < hot_.size();) {
        ColliderImpl& c = *hot_[k].c;
        if (++c.quietSteps > kQuietSteps) {
            Cool(c);  // the last entry moved into slot k
        } else {
            hotLayers_ |= hot_[k].layerBit;
            ++k;
        }
    }
    for (JointImpl* j : joints_) SyncJoint(*j);
    for (BodyImpl* b : bodies_) {
        if (!b->moving) continue;
        b->keptVelocity = b->body->GetLinearVelocity();
        b->body->SetLinearVelocity(B((b->moveTarget - V(b->body->GetPosition())) / dt));
        b->body->SetAwake(true);
    }
    b2_.Step(dt, 8, 3);
    proxiesPending_ = false;
    FinishMoves();
    WriteBack();
    ContactPass();
    TriggerPass();
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        if (x.trigger != y.trigger) return !x.trigger;  // contacts first
        if (x.kind != y.kind) return x.kind < y.kind;   // exits, enters, stays
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        return x.serialB < y.serialB;
    });
    Dispatch();
}

void PhysicsWorld::BehaviourRemoved(Behaviour& b) {
    if (auto* c = dynamic_cast<Collider*>(&b)) DestroyCollider(*c);
    else if (auto* rb = dynamic_cast<RigidBody*>(&b)) DestroyBody(*rb);
    else if (auto* j = dynamic_cast<SpringJoint*>(&b)) DestroyJoint(*j);
}

int PhysicsWorld::FindPair(ColliderImpl* a, ColliderImpl* b, bool trigger) const {
    const ColliderImpl* from = a->pairs.size() <= b->pairs.size() ? a : b;
    for (int id : from->pairs) {
        const Pair& p = pairs_[id];
        if (p.trigger == trigger && ((p.a == a && p.b == b) || (p.a == b && p.b == a))) return id;
    }
    return -1;
}

int PhysicsWorld::NewPair(ColliderImpl* a, ColliderImpl* b, bool trigger) {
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

void PhysicsWorld::FreePair(int id) {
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

void PhysicsWorld::EndPairs(ColliderImpl& c) {
    while (!c.pairs.empty()) {
        int id = c.pairs.back();
        PushEvent(EventKind::Exit, id);
        FreePair(id);
    }
}

void PhysicsWorld::PushEvent(EventKind kind, int id) {
    const Pair& p = pairs_[id];
    if (kind == EventKind::Exit && !p.entered) return;  // its enter never went out: nothing to end
    auto bodyObject = [](const ColliderImpl* c) -> SceneObject* {
        if (!c->attached || &c->attached->rb->Owner() == &c->collider->Owner()) return nullptr;
        return &c->attached->rb->Owner();
    };
    events_.push_back({kind, p.trigger, id, p.generation, p.a->serial, p.b->serial, Ref<Collider>(p.a->collider),
                       Ref<Collider>(p.b->collider), Ref<SceneObject>(bodyObject(p.a)), Ref<SceneObject>(bodyObject(p.b))});
}

void PhysicsWorld::ContactPass() {
    for (b2Contact* ct = b2_.GetContactList(); ct; ct = ct->GetNext()) {
        if (!ct->IsTouching() || !ct->IsEnabled()) continue;
        ColliderImpl* a = ImplOfFixture(ct->GetFixtureA());
        ColliderImpl* b = ImplOfFixture(ct->GetFixtureB());
        if (!a || !b || a == b) continue;
        int id = FindPair(a, b, false);
        if (id < 0) {
            id = NewPair(a, b, false);
            pairs_[id].fresh = true;
        }
        pairs_[id].seen = step_;
    }
    for (size_t k = 0; k < contactPairs_.size();) {
        int id = contactPairs_[k];
        Pair& p = pairs_[id];
        if (p.seen != step_) {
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

void PhysicsWorld::TriggerPass() {
    moved_.clear();
    for (ColliderImpl* c : levelParts_) {
        if (c->version == c->seenVersion) continue;
        c->seenVersion = c->version;
        c->movedStep = step_;
    }
    if (levelChanged_) {
        // Level parts do not look for their own pairs (that would walk every tile): everything
        // else looks again.
        levelChanged_ = false;
        for (ColliderImpl* c : colliders_) ++c->version;
    }
    for (ColliderImpl* c : colliders_) {
        if (c->version == c->seenVersion) continue;
        c->seenVersion = c->version;
        c->movedStep = step_;
        moved_.push_back(c);
    }
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    for (ColliderImpl* m : moved_) {
        for (b2Fixture* f : m->fixtures) {
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                TriggerQuery q{this, &bp, m, f, child};
                bp.Query(&q, f->GetAABB(child));
            }
        }
    }
    for (size_t k = 0; k < triggerPairs_.size();) {
        int id = triggerPairs_[k];
        Pair& p = pairs_[id];
        if (p.seen != step_) {
            if (p.a->movedStep == step_ || p.b->movedStep == step_) {
                PushEvent(EventKind::Exit, id);
                FreePair(id);  // the last pair moved into slot k
                continue;
            }
            p.seen = step_;  // neither moved: still overlapping
        }
        if (p.fresh) {
            PushEvent(EventKind::Enter, id);
            p.fresh = false;
        }
        PushEvent(EventKind::Stay, id);
        ++k;
    }
}

void PhysicsWorld::Dispatch() {
    if (dispatching_) return;  // the running dispatch picks up what was added
    dispatching_ = true;
    for (size_t k = 0; k < events_.size(); ++k) {
        Event e = events_[k];
        Deliver(e);
    }
    events_.clear();
    dispatching_ = false;
}

bool PhysicsWorld::EventAlive(const Event& e) const {
    if (e.kind == EventKind::Exit) return true;
    const Pair& p = pairs_[e.pair];
    return p.live && p.generation == e.generation;
}

void PhysicsWorld::Deliver(const Event& e) {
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

void PhysicsWorld::Notify(const Event& e, Collider& self, const Ref<SceneObject>& body, const Ref<Collider>& other) {
    NotifyObject(e, self.Owner(), other);
    // The object of a body hears about the colliders it carries on its children too.
    if (SceneObject* b = body.Get()) NotifyObject(e, *b, other);
}

void PhysicsWorld::NotifyObject(const Event& e, SceneObject& obj, const Ref<Collider>& other) {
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

bool PhysicsWorld::Accept(const ColliderImpl& c, LayerMask mask) const {
    const Collider& col = *c.collider;
    return mask.Contains(col.Owner().layer) && (queriesHitTriggers || !col.isTrigger);
}

RaycastHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    RaycastHit out;
    float sq = direction.SqrLength();
    float dl = sq == 1 ? 1.f : std::sqrt(sq);  // characters cast along the axes
    if (!(distance > 0) || !(dl > 1e-12f)) {
        // No length or no direction: whatever contains the origin.
        if (Collider* c = OverlapPoint(origin, mask)) {
            out.collider = c;
            out.point = origin;
            out.normal = dl > 1e-12f ? -direction / dl : Vec2{};
        }
        return out;
    }
    SyncHot(mask);
    Vec2 d = dl == 1 ? direction : direction / dl;
    float treeLen = ClipLength(origin, distance);
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    RayQuery q{this, &bp, origin, d, distance, treeLen, mask};
    b2RayCastInput in;
    in.p1 = B(origin);
    in.p2 = B(origin + d * treeLen);
    in.maxFraction = 1;
    bp.RayCast(&q, in);
    if (!q.best) return out;
    out.collider = q.best->collider;
    out.point = q.hit.point;
    out.normal = q.hit.normal;
    out.distance = q.hit.t;
    out.fraction = std::isfinite(distance) ? q.hit.t / distance : 0.f;
    return out;
}

int PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                             std::vector<RaycastHit>* out, RaycastHit* first) {
    SyncHot(mask);
    if (out) out->clear();
    castHits_.clear();
    ++queryStamp_;
    float dl = direction.Length();
    Vec2 d = dl > 1e-12f ? direction / dl : Vec2{};
    if (!(distance > 0) || !(dl > 1e-12f)) distance = 0;
    float r = std::max(radius, 0.f);
    float reach = distance > 0 ? ClipLength(origin, distance) : 0.f;
    Vec2 end = origin + d * reach;
    b2AABB box;
    box.lowerBound = {std::min(origin.x, end.x) - r, std::min(origin.y, end.y) - r};
    box.upperBound = {std::max(origin.x, end.x) + r, std::max(origin.y, end.y) + r};
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    ShapeQuery q{ShapeQuery::Sweep, this, &bp, mask, origin, d, distance, r, {}};
    bp.Query(&q, box);
    std::sort(castHits_.begin(), castHits_.end(), [](const CastHit& x, const CastHit& y) {
        if (x.hit.distance != y.hit.distance) return x.hit.distance < y.hit.distance;
        return x.c->serial < y.c->serial;
    });
    if (first) *first = castHits_.empty() ? RaycastHit{} : castHits_.front().hit;
    if (out)
        for (auto& h : castHits_) out->push_back(h.hit);
    return static_cast<int>(castHits_.size());
}

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Collider*>* out, Collider** first) {
    SyncHot(mask);
    if (out) out->clear();
    overlapHits_.clear();
    ++queryStamp_;
    float r = std::max(radius, 0.f);
    b2AABB box;
    box.lowerBound = {center.x - r, center.y - r};
    box.upperBound = {center.x + r, center.y + r};
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    ShapeQuery q{ShapeQuery::Circle, this, &bp, mask, center, {}, 0, r, {}};
    bp.Query(&q, box);
    std::sort(overlapHits_.begin(), overlapHits_.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    if (first) *first = overlapHits_.empty() ? nullptr : overlapHits_.front()->collider;
    if (out)
        for (auto* c : overlapHits_) out->push_back(c->collider);
    return static_cast<int>(overlapHits_.size());
}

int PhysicsWorld::OverlapBox(const Bounds& box, LayerMask mask, std::vector<Collider*>* out) {
    SyncHot(mask);
    if (out) out->clear();
    overlapHits_.clear();
    ++queryStamp_;
    Vec2 lo{std::min(box.min.x, box.max.x), std::min(box.min.y, box.max.y)};
    Vec2 hi{std::max(box.min.x, box.max.x), std::max(box.min.y, box.max.y)};
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    ShapeQuery q{ShapeQuery::Box, this, &bp, mask, {}, {}, 0, 0, {}};
    b2Vec2 corners[4] = {B(lo), {hi.x, lo.y}, B(hi), {lo.x, hi.y}};
    // A flat box still needs a proper polygon for the distance test.
    if (hi.x - lo.x < kMinSize || hi.y - lo.y < kMinSize) {
        Vec2 c = (lo + hi) * 0.5f, h{std::max(hi.x - lo.x, kMinSize) * 0.5f, std::max(hi.y - lo.y, kMinSize) * 0.5f};
        q.box.SetAsBox(h.x, h.y, B(c), 0);
    } else {
        q.box.Set(corners, 4);
    }
    b2AABB aabb;
    aabb.lowerBound = B(lo);
    aabb.upperBound = B(hi);
    bp.Query(&q, aabb);
    std::sort(overlapHits_.begin(), overlapHits_.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    if (out)
        for (auto* c : overlapHits_) out->push_back(c->collider);
    return static_cast<int>(overlapHits_.size());
}

Collider* PhysicsWorld::OverlapPoint(Vec2 point, LayerMask mask) {
    SyncHot(mask);
    overlapHits_.clear();
    ++queryStamp_;
    b2AABB box;
    box.lowerBound = {point.x - kTouch, point.y - kTouch};
    box.upperBound = {point.x + kTouch, point.y + kTouch};
    const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
    ShapeQuery q{ShapeQuery::Point, this, &bp, mask, point, {}, 0, 0, {}};
    bp.Query(&q, box);
    ColliderImpl* best = nullptr;
    for (auto* c : overlapHits_)
        if (!best || c->serial < best->serial) best = c;
    return best ? best->collider : nullptr;
}

void PhysicsWorld::Outlines(std::vector<Physics2D::DebugLine>& out, const Bounds* view) {
    SyncHot(LayerMask::All());
    auto emit = [&](const b2Fixture* f) {
        const ColliderImpl* c = ImplOfFixture(f);
        Color color = c->kind == ShapeKind::Level ? Color{0.3f, 0.6f, 1, 1}
                      : c->trigger                ? Color{1, 0.9f, 0.1f, 1}
                                                  : Color{0.2f, 1, 0.3f, 1};
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            WorldShape w;
            ToWorld(f, child, w);
            if (w.type == b2Shape::e_circle) {
                constexpr int kSegments = 16;
                for (int k = 0; k < kSegments; ++k) {
                    float a0 = 6.2831853f * k / kSegments, a1 = 6.2831853f * (k + 1) / kSegments;
                    out.push_back({w.v[0] + Vec2{std::cos(a0), std::sin(a0)} * w.radius,
                                   w.v[0] + Vec2{std::cos(a1), std::sin(a1)} * w.radius, color});
                }
            } else if (w.type == b2Shape::e_edge) {
                out.push_back({w.v[0], w.v[1], color});
            } else {
                for (int k = 0; k < w.count; ++k) out.push_back({w.v[k], w.v[(k + 1) % w.count], color});
            }
        }
    };
    if (view) {
        struct Visit {
            const b2BroadPhase* bp;
            decltype(emit)* fn;
            bool QueryCallback(int32 proxyId) {
                auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
                if (proxy->childIndex == 0) (*fn)(proxy->fixture);
                return true;
            }
        };
        const b2BroadPhase& bp = b2_.GetContactManager().m_broadPhase;
        Visit v{&bp, &emit};
        b2AABB box;
        box.lowerBound = B(view->min);
        box.upperBound = B(view->max);
        bp.Query(&v, box);
        return;
    }
    for (ColliderImpl* c : colliders_)
        for (b2Fixture* f : c->fixtures) emit(f);
    for (ColliderImpl* c : levelParts_)
        for (b2Body* b : c->levelBodies)
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) emit(f);
}

}  // namespace ch
