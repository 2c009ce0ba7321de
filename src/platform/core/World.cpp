/*
 * Runs a game world: it owns the scene objects, calls the hooks of their behaviours in creation
 * order, and drives routines, timed calls and destruction from Step. A behaviour comes in through
 * Register and Awaken, is put in the update lists by Relist, starts in DrainStarts and leaves
 * through RemoveDestroyed. Destroy only sets flags and fills queues, and RemoveDestroyed does the
 * removal at set points of the frame. Creation numbers drawn from nextOrder_ keep the lists
 * sorted, which the binary searches in EraseInOrder and RunList rely on. Worlds are linked through
 * previous_, so that ending the current one makes an earlier one current again.
 */
#include "platform/core/World.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace ch {
namespace {
World* gCurrent = nullptr;
// Slack for due times, so that rounding does not cost a frame: with the clock at 0.5, a call due
// at 0.5000004 runs and one due at 0.50001 waits.
constexpr double kTimeEps = 1e-6;
// The update passes fetch the behaviour this many entries ahead: the list is walked in order, the
// behaviours lie wherever they were allocated.
constexpr std::ptrdiff_t kAhead = 8;

// The two overloads let EraseInOrder work on lists of plain pointers and of owning ones alike.
template <class T>
auto* PtrOf(T* p) {
    return p;
}
template <class T>
auto* PtrOf(const std::unique_ptr<T>& p) {
    return p.get();
}

// Takes `gone` out of a list kept in creation order (by order_): each is found by a binary search
// and only the list's tail moves, so a removal does not visit every object of the level. The same
// moves as std::erase_if would make, in the same order.
template <class T, class G, class Order>
void EraseInOrder(std::vector<T>& list, const std::vector<G*>& gone, Order order) {
    // Positions to drop. From a b c d e with d and b gone it becomes 1, 3; then c moves to 1, e to
    // 2, and the tail from 3 on is erased.
    std::vector<size_t> at;
    for (G* g : gone) {
        auto it = std::lower_bound(list.begin(), list.end(), order(g),
                                   [&](const T& x, uint64_t o) { return order(PtrOf(x)) < o; });
        // The search gives only the place where g would be, so an entry not in this list is
        // skipped here and callers may pass more than the list holds.
        if (it != list.end() && PtrOf(*it) == g) at.push_back(static_cast<size_t>(it - list.begin()));
    }
    if (at.empty()) return;
    std::sort(at.begin(), at.end());
    // A position listed twice would hold j back in the loop below, and the later removals would be
    // kept.
    at.erase(std::unique(at.begin(), at.end()), at.end());
    size_t w = at[0];
    for (size_t r = at[0], j = 0; r < list.size(); ++r) {
        if (j < at.size() && at[j] == r) {
            ++j;
            continue;
        }
        list[w++] = std::move(list[r]);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(w), list.end());
}
}  // namespace

size_t World::NextModuleSlot() {
    // Numbers are shared by all Worlds, so one World's moduleSlots_ can have gaps, which Module()
    // fills with null.
    static size_t next = 0;
    return next++;
}

void World::SetCurrent(World* w) {
    // The current World and the clock that Time reads change together; with no World, Time has no
    // clock.
    gCurrent = w;
    Time::clock_ = w ? &w->clock_ : nullptr;
}

namespace {
// Every World alive, so one destroyed out of order is never left as another's previous.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> live;
    return live;
}
}  // namespace

World::World() : previous_(gCurrent) {
    LiveWorlds().push_back(this);
    SetCurrent(this);
}

World::~World() {
    // Objects go first, while the modules still live, because RemoveDestroyed tells each module of
    // every behaviour removed. Objects kept across loads are included.
    for (auto& o : owned_)
        if (!o->destroyed_) MarkDestroyed(*o);
    RemoveDestroyed();
    for (auto& t : routines_)
        if (t.h) Routine::DestroyChain(t.h);
    routines_.clear();
    moduleOrder_.clear();
    while (!modules_.empty()) modules_.pop_back();  // the later may use the earlier
    // Cleared after the modules are gone, so that a module's destructor can still find an earlier
    // one by its slot.
    moduleSlots_.clear();
    auto& live = LiveWorlds();
    live.erase(std::find(live.begin(), live.end(), this));
    // With A, B and C made in turn, ending B first makes A the previous of C, so that ending C
    // does not make a dead World current.
    for (World* w : live)
        if (w->previous_ == this) w->previous_ = previous_;
    if (gCurrent == this) SetCurrent(previous_);
}

