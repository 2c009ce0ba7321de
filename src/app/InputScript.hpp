#pragma once
// A scripted input for headless runs, one event a line:
//   FRAME down KEY | FRAME up KEY | FRAME click OBJECT-PATH      # comments and blank lines allowed
// Frames count from 0; KEY is a key name (A D S Left Right Up Space F X Escape, any SDL key name
// such as "Left Shift": the rest of the line).
#include <string>
#include <vector>

namespace ch {

class World;

class InputScript final {
public:
    struct Event {
        long long frame;
        enum Kind { Down, Up, Click } kind;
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
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace ch
