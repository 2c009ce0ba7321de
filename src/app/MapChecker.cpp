/*
 * Boots a headless game on the map to be checked, turns the errors logged by that load into
 * faults, then parses the map a second time and compares it with the objects now in the world.
 * Check gathers the faults and Run prints them; the tests themselves sit in Checker, which appends
 * to the caller's list. Checker pairs world objects with map objects first, because the burial,
 * checkpoint and waypoint tests all walk those pairs. The pairs point into both the map and the
 * world, so both must outlive the Checker.
 */
#include "app/MapChecker.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "app/Game.hpp"
#include "enemies/EnemyAI.hpp"
#include "flow/CheckPoint.hpp"
#include "flow/GameFinishFlag.hpp"
#include "flow/LevelManager.hpp"
#include "level/Coin.hpp"
#include "level/GiveBullet.hpp"
#include "level/GiveHealth.hpp"
#include "level/ItemAddPoint.hpp"
#include "level/SimplePathedMoving.hpp"
#include "motion/PlatformController.hpp"
#include "motion/Player.hpp"
#include "motion/WaypointPath.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/LevelGeometry.hpp"
#include "platform/scene/PrefabLibrary.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TiledMap.hpp"

namespace ch {
namespace {

// Inside by more than this: a walker's feet on the ground or a coin touching a wall is fine.
constexpr float kInside = 0.01f;

std::string Label(const TiledObject& o) {
    return "object " + std::to_string(o.id) + (o.name.empty() ? "" : " '" + o.name + "'");
}

// A polygon must be convex and wound counter-clockwise: the point has to lie at least kInside to
// the left of each edge's line. For the edge (0,0) to (2,0) and the point (1,0.5) the cross
// product is 1, divided by the length 2 gives a distance of 0.5, so this edge accepts it; (1,-0.5)
// gives -0.5 and ends the test.
bool StrictlyInside(const StaticShape& s, Vec2 p) {
    if (s.kind == StaticShape::Box)
        return std::fabs(p.x - s.center.x) < s.size.x / 2 - kInside &&
               std::fabs(p.y - s.center.y) < s.size.y / 2 - kInside;
    if (s.kind != StaticShape::Polygon || s.points.size() < 3) return false;  // a chain has no inside
    for (size_t i = 0; i < s.points.size(); ++i) {
        Vec2 a = s.points[i], b = s.points[(i + 1) % s.points.size()];
        Vec2 e = b - a;
        float len = std::sqrt(e.x * e.x + e.y * e.y);
        // A repeated point makes an edge of no length, which has no side and would divide by zero.
        if (len == 0) continue;
        // Counter-clockwise: the inside is on the left of every edge.
        if ((e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len < kInside) return false;
    }
    return true;
}

// The corners and the middle of what the object collides or triggers with (its position when it
// has nothing).
std::vector<Vec2> Extent(const SceneObject& obj) {
    std::vector<Collider*> colliders;
    obj.GetAllInChildren<Collider>(colliders, true);
    Bounds box;
    bool any = false;
    for (Collider* c : colliders) {
        Bounds b = c->GetBounds();
        // The first collider sets the box outright, so whatever a fresh Bounds holds cannot widen
        // it.
        if (!any) {
            box = b;
            any = true;
        } else {
            box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y)};
            box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y)};
        }
    }
    if (!any) {
        Vec3 p = obj.transform.Position();
        return {{p.x, p.y}};
    }
    // The middle comes first because the fault text prints extent[0] as the object's place.
    return {(box.min + box.max) * 0.5f, box.min, box.max, {box.min.x, box.max.y}, {box.max.x, box.min.y}};
}

// Buried: every point of its extent inside some solid shape. One only partly in the ground (a coin
// set into the top of a block) can still be reached.
bool Buried(const std::vector<Vec2>& extent, const std::vector<StaticShape>& solid) {
    // Each point may be covered by a different shape, so an object spanning two adjoining blocks
    // still counts as buried. An empty list would count too, but Extent gives at least one point.
    for (Vec2 p : extent) {
        bool inside = false;
        for (const StaticShape& s : solid)
            if (StrictlyInside(s, p)) {
                inside = true;
                break;
            }
        if (!inside) return false;
    }
    return true;
}

// Folds over the listed types with ||, so the search stops at the first type found.
template <class... T>
bool HasAny(const SceneObject& obj) {
    return ((obj.GetInChildren<T>(true) != nullptr) || ...);
}

// Used for a single Run: matched_ is filled there and not cleared, so a second Run would hold
// every pair twice.
class Checker final {
public:
    Checker(const TiledMap& map, World& world, std::vector<std::string>& faults)
        : map_(map), world_(world), faults_(faults) {}