World& World::Current() {
    if (!gCurrent) {
        std::fprintf(stderr, "no World is current\n");
        std::abort();
    }
    return *gCurrent;
}
bool World::HasCurrent() { return gCurrent != nullptr; }
void World::MakeCurrent() { SetCurrent(this); }

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    owned_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    // The reference stays good as owned_ grows: only the owning pointers move, not the objects.
    SceneObject& o = *owned_.back();
    objects_.push_back(&o);
    // Objects and behaviours draw from one rising counter, so appending keeps every list sorted by
    // order_.
    o.order_ = ++nextOrder_;
    o.instanceId_ = NextInstanceId();
    if (parent) o.SetParent(parent, false);
    return o;
}

void World::Register(Behaviour& b) {
    b.order_ = ++nextOrder_;
    behaviours_.push_back(&b);
    if (!typeLists_.empty()) {
        // The first behaviour of a class is tested against each type list and the answer is kept
        // for the class. b must be fully constructed by now, since typeid and the tests read its
        // dynamic type.
        auto [it, made] = listsOfType_.try_emplace(&typeid(b));
        if (made)
            for (auto& [type, t] : typeLists_)
                if (t.is(&b)) it->second.push_back(&t);
        for (TypeList* t : it->second) t->list.push_back(&b);
    }
    b.lateOrder_ = b.LateUpdateOrder();
    if (b.lateOrder_ != LateOrder::Move && (b.hooks_ & Behaviour::kHookLateUpdate)) lateGroups_ = true;
    // During a build the behaviour waits in awakeQueue_ for the outermost EndBuild.
    if (building_ > 0)
        awakeQueue_.push_back(&b);
    else
        Awaken(b);
}

void World::RunList::Insert(Behaviour* b) {
    auto it = std::lower_bound(list.begin(), list.end(), b->order_,
                               [](const Behaviour* x, uint64_t o) { return x->order_ < o; });
    auto i = it - list.begin();
    list.insert(it, b);
    // Keeps a running pass on its place. With at 2 and end 5, an insert at 1 gives at 3 and end 6,
    // the same behaviour still running; an insert at 4 moves only end, so the new entry is reached
    // in this pass. One at end itself counts too, so a behaviour resumed at the tail gets its
    // turn.
    if (walking && i <= end) {
        ++end;
        if (i <= at) ++at;  // the pass goes on after the behaviour running now
    }
}

void World::RunList::Remove(Behaviour* b) {
    auto it = std::lower_bound(list.begin(), list.end(), b->order_,
                               [](const Behaviour* x, uint64_t o) { return x->order_ < o; });
    if (it == list.end() || *it != b) return;
    auto i = it - list.begin();
    list.erase(it);
    // If the running entry itself goes, at steps back by one so that the loop's increment lands on
    // the entry that took its place. With at 2, removing 2 gives 1, then 2 again.
    if (walking) {
        if (i < end) --end;
        if (i <= at) --at;
    }
}

void World::Relist(Behaviour& b) {
    bool live = b.on_ && !b.finalized_;
    // Suspension concerns OnUpdate alone: a suspended behaviour keeps its place in the late list.
    // One resumed before the prune in Step is still listed, so it is not inserted twice.
    bool update = live && (b.hooks_ & Behaviour::kHookUpdate) && !b.suspended_;
    if (update && !b.listed_) {
        updaters_.Insert(&b);
        b.listed_ = true;
    } else if (!update && b.listed_ && !b.suspended_) {  // a suspended one leaves after the frame
        updaters_.Remove(&b);
        b.listed_ = false;
    }
    bool late = live && (b.hooks_ & Behaviour::kHookLateUpdate);
    if (late != b.lateListed_) {
        if (late)
            lateUpdaters_.Insert(&b);
        else
            lateUpdaters_.Remove(&b);
        b.lateListed_ = late;
    }
}

void World::Awaken(Behaviour& b) {
    if (b.created_ || b.destroyed_ || !b.owner_->ActiveInHierarchy()) return;
    // Set before the hook, so that an activation change inside OnCreate cannot create the
    // behaviour a second time.
    b.created_ = true;
    b.OnCreate();
    // OnCreate may have destroyed or disabled the behaviour, deactivated its object, or already
    // led to its being switched on, so everything is checked again.
    if (b.destroyed_ || !b.enabled_ || !b.owner_->ActiveInHierarchy() || b.on_) return;
    b.on_ = true;
    Relist(b);
    b.OnEnable();
    // Switching off and on before the first start must not queue it twice. If OnEnable switched it
    // off, DrainStarts passes it over.
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue_.push_back(&b);
    }
}

