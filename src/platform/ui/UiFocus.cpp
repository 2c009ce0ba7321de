/*
 * Keeps the keyboard focus and mouse hover of a world's buttons and draws the frame around the
 * focused one. Step compares the focusable buttons with those of the last change, works out which
 * are reachable if they differ or a navigation key went down, settles the focus, and only then
 * updates the hover and acts on the key. What must last between steps is kept as handles or Refs;
 * the raw pointers in reachable_ are followed only in a step that has just rebuilt them.
 */
#include "platform/ui/UiFocus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Painter.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UICanvas.hpp"
#include "platform/ui/UIGraphic.hpp"
#include "platform/ui/UIImage.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UiSystem.hpp"

namespace ch {
namespace {

// The frame around the focused button: reference units, outside the button's rectangle.
constexpr float kFrameWidth = 4;
constexpr float kFrameGap = 3;
const Color kFrameColor{1.f, 0.93f, 0.45f, 1.f};
const Color kFrameShadow{0.1f, 0.06f, 0.12f, 0.85f};

// Same result as UIRect::ScreenRect, but works for an object that has no UIRect.
Bounds ScreenRect(const SceneObject& o) {
    UiPlacement pl = PlaceUi(o);
    float s = UICanvas::Scale();
    return {pl.rect.min * s, pl.rect.max * s};
}

Vec2 Centre(const UIButton& b) { return ScreenRect(b.Owner()).Center(); }

class FocusModule final : public WorldModule {
public:
    explicit FocusModule(World& world) : world_(world) {}

    UIButton* Focused() const { return focused_.Get(); }

    // Null clears the focus; a refused button leaves it where it was.
    bool Focus(UIButton* b) {
        if (b && !b->Focusable()) return false;
        SetFocus(b);
        return true;
    }

    void Step() {
        std::vector<UIButton*> shown;
        for (UIButton* b : world_.FindAll<UIButton>())
            if (b->Focusable()) shown.push_back(b);
        const bool changed = !Same(shown);
        const bool asked = NavigationAsked();
        // Which of them a press can reach only matters when something changed or a key asks.
        if (changed || asked) Reachable(shown);
        if (changed) {
            std::vector<UIButton*> appeared;
            // Compared with what was reachable at the last change, not with what was shown. When a
            // popup closes, the buttons it covered therefore count as appeared, and the first of
            // them takes the focus.
            for (UIButton* b : reachable_)
                if (std::find(last_.begin(), last_.end(), b->GetHandle()) == last_.end()) appeared.push_back(b);
            last_.clear();
            for (UIButton* b : reachable_) last_.push_back(b->GetHandle());
            shown_.clear();
            for (UIButton* b : shown) shown_.push_back(b->GetHandle());
            // Newly appeared buttons win even if the focused one is still reachable; otherwise the
            // focus moves only when its button is no longer in the list.
            if (!appeared.empty())
                SetFocus(appeared.front());
            else if (!Contains(reachable_, focused_.Get()))
                SetFocus(reachable_.empty() ? nullptr : reachable_.front());
        } else if (asked && !Contains(reachable_, focused_.Get())) {
            SetFocus(nullptr);  // something now covers it (the loading overlay)
        }
        // In a step without a rebuild this reads only whether the older list is empty, never its
        // pointers.
        Input::SetMenuControls(!reachable_.empty());
        Hover();
        // Last, so that Return pressed in the step a popup appears clicks the popup's first button
        // and not the one focused before.
        if (asked) Navigate();
    }

    void DrawAfter(Painter& p, const UIGraphic& g, const Bounds& r) {
        UIButton* b = focused_.Get();
        // The button may have stopped being focusable since Step. The frame follows a graphic on
        // the button's own object, not one on a child.
        if (!b || &g.Owner() != &b->Owner() || !b->Focusable()) return;
        const float s = UICanvas::Scale();
        const float w = kFrameWidth * s, gap = kFrameGap * s;
        Bounds outer{r.min - Vec2{gap + w, gap + w}, r.max + Vec2{gap + w, gap + w}};
        // The shadow goes first and reaches one unit further on both sides. At scale 1 the
        // coloured frame covers 3 to 7 pixels outside the button and the shadow 2 to 8.
        Frame(p, {outer.min - Vec2{s, s}, outer.max + Vec2{s, s}}, w + 2 * s, kFrameShadow);
        Frame(p, outer, w, kFrameColor);
    }

private:
    static bool Contains(const std::vector<UIButton*>& v, const UIButton* b) {
        return b && std::find(v.begin(), v.end(), b) != v.end();
    }

