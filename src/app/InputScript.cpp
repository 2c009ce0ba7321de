#include "app/InputScript.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"

namespace ch {

std::string InputScript::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return path + ": cannot open the input script";
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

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
        if (r.ec != std::errc() || r.ptr != frameText.data() + frameText.size() || frame < 0)
            return where + "expected a frame number, got '" + frameText + "'";
        if (!(words >> verb)) return where + "expected down, up or click after the frame number";
        Event e{frame, Event::Down, {}, number};
        if (verb == "down") e.kind = Event::Down;
        else if (verb == "up") e.kind = Event::Up;
        else if (verb == "click") e.kind = Event::Click;
        else return where + "unknown action '" + verb + "' (expected down, up or click)";
        if (e.kind == Event::Click) {
            std::getline(words, arg);
            auto a = arg.find_first_not_of(" \t"), b = arg.find_last_not_of(" \t\r");
            arg = a == std::string::npos ? "" : arg.substr(a, b - a + 1);
            if (arg.empty()) return where + "click needs an object path";
        } else {
            if (!(words >> arg)) return where + verb + " needs a key name";
            if (words >> extra) return where + "unexpected '" + extra + "' after the key name";
            if (Input::KeyFromName(arg) == Key::Unknown) return where + "unknown key '" + arg + "'";
        }
        e.arg = arg;
        events_.push_back(e);
    }
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return {};
}

void InputScript::Apply(World& world, long long frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        if (e.frame < frame) continue;
        switch (e.kind) {
            case Event::Down: Input::SetKey(Input::KeyFromName(e.arg), true); break;
            case Event::Up: Input::SetKey(Input::KeyFromName(e.arg), false); break;
            case Event::Click: {
                SceneObject* o = world.FindObject(e.arg);
                if (!o || !o->SendMessage("Click"))
                    Log::Warning("Input script line {}: no active button '{}' to click", e.line, e.arg);
                break;
            }
        }
    }
}

}  // namespace ch