void World::EndBuild() {
    if (building_ == 0 || --building_ > 0) return;
    // The queue is moved out because OnCreate may open a build of its own and add to awakeQueue_.
    // The count is already 0, so behaviours added outside such a build awaken at once.
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    for (auto* b : queue) Awaken(*b);
}

void World::NotifyActivation(SceneObject& obj, bool nowActive) {
    // A copy, since the hooks below may add behaviours to the object. Only obj's own behaviours
    // are handled here, not those of its children.
    std::vector<Behaviour*> list;
    for (auto& b : obj.behaviours_) list.push_back(b.get());
    for (auto* b : list) {
        if (b->destroyed_) continue;
        if (nowActive) {
            if (!b->created_) {
                if (building_ == 0) Awaken(*b);
                continue;
            }
            // The object is asked again for each behaviour, because the hook of an earlier one may
            // have deactivated it.
            if (b->enabled_ && !b->on_ && obj.ActiveInHierarchy()) {
                b->on_ = true;
                Relist(*b);
                b->OnEnable();
                if (!b->started_ && !b->startQueued_) {
                    b->startQueued_ = true;
                    startQueue_.push_back(b);
                }
            }
        } else if (b->on_) {
            b->on_ = false;
            Relist(*b);
            b->OnDisable();
            StopRoutines(*b);
        } else {
            // A disabled behaviour can still have routines, since StartRoutine asks only that its
            // object is active; they end with the object's activation.
            StopRoutines(*b);
        }
    }
}

void World::DrainStarts() {
    // OnStart may create behaviours that need a start of their own; the loop goes on until these
    // have started too.
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto* b : queue) {
            // Cleared even when the start is passed over, so that a behaviour that is off now can
            // be queued again when it is enabled.
            b->startQueued_ = false;
            if (b->destroyed_ || b->started_ || !b->created_ || !b->on_) continue;
            b->started_ = true;
            b->OnStart();
        }
    }
}

void World::RunLateUpdates(LateOrder order) {
    RunList& r = lateUpdaters_;
    r.walking = true;
    // The position and end live in the RunList, not in locals, so that Insert and Remove can
    // correct them when a hook changes the list.
    for (r.at = 0, r.end = static_cast<std::ptrdiff_t>(r.list.size()); r.at < r.end; ++r.at) {
        Behaviour* b = r.list[static_cast<size_t>(r.at)];
        if (r.at + kAhead < r.end) __builtin_prefetch(r.list[static_cast<size_t>(r.at + kAhead)]);
        if (b->lateOrder_ == order && b->on_ && b->started_ && !b->destroyed_) b->OnLateUpdate();
    }
    r.walking = false;
}

void World::Step() {
    Time::BeginFrame(clock_);
    // Walked by index because a hook may make a module through Module(), which grows moduleOrder_;
    // the new module is then reached in the same loop.
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->BeginFrame();
    // What waits for its start (a scene just loaded) starts before physics can tell it of a touch.
    DrainStarts();
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->InputStep();
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->PhysicsStep();

    if (clock_.deltaTime != lastStep_) {
        lastStep_ = clock_.deltaTime;
        // A copy, because a behaviour told of the new step may resume and so leave suspended_
        // during the walk.
        auto sleepers = suspended_;
        for (auto* b : sleepers)
            if (b->suspended_ && !b->destroyed_) b->OnTimeStepChange();
    }

    // Catches what input, physics and the step change have created or enabled, so that it is
    // started before its first OnUpdate.
    DrainStarts();
    pass_ = Pass::Update;
    RunList& r = updaters_;
    r.walking = true;
    for (r.at = 0, r.end = static_cast<std::ptrdiff_t>(r.list.size()); r.at < r.end; ++r.at) {
        Behaviour* b = r.list[static_cast<size_t>(r.at)];
        if (r.at + kAhead < r.end) __builtin_prefetch(r.list[static_cast<size_t>(r.at + kAhead)]);
        // UpdateTurnAhead compares against this to tell who is still to come.
        updateOrder_ = b->order_;
        if (b->on_ && b->started_ && !b->destroyed_ && !b->suspended_) b->OnUpdate();
    }
    r.walking = false;
    pass_ = Pass::After;
    RunScheduler();

    RunLateUpdates(LateOrder::Move);
    if (lateGroups_) {
        RunLateUpdates(LateOrder::Camera);
        RunLateUpdates(LateOrder::AfterCamera);
    }
    // Done after the walks, so that at and end need no correction. Clearing listed_ lets Resume
    // insert the behaviour again; one resumed earlier in the frame just stays.
    if (pruneUpdaters_) {
        pruneUpdaters_ = false;
        std::erase_if(updaters_.list, [](Behaviour* b) {
            if (b->suspended_) b->listed_ = false;
            return b->suspended_;
        });
    }
    if (gizmos_) {
        drawingGizmos_ = true;
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (b->on_ && b->started_ && !b->destroyed_) b->OnDrawGizmos();
        }
        drawingGizmos_ = false;
    }
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->AfterLateUpdate();

    RemoveDestroyed();
    // A function run here may queue another, which still runs in this frame, and what each batch
    // destroys is removed before the next batch.
    while (!endOfFrame_.empty()) {
        auto fns = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& fn : fns) fn();
        RemoveDestroyed();
    }
    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->EndFrame();
    Time::EndFrame(clock_);
    pass_ = Pass::Before;
}