    void Run() {
        MatchObjects();
        CheckBounds();
        std::vector<StaticShape> solid;
        try {
            // Shapes tagged "Through" are left out, so starting inside one is no fault. If the
            // geometry cannot be built, solid stays empty and nothing is reported as buried.
            for (auto& s : BuildLevelGeometry(map_))
                if (s.tag != "Through") solid.push_back(std::move(s));
        } catch (const DataError&) {  // reported by the load already
        }
        // Counted in the world: the level's rig may have put another player in the placed one's stead.
        size_t players = world_.FindAll<Player>(true).size(), finishes = world_.FindAll<GameFinishFlag>(true).size();
        std::vector<float> checkpointXs;
        for (CheckPoint* cp : world_.FindAll<CheckPoint>(true)) checkpointXs.push_back(cp->GetTransform().Position().x);
        int bosses = 0;
        std::vector<std::pair<SceneObject*, Vec2>> pickups;
        for (auto& [obj, src] : matched_) {
            // A prefix test: a class "BossCave" counts, "MiniBoss" does not.
            if (src->cls.rfind("Boss", 0) == 0) ++bosses;
            bool pickup = HasAny<Coin, GiveBullet, GiveHealth, ItemAddPoint>(*obj);
            if (pickup || HasAny<EnemyAI>(*obj)) {
                std::vector<Vec2> extent = Extent(*obj);
                if (Buried(extent, solid))
                    Fault(Label(*src), "position",
                          std::string(pickup ? "the pickup" : "the enemy") + " starts inside solid ground at (" +
                              Number(extent[0].x) + ", " + Number(extent[0].y) + ")");
            }
            // Only x matters to the checkpoint test, so y is left at 0.
            if (pickup) pickups.push_back({obj, {obj->transform.Position().x, 0}});
            CheckWaypoints(*obj, *src);
        }
        // The match is exact: with a checkpoint at 12.5 a pickup at 12.5 is a fault and one at
        // 12.75 is not. The break keeps it to one fault for a pickup when several checkpoints
        // share that x.
        for (auto& [obj, at] : pickups)
            for (float x : checkpointXs)
                if (at.x == x) {
                    // Source cannot return null here, since the pickups were taken from matched_.
                    Fault(Label(*Source(obj)), "position",
                          "the pickup is exactly at a checkpoint's x " + Number(x) +
                              ": a respawn there brings it back on top of what that checkpoint counted; move it off "
                              "that line");
                    break;
                }
        if (players == 0) Fault("map", "Player", "no player start: place an object of class Player");
        if (checkpointXs.empty())
            Fault("map", "CheckPoint", "no checkpoint: place a CheckPoint where the level starts");
        // A boss can stand in for the flag, so the fault needs both to be absent.
        if (finishes == 0 && bosses == 0)
            Fault("map", "GameFinishFlag", "no finish flag (and no boss that ends the level)");
        for (LevelManager* lm : world_.FindAll<LevelManager>(true)) {
            // An empty name is accepted; only a name that the scene list lacks is a fault.
            if (lm->nextLevelName.empty() || SceneManager::List().Find(lm->nextLevelName)) continue;
            // matched_ knows root objects only, so a LevelManager deeper in a prefab is traced up
            // to the root before its map object is looked up.
            SceneObject* root = &lm->Owner();
            while (root->Parent()) root = root->Parent();
            // Null when the root was paired with no map object; the fault then goes by the root's
            // own name.
            const TiledObject* src = Source(root);
            Fault(src ? Label(*src) : "object '" + root->name + "'", "LevelManager.nextLevelName",
                  "'" + lm->nextLevelName + "' is not a scene of the scene list (data/scenes.json)");
        }
    }

private:
    // %g drops trailing zeros, so 3.5 reads "3.5" where std::to_string would give "3.500000".
    static std::string Number(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    void Fault(const std::string& object, const std::string& field, const std::string& problem) {
        faults_.push_back(map_.path + ": " + object + ": " + field + ": " + problem);
    }
    const TiledObject* Source(SceneObject* obj) const {
        for (auto& [o, src] : matched_)
            if (o == obj) return src;
        return nullptr;
    }

    // The loader makes one root object per map object, in the map's order, after the tile layers
    // and the level geometry: walk both lists together.
    void MatchObjects() {
        // Children are left out: a prefab's inner objects have no map object of their own and
        // would upset the pairing.
        std::vector<SceneObject*> roots;
        for (SceneObject* o : world_.Objects())
            if (!o->Parent() && !o->IsDestroyed()) roots.push_back(o);
        size_t next = 0;
        for (const auto& layer : map_.layers) {
            if (layer.kind != TiledLayer::Objects) continue;
            for (const auto& o : layer.objects) {
                if (o.cls == "Solid" || o.cls == "Through") continue;
                bool instance = !o.cls.empty();
                if (instance && !PrefabLibrary::Exists(o.cls)) continue;
                // An unnamed object without a class is sought as, say, "Object 7" for id 7, which
                // has to agree with the name the loader gives it. An unnamed instance keeps its
                // empty name and is matched by prefab alone.
                std::string name = o.name.empty() && !instance ? "Object " + std::to_string(o.id) : o.name;
                // The search resumes after the last match, which tells equal objects apart: with
                // two unnamed coins whose roots are at 4 and 5, the first takes 4 and sets next to
                // 5, so the second takes 5. A miss leaves next unchanged, so later objects can
                // still be paired.
                for (size_t i = next; i < roots.size(); ++i) {
                    SceneObject* r = roots[i];
                    bool same = instance ? r->prefab == o.cls && (o.name.empty() || r->name == o.name)
                                         : r->prefab.empty() && r->name == name;
                    if (!same) continue;
                    matched_.push_back({r, &o});
                    next = i + 1;
                    break;
                }
            }
        }
    }

    void CheckBounds() {
        float w = static_cast<float>(map_.width), h = static_cast<float>(map_.height);
        if (map_.infinite) return;  // an infinite map has no edge to leave
        for (const auto& layer : map_.layers)
            for (const auto& o : layer.objects) {
                // Touching an edge is allowed: on a map 100 wide, bounds starting at x 100 pass
                // and bounds starting at 100.5 are a fault.
                const Bounds& b = o.worldBounds;
                // Wholly outside: a kill zone may hang below the bottom edge.
                if (b.max.x < 0 || b.max.y < 0 || b.min.x > w || b.min.y > h)
                    Fault(Label(o), "position",
                          "lies outside the map (" + Number(b.min.x) + ", " + Number(b.min.y) + ") to (" +
                              Number(b.max.x) + ", " + Number(b.max.y) + "), the map being 0..." + Number(w) +
                              " x 0..." + Number(h));
            }
    }

    // Places the waypoints in a path of its own, leaving the mover untouched. A failed placing
    // reports the path's own error; otherwise fewer than two points is the fault, blamed on "path"
    // when the mover follows another object and on "localWaypoints" when it carries its own.
    template <class Mover>
    void CheckMover(const Mover& m, const SceneObject& obj, const TiledObject& src) {
        WaypointPath path;
        std::string error;
        const SceneObject* along = m.path.Get();
        if (!path.Place(m.localWaypoints, obj.transform.Position(), along, &error)) {
            Fault(Label(src), "path", error);
        } else if (path.globalWaypoints.size() < 2) {
            Fault(Label(src), along ? "path" : "localWaypoints",
                  std::to_string(path.globalWaypoints.size()) + " waypoint" +
                      (path.globalWaypoints.size() == 1 ? "" : "s") + ": a path needs two or more to move along");
        }
    }
    // Movers may sit on child objects, yet their faults carry the label of the placed map object.
    void CheckWaypoints(const SceneObject& root, const TiledObject& src) {
        std::vector<PlatformController*> platforms;
        root.GetAllInChildren<PlatformController>(platforms, true);
        for (auto* p : platforms) CheckMover(*p, p->Owner(), src);
        std::vector<SimplePathedMoving*> movers;
        root.GetAllInChildren<SimplePathedMoving>(movers, true);
        for (auto* m : movers) CheckMover(*m, m->Owner(), src);
    }

    const TiledMap& map_;
    World& world_;
    std::vector<std::string>& faults_;
    // Root objects with the map objects they came from, in map order; neither side is owned.
    std::vector<std::pair<SceneObject*, const TiledObject*>> matched_;
};

}  // namespace