    // Compares position by position, so the same buttons in another order count as a change.
    bool Same(const std::vector<UIButton*>& shown) const {
        if (shown.size() != shown_.size()) return false;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->GetHandle() != shown_[i]) return false;
        return true;
    }

    // Must list every key Navigate handles: Step calls Navigate only when this is true.
    static bool NavigationAsked() {
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab, Key::Return, Key::Space})
            if (Input::GetKeyDown(k)) return true;
        return false;
    }

    // The shown buttons drawn above the last full-screen graphic that takes presses (a popup's
    // shade, the loading overlay), in drawing order.
    void Reachable(const std::vector<UIButton*>& shown) {
        reachable_.clear();
        if (shown.empty()) return;
        const std::vector<UIGraphic*> order = UiSystem::DrawOrder(world_);
        const float sw = static_cast<float>(UICanvas::CanvasRect().max.x) * UICanvas::Scale();
        const float sh = UICanvas::kReferenceHeight * UICanvas::Scale();
        // Stays 0 when nothing covers the screen, which lets every drawn button through.
        size_t floor = 0;
        std::unordered_map<const UIButton*, size_t> drawnAt;
        for (size_t i = 0; i < order.size(); ++i) {
            const UIGraphic* g = order[i];
            if (g->raycastTarget) {
                Bounds r = ScreenRect(g->Owner());
                // Half a pixel of slack absorbs rounding. Later covers overwrite earlier ones, so
                // the topmost decides.
                if (r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= sw - 0.5f && r.max.y >= sh - 0.5f) floor = i;
            }
            // Credits the graphic to the nearest button on or above its object. A button without
            // any drawn graphic never gets an entry and so cannot be reached.
            for (const SceneObject* o = &g->Owner(); o; o = o->Parent())
                if (auto* b = o->Get<UIButton>()) {
                    // Keeps the first index, so a button ranks by the lowest of its graphics and
                    // not by a label drawn later.
                    drawnAt.try_emplace(b, i);
                    break;
                }
        }
        std::vector<std::pair<size_t, UIButton*>> ranked;
        for (UIButton* b : shown) {
            auto it = drawnAt.find(b);
            // With a panel button drawn at 0, a full-screen shade at 1 and a popup button at 2,
            // floor is 1 and only the popup button stays. An index equal to floor passes, so a
            // button that itself fills the screen is kept.
            if (it != drawnAt.end() && it->second >= floor) ranked.emplace_back(it->second, b);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [i, b] : ranked) reachable_.push_back(b);
    }

    void SetFocus(UIButton* b) {
        if (UIButton* old = focused_.Get(); old && old != b) old->SetHighlighted(false);
        focused_ = b;
        // Done even when b already had the focus, because disabling a button clears its highlight.
        if (b) b->SetHighlighted(true);
    }

    void Hover() {
        UIButton* over = nullptr;
        // If pointer 0 is not in the list, over stays null and the old button loses its hover.
        for (const Pointer& p : Input::Pointers())
            if (p.id == 0) over = UiSystem::ButtonAt(world_, p.position);
        if (over == hovered_.Get()) return;
        if (UIButton* old = hovered_.Get()) old->SetHovered(false);
        hovered_ = over;
        if (over) over->SetHovered(true);
    }

    void Navigate() {
        UIButton* f = focused_.Get();
        if (reachable_.empty()) return;
        // Comes before the missing-focus case below, so with nothing focused these keys neither
        // click nor pick a button.
        if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space)) {
            if (f) f->Click();
            return;
        }
        // The first arrow or Tab only lands on the first button in drawing order; moving starts
        // with the next press.
        if (!f) {
            SetFocus(reachable_.front());
            return;
        }
        if (Input::GetKeyDown(Key::Tab)) {
            std::vector<UIButton*> reading = reachable_;
            std::stable_sort(reading.begin(), reading.end(), [](UIButton* a, UIButton* b) {
                Vec2 ca = Centre(*a), cb = Centre(*b);
                // Centres at most 8 pixels apart in height count as one row, read left to right; y
                // points up, so the higher row comes first.
                if (std::fabs(ca.y - cb.y) > 8) return ca.y > cb.y;
                return ca.x < cb.x;
            });
            // Always found: Step has already moved or cleared a focus that is not in reachable_.
            auto it = std::find(reading.begin(), reading.end(), f);
            const long n = static_cast<long>(reading.size());
            long i = it - reading.begin();
            bool back = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
            // The remainder of a negative number is negative in C++, hence the added n. Going back
            // from 0 among 3 buttons: -1 % 3 is -1, plus 3 is 2, the last one.
            SetFocus(reading[static_cast<size_t>(((back ? i - 1 : i + 1) % n + n) % n)]);
            return;
        }
        Vec2 dir{0, 0};
        // If several arrows go down in one step, the last test that matches wins; directions are
        // not combined.
        if (Input::GetKeyDown(Key::Up)) dir = {0, 1};
        if (Input::GetKeyDown(Key::Down)) dir = {0, -1};
        if (Input::GetKeyDown(Key::Left)) dir = {-1, 0};
        if (Input::GetKeyDown(Key::Right)) dir = {1, 0};
        if (dir.x == 0 && dir.y == 0) return;
        if (UIButton* next = Nearest(*f, dir)) SetFocus(next);
    }

    // The button the direction leads to: ahead of this one, nearest along the direction, with
    // sideways distance counting double so that a button in line wins over one off to the side.
    UIButton* Nearest(const UIButton& from, Vec2 dir) const {
        const Vec2 c = Centre(from);
        const float s = UICanvas::Scale();
        UIButton* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (UIButton* b : reachable_) {
            if (b == &from) continue;
            Vec2 d = Centre(*b) - c;
            float along = d.x * dir.x + d.y * dir.y;
            // Must lie more than 2 reference units ahead, so that neighbours in a row with
            // slightly uneven centres do not count as above or below.
            if (along <= 2 * s) continue;
            float side = std::fabs(d.x * dir.y - d.y * dir.x);
            // A button 100 ahead in line scores 100 and beats one 60 ahead and 30 to the side,
            // which scores 60 + 2 * 30 = 120. On a tie the one drawn earlier stays.
            float score = along + 2 * side;
            if (score < bestScore) bestScore = score, best = b;
        }
        return best;
    }

    static void Frame(Painter& p, const Bounds& r, float w, Color c) {
        const float x0 = r.min.x, y0 = r.min.y, x1 = r.max.x, y1 = r.max.y;
        p.FillRect(p.ScreenRectToTarget({{x0, y1 - w}, {x1, y1}}), c);
        p.FillRect(p.ScreenRectToTarget({{x0, y0}, {x1, y0 + w}}), c);
        // The side bars stop short of the top and bottom ones; overlapping corners would show
        // darker, as the shadow is translucent.
        p.FillRect(p.ScreenRectToTarget({{x0, y0 + w}, {x0 + w, y1 - w}}), c);
        p.FillRect(p.ScreenRectToTarget({{x1 - w, y0 + w}, {x1, y1 - w}}), c);
    }

    World& world_;
    Ref<UIButton> focused_;
    Ref<UIButton> hovered_;
    std::vector<UIButton*> reachable_;  // worked out again in every step that reads it
    std::vector<Handle> last_;          // reachable at the last change
    // Kept apart from last_, since covered buttons are in this list but not in that one.
    std::vector<Handle> shown_;         // focusable at the last change
};

}  // namespace

// A world that has no focus module yet simply has no focus.
UIButton* UiFocus::Focused(World& world) {
    auto* m = world.FindModule<FocusModule>();
    return m ? m->Focused() : nullptr;
}

bool UiFocus::Focus(World& world, UIButton* button) { return world.Module<FocusModule>().Focus(button); }

void UiFocus::Step(World& world) { world.Module<FocusModule>().Step(); }

void UiFocus::DrawAfter(World& world, Painter& painter, const UIGraphic& graphic, const Bounds& screenRect) {
    if (auto* m = world.FindModule<FocusModule>()) m->DrawAfter(painter, graphic, screenRect);
}

}  // namespace ch
