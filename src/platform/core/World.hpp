#pragma once
// The running game: every scene object, the frame loop and the scheduler of routines and delayed
// calls, with the state of a run: its clock (Time), its random generator (Random) and the
// modules' state. One World is current at a time (tests make their own); platform modules
// (physics, audio, drawing, input, scenes, assets) hang per-world state on it through Module<T>().
//
// A frame (Step) runs, in this order:
//   1. modules' BeginFrame (the frame's input is read)
//   2. modules' InputStep: the interface takes pointer and touch input (buttons pressed, clicked)
//   3. modules' PhysicsStep (bodies, triggers)
//   4. OnStart of new behaviours, OnUpdate of all, then due routines, delayed calls and destroys
//   5. OnLateUpdate of all (by LateOrder: what moves, the camera, what follows the camera),
//      OnDrawGizmos while the debug view is on, modules' AfterLateUpdate
//   6. removal of destroyed objects, a pending scene change, modules' EndFrame
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Time.hpp"

namespace ch {

class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual void BeginFrame() {}
    virtual void InputStep() {}
    virtual void PhysicsStep() {}
    virtual void AfterLateUpdate() {}
    virtual void EndFrame() {}
    // Called when a behaviour is removed, so modules can drop what they keep for it.
    virtual void BehaviourRemoved(Behaviour& /*b*/) {}
};

class World final {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();
    void MakeCurrent();

    // Objects. New objects are active roots at the origin.
    SceneObject& CreateObject(std::string name = {}, SceneObject* parent = nullptr);
    // Destroy at the end of this frame (or after a delay of scaled time); children go too.
    void Destroy(SceneObject& obj, float delay = 0);
    void Destroy(Behaviour& b);
    void DestroyImmediate(SceneObject& obj);

    // Behaviours added while building (loading data) wait for EndBuild before OnCreate, so that
    // their fields are set first. Builds nest.
    void BeginBuild() { ++building_; }
    void EndBuild();
    bool Building() const { return building_ > 0; }