void World::Suspend(Behaviour& b) {
    if (b.suspended_ || !(b.hooks_ & Behaviour::kHookUpdate) || b.finalized_) return;
    // The entry stays in updaters_ for now and the flag alone makes the pass skip it, so a
    // behaviour can suspend itself from its own OnUpdate.
    b.suspended_ = true;
    suspended_.push_back(&b);
    pruneUpdaters_ = true;  // taken out of the list after this frame's passes
}

bool World::UpdateTurnAhead(const Behaviour& b) const {
    // Before the pass every turn is ahead, after it none is. During it, with order 40 running, 55
    // is still to come, while 12 and 40 itself have had their turn.
    if (pass_ != Pass::Update) return pass_ == Pass::Before;
    return b.order_ > updateOrder_;
}

bool World::Resume(Behaviour& b) {
    // The result tells the caller whether the behaviour's place in this frame's update is still
    // ahead or it has to wait for the next frame.
    bool ahead = UpdateTurnAhead(b);
    if (!b.suspended_) return ahead;
    b.suspended_ = false;
    std::erase(suspended_, &b);
    Relist(b);
    return ahead;
}

int World::StartRoutine(Behaviour& owner, Routine routine) {
    if (routine.Done()) return 0;
    if (owner.destroyed_ || !owner.owner_->ActiveInHierarchy()) {
        Log::Warning("A routine of '{}' was not started: its object is inactive", owner.owner_->name);
        return 0;
    }
    // From here on the handle belongs to this World: it is either destroyed or stored in
    // routines_. The result 0 means that nothing is left to stop, as real ids begin at 1.
    Routine::Handle h = routine.Release();
    if (Routine::Begin(h)) {
        Routine::DestroyChain(h);
        return 0;
    }
    int id = ++nextRoutineId_;
    routines_.push_back({owner.GetHandle(), h, id});
    return id;
}

void World::StopRoutine(Behaviour& owner, int id) {
    // Only the owner is blanked. The routine may be stopping itself, and a coroutine must not be
    // destroyed while it runs, so RunScheduler or RemoveDestroyed frees it later.
    for (auto& t : routines_)
        if (t.id == id && t.owner == owner.GetHandle()) t.owner = {};
}

void World::StopRoutines(Behaviour& owner) {
    Handle h = owner.GetHandle();
    for (auto& t : routines_)
        if (t.owner == h) t.owner = {};
}

void World::ScheduleCall(Behaviour& owner, std::string_view op, float delay, float interval) {
    // A negative delay counts as none. The name is copied because the view may not outlive the
    // wait.
    calls_.push_back({owner.GetHandle(), std::string(op), clock_.time + std::max(0.f, delay), interval});
}

void World::CancelCalls(Behaviour& owner, std::string_view op) {
    Handle h = owner.GetHandle();
    // Marked, not erased, since an operation run by RunScheduler may cancel calls while it walks
    // calls_.
    for (auto& c : calls_)
        if (c.owner == h && (op.empty() || c.op == op)) c.cancelled = true;
}

bool World::IsCallPending(const Behaviour& owner, std::string_view op) const {
    Handle h = owner.GetHandle();
    for (auto& c : calls_)
        if (!c.cancelled && c.owner == h && (op.empty() || c.op == op)) return true;
    return false;
}

