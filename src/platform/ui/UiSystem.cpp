/*
 * Draws the world's interface graphics in a screen pass and turns each frame's pointers into
 * button presses, releases and clicks. Drawing and hit testing share one order: the pass walks
 * DrawOrder forwards, ButtonAt walks it backwards, so the graphic painted last is the first to be
 * hit. UiPointers keeps, per world, the button each pointer went down on, so the release reaches
 * that button wherever the pointer ends up. Clicks queued by ClickInStep run at the start of the
 * next input step, before the pointers. The recorder is shared by all worlds.
 */
#include "platform/ui/UiSystem.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Painter.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UICanvas.hpp"
#include "platform/ui/UIGraphic.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UIText.hpp"
#include "platform/ui/UiFocus.hpp"

namespace ch {
namespace {
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The rectangle is scaled from canvas units to screen units: with a canvas scale of 2, a corner at
// (10, 20) lands at (20, 40). The scale handed out is the placement's own, without that factor.
Bounds ScreenRectOf(const SceneObject& o, Vec2* scale = nullptr) {
    UiPlacement pl = PlaceUi(o);
    if (scale) *scale = pl.scale;
    float s = UICanvas::Scale();
    return {pl.rect.min * s, pl.rect.max * s};
}

UiSystem::Recorder& TheRecorder() {
    static UiSystem::Recorder r;
    return r;
}

// Pointers with a negative id go unrecorded. The recorder is tested first because calling an empty
// std::function throws.
void Record(int64_t pointer, const char* verb, const UIButton& b) {
    if (pointer >= 0 && TheRecorder()) TheRecorder()(verb, b);
}

// Pressed buttons by pointer, handed the frame's pointers in its input step (after every module's
// BeginFrame read the input, before physics and the behaviours' updates).
class UiPointers final : public WorldModule {
public:
    explicit UiPointers(World& world) : world_(world) {}

    void Queue(UIButton& b) { clicks_.emplace_back(&b); }

