/*
 * Writes input to a text file by hooking into the key input and the UI. Open writes two comment
 * lines with the replay command and the starting preferences, then installs the hooks; from there
 * each event passes through Line, stamped with the frame last given to BeginStep.
 */
#include "app/InputRecorder.hpp"

#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UiSystem.hpp"

namespace ch {
namespace {
// The window's own keys (full screen, screenshots, debug lines) are not part of the game.
bool WindowKey(Key k) { return k == Key::F3 || k == Key::F11 || k == Key::F12; }
}  // namespace

InputRecorder::~InputRecorder() {
    // Without an open file no hooks were installed, so there are none to clear. Otherwise they
    // must go, as they hold a pointer to this object.
    if (!out_.is_open()) return;
    Input::SetKeyRecorder({});
    UiSystem::SetRecorder({});
}

std::string InputRecorder::Open(const std::string& path, const AppOptions& o) {
    out_.open(path, std::ios::trunc);
    if (!out_) return path + ": cannot write the recording";
    std::string start = o.map.empty() ? (o.scene.empty() ? "" : " --scene " + o.scene) : " --map " + o.map;
    out_ << "# Cinderhop input recording. Replay: cinderhop --headless" << start << " --seed " << o.seed
         << (o.touch ? " --touch" : "") << " --prefs FRESH.db --input " << path << '\n';
    out_ << "# progress at the start:";
    for (auto& [key, value] : Prefs::All()) out_ << ' ' << key << '=' << value;
    out_ << '\n';
    out_.flush();
    // Installed after the header is written, so that no event can land above it.
    Input::SetKeyRecorder([this](Key k, bool down) {
        if (!WindowKey(k)) Line(down ? "down" : "up", Input::KeyName(k));
    });
    UiSystem::SetRecorder([this](const char* verb, const UIButton& b) { Line(verb, b.Owner().Path()); });
    Log::Info("Recording the input to {}", path);
    return {};
}

void InputRecorder::Line(const std::string& verb, const std::string& arg) {
    out_ << frame_ << ' ' << verb << ' ' << arg << '\n';
    out_.flush();
}

}  // namespace ch