    // Finds over active objects (or all, when asked), in creation order.
    // They walk a list kept per type asked for, so a find costs what it finds, not the whole level.
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (auto* b : OfType<T>())
            if (!b->destroyed_ && (includeInactive || b->owner_->ActiveInHierarchy())) return dynamic_cast<T*>(b);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* b : OfType<T>())
            if (!b->destroyed_ && (includeInactive || b->owner_->ActiveInHierarchy()))
                out.push_back(dynamic_cast<T*>(b));
        return out;
    }
    // An active object by name, or by "A/B" path: the whole path from a root, else (the first in
    // creation order) an object whose path ends in it ("Controls/Jump" finds "Rig/Controls/Jump").
    SceneObject* FindObject(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    const std::vector<SceneObject*>& Objects() const { return objects_; }  // creation order
    std::vector<SceneObject*> Roots() const;

    // One fixed step of the whole game.
    void Step();

    // Removes every object not kept across loads (OnDisable/OnDestroy are called).
    void ClearScene();
    // Runs fn at the end of the current frame (after removals), e.g. a scene change.
    void AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

    // Per-world state of a platform module, created on first use; found by a slot per module
    // type, so a module's hot paths (physics queries) cost no lookup.
    template <class M>
    M& Module() {
        const size_t slot = ModuleSlot<M>();
        if (slot < moduleSlots_.size() && moduleSlots_[slot]) return static_cast<M&>(*moduleSlots_[slot]);
        auto m = std::make_unique<M>(*this);
        M& ref = *m;
        if (slot >= moduleSlots_.size()) moduleSlots_.resize(slot + 1, nullptr);
        moduleSlots_[slot] = &ref;
        modules_.push_back(std::move(m));
        moduleOrder_.push_back(&ref);
        return ref;
    }

    // The module if this World has made it, else null (never creates one).
    template <class M>
    M* FindModule() {
        const size_t slot = ModuleSlot<M>();
        return slot < moduleSlots_.size() ? static_cast<M*>(moduleSlots_[slot]) : nullptr;
    }

    // This run's random generator (Random draws from the current World's) and the seed the run
    // was started with, from which every scene load seeds the generator.
    RandomGenerator& Rng() { return rng_; }
    void SetRunSeed(uint64_t seed) {
        runSeed_ = seed;
        rng_.Seed(seed);
    }
    uint64_t RunSeed() const { return runSeed_; }
    const Clock& GetClock() const { return clock_; }

    // Scheduler; used through Behaviour.
    int StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(Behaviour& owner, int id);
    void StopRoutines(Behaviour& owner);
    void ScheduleCall(Behaviour& owner, std::string_view op, float delay, float interval);
    void CancelCalls(Behaviour& owner, std::string_view op);  // empty op: all of them
    bool IsCallPending(const Behaviour& owner, std::string_view op) const;
    size_t RoutineCount() const { return routines_.size(); }

    // While on, every running behaviour's OnDrawGizmos is called each frame (the debug view).
    void ShowGizmos(bool on) { gizmos_ = on; }
    bool DrawingGizmos() const { return drawingGizmos_; }  // inside that pass

    // Whether b's turn in the current frame's update pass is still to come.
    bool UpdateTurnAhead(const Behaviour& b) const;
    // How many behaviours the frame's update and late-update passes walk.
    size_t UpdateListSize() const { return updaters_.list.size(); }
    size_t LateUpdateListSize() const { return lateUpdaters_.list.size(); }

    int NextInstanceId() { return --nextInstanceId_; }

    // Objects moved since their SceneObject::WatchNextMove (handles: they may be gone since), in
    // the order they moved; the module that watches takes them out.
    std::vector<Handle>& WatchedMoves() { return watchedMoves_; }

private:
    friend class SceneObject;
    friend class Behaviour;
    // Module types are numbered once per process (code, not run state): the same in every World.
    static size_t NextModuleSlot();
    template <class M>
    static size_t ModuleSlot() {
        static const size_t slot = NextModuleSlot();
        return slot;
    }
    static void SetCurrent(World* w);

    struct Task {
        Handle owner;
        Routine::Handle h;
        int id;
    };
    struct Call {
        Handle owner;
        std::string op;
        double due;
        float interval;  // < 0: once
        bool cancelled = false;
    };
    struct Timed {
        Handle target;
        double due;
    };

    // Behaviours that are a T, in creation order; made on the first find for T, then kept up to
    // date as behaviours come and go.
    struct TypeList {
        bool (*is)(const Behaviour*) = nullptr;
        std::vector<Behaviour*> list;
    };
    template <class T>
    const std::vector<Behaviour*>& OfType() const {
        auto [it, made] = typeLists_.try_emplace(std::type_index(typeid(T)));
        if (made) {
            listsOfType_.clear();
            it->second.is = [](const Behaviour* b) { return dynamic_cast<const T*>(b) != nullptr; };
            for (auto* b : behaviours_)
                if (!b->finalized_ && it->second.is(b)) it->second.list.push_back(b);
        }
        return it->second.list;
    }

    void Register(Behaviour& b);
    // Puts b in the update lists it belongs in now, or takes it out, after on_ or suspended_ changed.
    void Relist(Behaviour& b);
    void Suspend(Behaviour& b);
    bool Resume(Behaviour& b);
    void Awaken(Behaviour& b);
    void NotifyActivation(SceneObject& obj, bool nowActive);
    void DrainStarts();
    void RunLateUpdates(LateOrder order);
    void RunScheduler();
    void RemoveDestroyed();
    void MarkDestroyed(SceneObject& obj);

    std::vector<std::unique_ptr<SceneObject>> owned_;  // every object, creation order
    std::vector<SceneObject*> objects_;                // the same, as plain pointers
    std::vector<Behaviour*> behaviours_;
    mutable std::unordered_map<std::type_index, TypeList> typeLists_;
    // The lists a behaviour of each class goes in, worked out for the first one of the class.
    mutable std::unordered_map<const std::type_info*, std::vector<TypeList*>> listsOfType_;
    // Behaviours that run a per-frame hook, in creation order, while a pass walks it: at is the
    // entry running now, end the first one the pass does not reach (made during the pass).
    struct RunList {
        std::vector<Behaviour*> list;
        std::ptrdiff_t at = 0, end = 0;
        bool walking = false;
        void Insert(Behaviour* b);
        void Remove(Behaviour* b);
    };
    RunList updaters_;      // active and enabled, with an OnUpdate, not suspended
    RunList lateUpdaters_;  // active and enabled, with an OnLateUpdate
    bool pruneUpdaters_ = false;
    std::vector<Behaviour*> suspended_;  // out of updaters_ until they resume
    enum class Pass : unsigned char { Before, Update, After };
    Pass pass_ = Pass::Before;  // where the current frame stands in its update pass
    uint64_t updateOrder_ = 0;  // creation order of the behaviour whose OnUpdate runs now
    float lastStep_ = -1;       // the time step of the last frame
    uint64_t nextOrder_ = 0;
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> awakeQueue_;  // created while building
    std::vector<Task> routines_;
    std::vector<Call> calls_;
    std::vector<Timed> delayedDestroys_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Behaviour*> behaviourDestroyQueue_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<std::unique_ptr<WorldModule>> modules_;  // creation order
    std::vector<WorldModule*> moduleSlots_;              // by ModuleSlot
    std::vector<WorldModule*> moduleOrder_;
    Clock clock_;
    RandomGenerator rng_;
    uint64_t runSeed_ = 1;
    std::vector<Handle> watchedMoves_;
    World* previous_ = nullptr;
    int building_ = 0;
    int nextRoutineId_ = 0;
    int nextInstanceId_ = 0;
    bool dirty_ = false;  // something was destroyed: compact the lists
    bool gizmos_ = false;
    bool drawingGizmos_ = false;
    bool lateGroups_ = false;  // some behaviour runs its late update after the Move group
};

}  // namespace ch
