/*
 * Replays keyboard and pointer input from a text script. Load reads the file and Parse turns it
 * into events_, sorted by frame; Apply then walks that list with the cursor next_ and passes the
 * events that are due to Input or to the scene. Press and Release share held_, which maps an
 * object path to the finger resting on it. Parse rewinds the cursor and Apply only moves it
 * forward, so frames have to be passed in rising order.
 */
#include "app/InputScript.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UICanvas.hpp"
#include "platform/ui/UIRect.hpp"

namespace ch {

std::string InputScript::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return path + ": cannot open the input script";
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

// Stops at the first bad line and returns its error. The events read before that line stay in
// events_, not yet sorted, so a caller has to see an empty result before it uses Apply.
std::string InputScript::Parse(const std::string& text, const std::string& name) {
    events_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText, verb, arg, extra;
        if (!(words >> frameText)) continue;
        std::string where = name + ":" + std::to_string(number) + ": ";
        long long frame = -1;
        auto r = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
        // The whole word must be the number: "12x" parses as 12 but stops before the x, an
        // overflowing value sets ec, and "-5" parses well and falls to the sign test.
        if (r.ec != std::errc() || r.ptr != frameText.data() + frameText.size() || frame < 0)
            return where + "expected a frame number, got '" + frameText + "'";
        if (!(words >> verb)) return where + "expected down, up, click, press or release after the frame number";
        Event e{frame, Event::Down, {}, number};
        if (verb == "down") e.kind = Event::Down;
        else if (verb == "up") e.kind = Event::Up;
        else if (verb == "click") e.kind = Event::Click;
        else if (verb == "press") e.kind = Event::Press;
        else if (verb == "release") e.kind = Event::Release;
        else return where + "unknown action '" + verb + "' (expected down, up, click, press or release)";
        // An object path may contain spaces, so the rest of the line is taken and trimmed at both
        // ends; a key name is one word, and anything after it is an error.
        if (e.kind == Event::Click || e.kind == Event::Press || e.kind == Event::Release) {
            std::getline(words, arg);
            auto a = arg.find_first_not_of(" \t"), b = arg.find_last_not_of(" \t\r");
            arg = a == std::string::npos ? "" : arg.substr(a, b - a + 1);
            if (arg.empty()) return where + verb + " needs an object path";
        } else {
            if (!(words >> arg)) return where + verb + " needs a key name";
            if (words >> extra) return where + "unexpected '" + extra + "' after the key name";
            if (Input::KeyFromName(arg) == Key::Unknown) return where + "unknown key '" + arg + "'";
        }
        e.arg = arg;
        events_.push_back(e);
    }
    // Stable, so events of one frame keep their order in the script: a press and a release of the
    // same path, both at frame 10, must not swap.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return {};
}

void InputScript::Apply(World& world, long long frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        // An event whose frame has gone by is dropped, not applied late: if the first call is for
        // frame 5, an event of frame 3 is passed over.
        if (e.frame < frame) continue;
        switch (e.kind) {
            case Event::Down: Input::SetKey(Input::KeyFromName(e.arg), true); break;
            case Event::Up: Input::SetKey(Input::KeyFromName(e.arg), false); break;
            case Event::Click: {
                SceneObject* o = world.FindObject(e.arg);
                if (UIButton* b = o ? o->Get<UIButton>() : nullptr; b && b->Holds()) {
                    // Down now, up on the next step: the input takes one change a step.
                    if (Press(world, e)) Release(e);
                    break;
                }
                if (!o || !o->SendMessage("Click"))
                    Log::Warning("Input script line {}: no active button '{}' to click", e.line, e.arg);
                break;
            }
            case Event::Press: Press(world, e); break;
            case Event::Release: Release(e); break;
        }
    }
}

// True only when a new finger went down, so that a click does not release a finger it did not
// place. A path holds one finger at a time.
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
    // The id and the point are kept because the release must name the same finger. Ids count down
    // from -1 and are not used twice by one script.
    held_[e.arg] = f;
    Input::SetScriptPointer(f.id, true, f.at);
    return true;
}

void InputScript::Release(const Event& e) {
    auto it = held_.find(e.arg);
    if (it == held_.end()) {
        Log::Warning("Input script line {}: '{}' is not pressed", e.line, e.arg);
        return;
    }
    // Lifts the finger where it went down, without looking the object up again, so a button that
    // has moved or gone since can still be released.
    Input::SetScriptPointer(it->second.id, false, it->second.at);
    held_.erase(it);
}

}  // namespace ch
