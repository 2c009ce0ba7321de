/*
 * Replays a text script of key and button actions, each tied to a frame number. Load reads the
 * file and Parse turns it into events sorted by frame; after that Apply, called once before each
 * world step, moves a cursor through them and never goes back. Clicks that need a held button, and
 * the press and release actions, go through Press and Release, which share a table of simulated
 * fingers keyed by object path. Mistakes in the text stop the loading with an error, while an
 * object that is not there during play only logs a warning.
 */
#include "app/InputScript.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/core/JsonFile.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UICanvas.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UiSystem.hpp"

namespace ch {
namespace {
// 16 shifted left by 20 is 16777216 bytes, the largest script that is read.
constexpr size_t kMaxScriptBytes = size_t(16) << 20;
}  // namespace

std::string InputScript::Load(const std::string& path) {
    std::string error;
    std::string text = ReadFileText(path, error, kMaxScriptBytes);
    if (!error.empty()) return Excerpt(path, 512) + ": cannot open the input script: " + error;
    return Parse(text, path);
}

// Starts from an empty list and a cursor at 0. On an error the events read so far stay in the
// list, so a failed parse should not be applied.
std::string InputScript::Parse(const std::string& input, const std::string& name) {
    events_.clear();
    next_ = 0;
    std::string_view text = input;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark some editors write
    // For " a b " the first and last other characters are at 1 and 3, which gives the three
    // characters "a b". Text with nothing but blanks returns early, before its positions are used.
    auto trim = [](std::string_view v) {
        size_t a = v.find_first_not_of(" \t"), b = v.find_last_not_of(" \t");
        return a == std::string_view::npos ? std::string_view() : v.substr(a, b - a + 1);
    };
    // The next word of rest, which loses it.
    auto word = [&](std::string_view& rest) {
        // From "12 click Menu/Play" this returns "12" and leaves " click Menu/Play"; a last word
        // leaves nothing.
        rest = trim(rest);
        size_t end = rest.find_first_of(" \t");
        std::string_view w = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        return w;
    };
    auto quoted = [](std::string_view v) { return "'" + Excerpt(v, 40) + "'"; };
    int number = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a newline empties the text, which ends the loop.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Counted before anything is skipped, so blank and comment lines are included and messages
        // give the line an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // Windows line ends
        // A # cuts the line wherever it stands, so an object path containing one cannot be written
        // in a script.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::string_view rest = line;
        std::string_view frameText = word(rest);
        if (frameText.empty()) continue;
        std::string where = Excerpt(name, 512) + ":" + std::to_string(number) + ": ";
        long long frame = -1;
        auto r = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
        // The whole word must be a number from 0 up: "12a" is refused for its tail, "-3" for its
        // sign, and a number too large for long long by the error code.
        if (r.ec != std::errc() || r.ptr != frameText.data() + frameText.size() || frame < 0)
            return where + "expected a frame number, got " + quoted(frameText);
        std::string_view verb = word(rest);
        if (verb.empty()) return where + "expected down, up, click, press or release after the frame number";
        Event e{frame, Event::Down, {}, number};
        if (verb == "down")
            e.kind = Event::Down;
        else if (verb == "up")
            e.kind = Event::Up;
        else if (verb == "click")
            e.kind = Event::Click;
        else if (verb == "press")
            e.kind = Event::Press;
        else if (verb == "release")
            e.kind = Event::Release;
        else
            return where + "unknown action " + quoted(verb) + " (expected down, up, click, press or release)";
        // The rest of the line: object paths and key names ("Left Shift") may hold spaces.
        std::string_view arg = trim(rest);
        // Key names can be checked now, so a misspelt one stops the start. Object paths can only
        // be looked up in the running world, so here they just must not be empty.
        if (e.kind == Event::Click || e.kind == Event::Press || e.kind == Event::Release) {
            if (arg.empty()) return where + std::string(verb) + " needs an object path";
        } else {
            if (arg.empty()) return where + std::string(verb) + " needs a key name";
            if (Input::KeyFromName(arg) == Key::Unknown) return where + "unknown key " + quoted(arg);
        }
        // Copied into a string of its own, because the view points into the input text and the
        // event outlives it.
        e.arg = std::string(arg);
        events_.push_back(e);
    }
    // Lines may come in any frame order. The stable sort keeps the file's order within a frame, so
    // a key's "down" written before its "up" at frame 5 still comes first.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return {};
}

void InputScript::Apply(World& world, long long frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        // An event whose frame has already passed is dropped, not run late: with events at 3 and 5
        // and a first call for frame 5, only the second one acts.
        if (e.frame < frame) continue;
        switch (e.kind) {
            case Event::Down:
                Input::SetKey(Input::KeyFromName(e.arg), true);
                break;
            case Event::Up:
                Input::SetKey(Input::KeyFromName(e.arg), false);
                break;
            case Event::Click: {
                // May be null. An object without an active button is sent a "Click" message
                // instead, and the warning comes only if that is not taken either.
                SceneObject* o = world.FindObject(e.arg);
                if (UIButton* b = o ? o->Get<UIButton>() : nullptr; b && b->Holds()) {
                    // Down now, up on the next step: the input takes one change a step.
                    if (Press(world, e)) Release(e);
                    break;
                }
                // Clicked where a pointer's click lands: in the step, after this step's input.
                if (UIButton* b = o ? o->Get<UIButton>() : nullptr; b && b->IsActiveAndEnabled())
                    UiSystem::ClickInStep(world, *b);
                else if (!o || !o->SendMessage("Click"))
                    Log::Warning("Input script line {}: no active button '{}' to click", e.line, e.arg);
                break;
            }
            case Event::Press:
                Press(world, e);
                break;
            case Event::Release:
                Release(e);
                break;
        }
    }
}

// Allows one finger for each object path and returns whether a new one was put down. A refused
// press leaves held_ and the input unchanged.
bool InputScript::Press(World& world, const Event& e) {
    if (held_.contains(e.arg)) {
        Log::Warning("Input script line {}: '{}' is pressed already", e.line, e.arg);
        return false;
    }
    SceneObject* o = world.FindObject(e.arg);
    if (!o || !o->Get<UIButton>()) {
        Log::Warning("Input script line {}: no active button '{}' to press", e.line, e.arg);
        return false;
    }
    // Where a finger would touch it: what lies over it there takes the press, as on a screen.
    Finger f{--lastFinger_, PlaceUi(*o).rect.Center() * UICanvas::Scale()};
    // The finger is kept with its id and its point, so the release can go to the same pointer at
    // the same place even if the object has moved since.
    held_[e.arg] = f;
    Input::SetScriptPointer(f.id, true, f.at);
    return true;
}

// Works from the stored finger and does not look the object up, so a press can still be ended
// after its object is gone.
void InputScript::Release(const Event& e) {
    auto it = held_.find(e.arg);
    if (it == held_.end()) {
        Log::Warning("Input script line {}: '{}' is not pressed", e.line, e.arg);
        return;
    }
    Input::SetScriptPointer(it->second.id, false, it->second.at);
    // Erased last, since the call above still reads the id and point from this entry. The path can
    // then be pressed again, with a new id.
    held_.erase(it);
}

}  // namespace ch