void World::RunScheduler() {
    // Routines started during this pass ran their first part already; they wait for the next frame.
    for (size_t i = 0, n = routines_.size(); i < n; ++i) {
        Task& t = routines_[i];
        if (!t.h) continue;
        auto* owner = static_cast<Behaviour*>(Object::Resolve(t.owner));
        // An inactive object ends its routines for good; they do not resume when it is activated
        // again.
        if (!owner || owner->destroyed_ || !owner->owner_->ActiveInHierarchy()) {
            t.owner = {};
            continue;
        }
        Routine::Handle h = t.h;
        bool done = Routine::Poll(h);
        // routines_ may have grown (reallocated) while the routine ran.
        if (done) routines_[i].owner = {};
    }
    for (auto& t : routines_)
        if (t.h && t.owner.slot == 0) {
            Routine::DestroyChain(t.h);
            t.h = {};
        }
    std::erase_if(routines_, [](const Task& t) { return !t.h; });

    for (size_t i = 0, n = calls_.size(); i < n; ++i) {
        if (calls_[i].cancelled || clock_.time + kTimeEps < calls_[i].due) continue;
        // Owner and name are copied out, because the operation may schedule calls and so
        // reallocate calls_.
        Handle ownerHandle = calls_[i].owner;
        std::string op = calls_[i].op;
        // The next time counts from the old due time, not from the clock, so lateness does not add
        // up: due 1.0 every 0.5 gives 1.5 even when run at 1.01. An interval of 0 is raised to one
        // fixed step. A single call is marked as done before it runs, so it may schedule itself
        // again.
        if (calls_[i].interval >= 0)
            calls_[i].due += std::max(calls_[i].interval, Time::kFixedStep);
        else
            calls_[i].cancelled = true;
        auto* owner = static_cast<Behaviour*>(Object::Resolve(ownerHandle));
        // Unlike routines, calls also run while the owner's object is inactive.
        if (!owner || owner->destroyed_) continue;
        if (!owner->Call(op)) Log::Warning("'{}' has no operation '{}' to call", owner->owner_->name, op);
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });

    for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
        if (clock_.time + kTimeEps < delayedDestroys_[i].due) continue;
        // An object that went earlier no longer resolves, and its entry is simply dropped.
        if (auto* o = static_cast<SceneObject*>(Object::Resolve(delayedDestroys_[i].target))) MarkDestroyed(*o);
        delayedDestroys_[i].target = {};
    }
    std::erase_if(delayedDestroys_, [](const Timed& t) { return t.target.slot == 0; });
}

void World::Destroy(SceneObject& obj, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({obj.GetHandle(), clock_.time + delay});
        return;
    }
    MarkDestroyed(obj);
}

void World::Destroy(Behaviour& b) {
    if (b.destroyed_) return;
    // The flag keeps it out of finds and passes from now on; OnDisable and OnDestroy follow in
    // RemoveDestroyed.
    b.destroyed_ = true;
    behaviourDestroyQueue_.push_back(&b);
}

void World::DestroyImmediate(SceneObject& obj) {
    MarkDestroyed(obj);
    // Everything else already waiting in the destroy queues is removed now as well.
    RemoveDestroyed();
}

void World::MarkDestroyed(SceneObject& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    for (auto& b : obj.behaviours_) b->destroyed_ = true;
    destroyQueue_.push_back(&obj);
    // Children follow their parent into the queue, so a parent's behaviours are handled before
    // theirs unless a child was destroyed earlier.
    for (auto* c : obj.children_) MarkDestroyed(*c);
}

