#pragma once
// A scripted input for headless runs, one event a line:
//   FRAME down KEY | FRAME up KEY | FRAME click OBJECT-PATH      # comments and blank lines allowed
//   FRAME press OBJECT-PATH | FRAME release OBJECT-PATH
// Frames count from 0; KEY is a key name (A D S Left Right Up Space F X Escape ...). click clicks
// a button; a control that is held (the on-screen controls) it touches for one frame instead.
// press puts a finger of the script's own on the middle of a button until its release.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace ch {

class World;

class InputScript final {
public:
    struct Event {
        long long frame;
        enum Kind { Down, Up, Click, Press, Release } kind;
        std::string arg;
        int line;
    };
    // Error text naming the file and line, or empty.
    std::string Load(const std::string& path);
    std::string Parse(const std::string& text, const std::string& name);
    // Applies the events of this frame (before the frame's step).
    void Apply(World& world, long long frame);
    const std::vector<Event>& Events() const { return events_; }

private:
    struct Finger {
        int64_t id;
        Vec2 at;
    };
    bool Press(World& world, const Event& e);
    void Release(const Event& e);

    std::vector<Event> events_;
    size_t next_ = 0;
    std::map<std::string, Finger> held_;  // the script's fingers, by the path they pressed
    int64_t lastFinger_ = 0;
};

}  // namespace ch
