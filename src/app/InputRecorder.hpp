#pragma once
// Writes what the player does in a window as an input script (see InputScript): keys that went
// down or up and buttons clicked, pressed or released, each with the step it happened in, so that
// `--headless --input FILE` with the same start replays the run. Lines are flushed as they come,
// so a run that ends badly keeps its recording.
#include <cstdint>
#include <fstream>
#include <string>

#include "app/AppOptions.hpp"

namespace ch {

class InputRecorder final {
public:
    ~InputRecorder();
    // Error text, or empty once the file is open and the hooks are in place.
    std::string Open(const std::string& path, const AppOptions& options);
    // The step about to run: what happens in it is written with this frame number.
    void BeginStep(int64_t frame) { frame_ = frame; }

private:
    void Line(const std::string& verb, const std::string& arg);

    std::ofstream out_;
    int64_t frame_ = 0;
};

}  // namespace ch