    void InputStep() override {
        // Only the current world reacts to input; in another world, queued clicks stay queued.
        if (!World::HasCurrent() || &World::Current() != &world_) return;
        // Goes by index and reads the size anew each time, because a click may queue another one
        // and make the vector reallocate. Such a click still runs in this pass. A button destroyed
        // since it was queued is skipped.
        for (size_t k = 0; k < clicks_.size(); ++k)
            if (UIButton* b = clicks_[k].Get()) b->Click();
        clicks_.clear();
        for (const Pointer& p : Input::Pointers()) {
            // Down is handled before up, so a tap that starts and ends within one frame still
            // gives a full press and release.
            if (p.down) {
                if (UIButton* b = UiSystem::ButtonAt(world_, p.position); b && b->interactable) {
                    pressed_[p.id] = b;
                    if (b->Holds()) Record(p.id, "press", *b);
                    b->PointerDown();
                }
            }
            if (p.up) {
                auto it = pressed_.find(p.id);
                if (it == pressed_.end()) continue;
                Ref<UIButton> ref = it->second;
                // The entry is dropped before the button is told, and even if the button is gone,
                // so the id is free for its next press.
                pressed_.erase(it);
                if (UIButton* b = ref.Get()) {
                    // A release counts as over the button only if a new press at that point would
                    // reach the same button; something now covering it makes this false.
                    bool over = UiSystem::ButtonAt(world_, p.position) == b;
                    if (b->Holds())
                        Record(p.id, "release", *b);
                    else if (over && b->IsActiveAndEnabled() && b->interactable)
                        Record(p.id, "click", *b);
                    b->PointerUp(over);
                }
            }
        }
        // Pointers that vanished (focus lost, input reset) let go without a click.
        for (auto it = pressed_.begin(); it != pressed_.end();) {
            bool live = false;
            // A pointer that is still listed but no longer held counts as vanished too.
            for (const Pointer& p : Input::Pointers()) live |= p.id == it->first && p.held;
            if (live) {
                ++it;
                continue;
            }
            if (UIButton* b = it->second.Get()) {
                if (b->Holds()) Record(it->first, "release", *b);
                b->PointerUp(false);
            }
            it = pressed_.erase(it);
        }
        UiFocus::Step(world_);
    }

private:
    World& world_;
    std::map<int64_t, Ref<UIButton>> pressed_;
    std::vector<Ref<UIButton>> clicks_;
};

// The initializer runs during static initialization and adds the pass once for the program; the
// pass is given the world to draw on each call.
[[maybe_unused]] const bool registered = [] {
    AddScreenPass(0, [](World& world, Painter& p) {
        for (UIGraphic* g : UiSystem::DrawOrder(world)) {
            Vec2 scale;
            Bounds r = ScreenRectOf(g->Owner(), &scale);
            Color tint = g->color;
            tint.a *= g->GetAlpha();
            if (auto* b = g->Get<UIButton>(); b && b->Enabled()) tint = Mul(tint, b->Tint());
            // A fully transparent graphic is not drawn, but it stays in DrawOrder and can still
            // take a press in ButtonAt.
            if (tint.a <= 0.f) continue;
            g->DrawUi(p, r, scale, tint);
            UiFocus::DrawAfter(world, p, *g, r);
        }
    });
    return true;
}();
}  // namespace

void UiSystem::ClickInStep(World& world, UIButton& button) { world.Module<UiPointers>().Queue(button); }

void UiSystem::SetRecorder(Recorder fn) { TheRecorder() = std::move(fn); }

void UiSystem::Attach(World& world) {
    Input::Pointers();  // the input module first, so its step comes before ours
    world.Module<UiPointers>();
}

std::vector<UIGraphic*> UiSystem::DrawOrder(World& world) {
    std::unordered_map<const SceneObject*, int> rootIndex;
    int i = 0;
    for (auto* r : world.Roots()) rootIndex[r] = i++;
    struct Item {
        int canvasOrder;
        std::vector<int> path;
        UIGraphic* g;
    };
    std::vector<Item> items;
    for (UIGraphic* g : world.FindAll<UIGraphic>()) {
        if (!g->Enabled()) continue;
        Item it{0, {}, g};
        for (const SceneObject* o = &g->Owner(); o; o = o->Parent()) {
            // Overwritten on the way up, so the outermost canvas decides: a canvas of order 5
            // inside one of order 1 sorts as 1.
            if (auto* c = o->Get<UICanvas>()) it.canvasOrder = c->sortOrder;
            const SceneObject* parent = o->Parent();
            if (parent) {
                auto& kids = parent->Children();
                it.path.push_back(static_cast<int>(std::find(kids.begin(), kids.end(), o) - kids.begin()));
            } else {
                it.path.push_back(rootIndex.count(o) ? rootIndex[o] : 0);
            }
        }
        // The path was gathered from the graphic upwards; the comparison needs it from the root
        // down.
        std::reverse(it.path.begin(), it.path.end());
        items.push_back(std::move(it));
    }
    // Paths compare element by element, so a parent [0, 2] is drawn before its child [0, 2, 1],
    // and both before the next sibling [0, 3]. The stable sort keeps graphics with equal keys,
    // such as two on one object, in the order they were found.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.canvasOrder != b.canvasOrder) return a.canvasOrder < b.canvasOrder;
        return a.path < b.path;
    });
    std::vector<UIGraphic*> out;
    out.reserve(items.size());
    for (auto& it : items) out.push_back(it.g);
    return out;
}

UIButton* UiSystem::ButtonAt(World& world, Vec2 screen) {
    auto order = DrawOrder(world);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        UIGraphic* g = *it;
        if (!g->raycastTarget || !ScreenRectOf(g->Owner()).Contains(screen)) continue;
        // The graphic hit is often a button's label or icon, so the search climbs to the nearest
        // active button. One that is not interactable is returned as well: it blocks what lies
        // below, and InputStep ignores the press.
        for (SceneObject* o = &g->Owner(); o; o = o->Parent())
            if (auto* b = o->Get<UIButton>(); b && b->IsActiveAndEnabled()) return b;
        return nullptr;  // the topmost target is no button: it takes the press
    }
    return nullptr;
}

std::vector<UiEntry> ListUi(World& world) {
    std::vector<UiEntry> out;
    for (SceneObject* o : world.Objects()) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        // An object with both a button and a text gives two entries, the button first. A button
        // without a text below it gets an empty label.
        if (auto* b = o->Get<UIButton>(); b && b->Enabled()) {
            auto* label = o->GetInChildren<UIText>();
            out.push_back({o->Path(), "button", label ? label->text : std::string()});
        }
        if (auto* t = o->Get<UIText>(); t && t->Enabled()) out.push_back({o->Path(), "label", t->text});
    }
    return out;
}

}  // namespace ch