std::vector<std::string> MapChecker::Check(const AppOptions& options) {
    std::vector<std::string> faults;
    AppOptions o;
    o.headless = true;
    o.prefs = ":memory:";
    o.dataDir = options.dataDir;
    o.map = options.checkMap;
    // The log is read back after the boot, so older lines must go first or they would count as
    // faults of this map.
    Log::Clear();
    Game game;
    // A failed boot leaves no world to examine, so its message is the whole result.
    if (std::string err = game.Boot(o); !err.empty()) {
        faults.push_back(err);
        return faults;
    }
    for (const LogLine& l : Log::Lines())
        if (l.level == LogLevel::Error) faults.push_back(l.text);
    TiledMap map;
    try {
        // A relative path is resolved against the current folder and its "." and ".." parts are
        // folded away.
        map = TiledMap::Load(std::filesystem::absolute(o.map).lexically_normal().string());
    } catch (const DataError& e) {
        faults.push_back(e.what());
        return faults;
    }
    Checker(map, game.GetWorld(), faults).Run();
    return faults;
}

int MapChecker::Run(const AppOptions& options) {
    // Has to come before Check, which boots the game and so writes to the log.
    Log::SetEcho(false);
    std::vector<std::string> faults = Check(options);
    for (const auto& f : faults) std::printf("%s\n", f.c_str());
    return faults.empty() ? 0 : 2;
}

}  // namespace ch