void World::RemoveDestroyed() {
    // Hooks run below may destroy more, which lands in the emptied queues and is taken in another
    // round.
    while (!destroyQueue_.empty() || !behaviourDestroyQueue_.empty()) {
        auto objs = std::move(destroyQueue_);
        auto behs = std::move(behaviourDestroyQueue_);
        destroyQueue_.clear();
        behaviourDestroyQueue_.clear();
        for (auto* o : objs)
            for (auto& b : o->behaviours_) behs.push_back(b.get());
        // Every OnDisable of the batch comes before the first OnDestroy. A behaviour destroyed by
        // itself and again with its object is in behs twice; on_ and finalized_ make each hook run
        // once.
        for (auto* b : behs) {
            if (b->finalized_) continue;
            if (b->on_) {
                b->on_ = false;  // out of the update lists below, all at once
                b->OnDisable();
            }
        }
        std::vector<Behaviour*> gone;
        auto byOrder = [](const Behaviour* b) { return b->order_; };
        for (auto* b : behs) {
            if (b->finalized_) continue;
            b->finalized_ = true;
            gone.push_back(b);
            // One that never had its OnCreate gets no OnDestroy either.
            if (b->created_) b->OnDestroy();
            StopRoutines(*b);
            CancelCalls(*b, {});
            for (auto* m : moduleOrder_) m->BehaviourRemoved(*b);
        }
        EraseInOrder(behaviours_, gone, byOrder);
        if (!typeLists_.empty()) {
            // Grouped by list, so that each is compacted once. For a class with no cached answer
            // all lists are tried, and EraseInOrder skips those that do not hold it.
            std::unordered_map<TypeList*, std::vector<Behaviour*>> from;
            for (auto* b : gone) {
                auto it = listsOfType_.find(&typeid(*b));
                if (it != listsOfType_.end())
                    for (TypeList* t : it->second) from[t].push_back(b);
                else
                    for (auto& [type, t] : typeLists_) from[&t].push_back(b);
            }
            for (auto& [t, bs] : from) EraseInOrder(t->list, bs, byOrder);
        }
        for (RunList* r : {&updaters_, &lateUpdaters_}) {
            if (r->walking)  // removed in the middle of a pass (DestroyImmediate): keep its place
                for (auto* g : gone) r->Remove(g);
            else
                EraseInOrder(r->list, gone, byOrder);
        }
        for (auto* b : gone) b->listed_ = b->lateListed_ = false;
        if (!suspended_.empty()) std::erase_if(suspended_, [](Behaviour* b) { return b->finalized_; });
        std::erase_if(startQueue_, [](Behaviour* b) { return b->finalized_; });
        std::erase_if(awakeQueue_, [](Behaviour* b) { return b->finalized_; });
        // The lists above had to let go first: the steps from here on free the behaviours and
        // objects they pointed to.
        for (auto* o : objs) o->finalized_ = true;
        // Lone behaviours removed from live objects.
        for (auto* b : behs)
            if (!b->owner_->destroyed_) std::erase_if(b->owner_->behaviours_, [b](auto& p) { return p.get() == b; });
        for (auto* o : objs)
            if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
        auto objOrder = [](const SceneObject* o) { return o->order_; };
        EraseInOrder(objects_, objs, objOrder);
        // Comes last because it frees the objects, and the search in objects_ still reads their
        // order_.
        EraseInOrder(owned_, objs, objOrder);
    }
    // Finished routines of removed owners.
    for (auto& t : routines_)
        if (t.h && !Object::Resolve(t.owner)) {
            Routine::DestroyChain(t.h);
            t.h = {};
        }
    std::erase_if(routines_, [](const Task& t) { return !t.h; });
}

void World::ClearScene() {
    // Only the flag of a root counts: a child marked to be kept goes if its root is not.
    for (auto* o : objects_)
        if (!o->parent_ && !o->keepAcrossLoads_) MarkDestroyed(*o);
    RemoveDestroyed();
    delayedDestroys_.clear();
}

SceneObject* World::FindObject(std::string_view nameOrPath) const {
    bool path = nameOrPath.find('/') != std::string_view::npos;
    SceneObject* trailing = nullptr;
    for (auto* o : objects_) {
        if (o->destroyed_ || !o->ActiveInHierarchy()) continue;
        if (!path) {
            if (o->name == nameOrPath) return o;
            continue;
        }
        // A full match wins over an ending found earlier. An ending must begin at a part:
        // "Controls/Jump" fits "Rig/Controls/Jump", where the character before it is '/', but not
        // "MyControls/Jump", where it is 'y'.
        std::string full = o->Path();
        if (full == nameOrPath) return o;
        // The path's last parts, from a '/' on: the same object wherever its tree hangs.
        if (!trailing && full.size() > nameOrPath.size() && full.ends_with(nameOrPath) &&
            full[full.size() - nameOrPath.size() - 1] == '/')
            trailing = o;
    }
    return trailing;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (auto* o : objects_)
        if (!o->destroyed_ && o->ActiveInHierarchy() && o->tag == tag) return o;
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto* o : objects_)
        if (!o->destroyed_ && o->ActiveInHierarchy() && o->tag == tag) out.push_back(o);
    return out;
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    // Inactive roots are included, unlike in the finds above.
    for (auto* o : objects_)
        if (!o->parent_ && !o->destroyed_) out.push_back(o);
    return out;
}

}  // namespace ch
