/*
 * Reads the arguments from left to right into an AppOptions, then refuses combinations that make
 * no sense together. The first problem found is returned as text and ends the parsing, so the
 * options may be partly filled by then and should not be used. The combinations are checked after
 * the loop, which makes the order of options on the command line irrelevant to them.
 */
#include "app/AppOptions.hpp"

#include <charconv>

namespace ch {
namespace {
// Accepts the text only if all of it is a number: "12x" stops at the x and fails, as do an empty
// text, a leading space or plus sign, and a value too large for long long.
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// An option given twice keeps its last value, since each one simply overwrites the field.
std::string ParseOptions(const std::vector<std::string>& args, AppOptions& o) {
    // Kept local because a window is already the default; the flag matters only to the conflict
    // checks below.
    bool windowed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // again as an option. It is taken whatever it looks like: "--scene --mute" asks for a
        // scene named "--mute".
        auto value = [&](std::string& out) -> std::string {
            if (i + 1 >= args.size()) return "option " + a + " needs a value";
            out = args[++i];
            if (out.empty()) return "option " + a + " needs a value, got an empty one";
            return {};
        };
        std::string err;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--windowed")
            windowed = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--mute")
            o.mute = true;
        else if (a == "--objects")
            o.objects = true;
        else if (a == "--touch")
            o.touch = true;
        else if (a == "--watch")
            o.watch = true;
        else if (a == "--check-map")
            err = value(o.checkMap);
        else if (a == "--scene")
            err = value(o.scene);
        else if (a == "--map")
            err = value(o.map);
        else if (a == "--prefs")
            err = value(o.prefs);
        else if (a == "--services")
            err = value(o.services);
        else if (a == "--input")
            err = value(o.input);
        else if (a == "--state-out")
            err = value(o.stateOut);
        else if (a == "--trace")
            err = value(o.trace);
        else if (a == "--screenshot")
            err = value(o.screenshot);
        else if (a == "--data")
            err = value(o.dataDir);
        else if (a == "--record")
            err = value(o.record);
        else if (a == "--frames" || a == "--seed") {
            std::string v;
            err = value(v);
            long long n = 0;
            // ParseInt runs only if a value was there, so the message about a missing value is not
            // replaced by this one. "-5" parses and is then refused by the sign test.
            if (err.empty() && (!ParseInt(v, n) || n < 0))
                err = "option " + a + " needs a whole number >= 0, got '" + v + "'";
            if (err.empty()) {
                // The frame count is capped before it is narrowed to int: 3000000000 becomes
                // 1000000000, which fits, where a plain cast would not keep the value.
                if (a == "--frames")
                    o.frames = static_cast<int>(std::min<long long>(n, 1'000'000'000));
                else
                    o.seed = static_cast<uint64_t>(n);
            }
        } else if (a == "--help" || a == "-h") {
            // Returns at once, so arguments after --help are not looked at, while a mistake before
            // it has already been reported.
            return "help";
        } else {
            err = "unknown option '" + a + "'";
        }
        if (!err.empty()) return err;
    }
    // Comes before the other checks, so --check-map with both --scene and --map gets this message
    // and not the one about those two.
    if (!o.checkMap.empty()) {
        if (o.headless || windowed || !o.scene.empty() || !o.map.empty() || !o.input.empty() || !o.record.empty() ||
            o.watch || !o.trace.empty() || !o.stateOut.empty() || !o.screenshot.empty())
            return "--check-map checks a map without playing it: it goes with --data only";
    }
    if (!o.scene.empty() && !o.map.empty()) return "--scene and --map cannot be given together";
    if (windowed && o.fullscreen) return "--windowed and --fullscreen cannot be given together";
    if (o.headless && (windowed || o.fullscreen)) return "--headless has no window";
    if (o.headless && !o.record.empty())
        return "--record records a run in a window (a headless run replays one with --input)";
    if (o.headless && o.watch) return "--watch reloads the map in a window (press F5 there to reload by hand)";
    // --state-out and --seed are left out of this test because they work in a window too.
    if (!o.headless && (!o.input.empty() || !o.trace.empty() || !o.screenshot.empty() || o.objects))
        return "--input, --trace, --screenshot and --objects go with --headless";
    return {};
}

}  // namespace ch
