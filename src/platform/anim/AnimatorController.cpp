/*
 * Turns the JSON text of an animation state machine into an AnimatorController, and stops at the
 * first entry that fails a check with a message saying where it is. Load goes through the asset
 * cache, for which Read is installed as the loader; Read fetches the text, calls Parse and turns a
 * DataError into an error string and a null result. Parse fills a fresh controller through
 * ParseInto. The sections are read in a fixed order, because clips are checked against the sheet,
 * and transitions store parameters and states as indices. Those indices are positions in the
 * controller's vectors, so the vectors must keep their order after parsing.
 */
#include "platform/anim/AnimatorController.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AssetCache.hpp"
#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/core/Paths.hpp"

namespace ch {
namespace {
using OJson = nlohmann::ordered_json;

// The argument at is the entry's place in the document, such as "states.run.speed", and serves
// only to start the message.
float Number(const OJson& j, const std::string& at) {
    if (!j.is_number()) throw DataError(at + ": expected a number, got " + j.dump());
    return j.get<float>();
}

Vec2 Vector(const OJson& j, const std::string& at) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw DataError(at + ": expected [x, y], got " + j.dump());
    return {j[0].get<float>(), j[1].get<float>()};
}

std::string Trim(std::string s) {
    // For text of blanks alone both searches give npos, and the result is empty. Otherwise the
    // ends are inclusive: "  a b " gives a = 2 and b = 4, so three characters are kept.
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// "name", "!name", "name > 0.5", "name < 0.5"
AnimCondition ParseCondition(const AnimatorController& c, const std::string& text, const std::string& at) {
    // The operator is looked for first, then a leading '!', and what remains is taken as a bare
    // name. Parameters must already be in the controller, since the name is resolved to an index
    // here.
    AnimCondition cond;
    std::string s = Trim(text), name;
    size_t opAt = s.find_first_of("<>");
    if (opAt != std::string::npos) {
        name = Trim(s.substr(0, opAt));
        cond.op = s[opAt] == '>' ? AnimCondition::Op::Greater : AnimCondition::Op::Less;
        std::string num = Trim(s.substr(opAt + 1));
        std::istringstream in(num);
        // Reaching the end of the text proves that nothing follows the number: "0.5x" stops at the
        // x and is refused. The trimming above matters, since a trailing blank would fail the same
        // test. "speed >= 0.5" is refused too, because the text after '>' starts with '='.
        if (!(in >> cond.value) || !in.eof())
            throw DataError(at + ": '" + text + "': expected a number after " + s[opAt]);
    } else if (!s.empty() && s[0] == '!') {
        name = Trim(s.substr(1));
        cond.op = AnimCondition::Op::False;
    } else {
        name = s;
        cond.op = AnimCondition::Op::True;
    }
    cond.param = c.FindParam(name);
    // An empty text or a lone "!" ends up here as well, as a lookup of the empty name.
    if (cond.param < 0) throw DataError(at + ": '" + text + "': no parameter '" + name + "'");
    AnimParamType type = c.params[cond.param].type;
    // The form must suit the parameter's type: a Float takes only > and <, a Bool takes the plain
    // or negated name, and a Trigger takes the plain name alone.
    bool compare = cond.op == AnimCondition::Op::Greater || cond.op == AnimCondition::Op::Less;
    if (type == AnimParamType::Float && !compare)
        throw DataError(at + ": '" + text + "': '" + name + "' is a number; compare it with > or <");
    if (type != AnimParamType::Float && compare)
        throw DataError(at + ": '" + text + "': only numbers compare with > or <");
    if (type == AnimParamType::Trigger && cond.op == AnimCondition::Op::False)
        throw DataError(at + ": '" + text + "': a trigger cannot be negated");
    return cond;
}

void ParseInto(AnimatorController& c, const OJson& j, const std::string& folder) {
    // When a check throws, the controller is left half filled. Parse holds the only pointer to it,
    // so it is dropped as the exception passes through.
    if (!j.is_object()) throw DataError("expected an object");
    // Unknown keys are errors, so a misspelt section is reported rather than silently ignored.
    for (auto& [key, v] : j.items())
        if (key != "sheet" && key != "parameters" && key != "default" && key != "states" && key != "transitions")
            throw DataError("unknown entry '" + key + "'");
    // The document is const, and operator[] on a const JSON object requires the key to exist, so
    // optional entries are tested with contains first.
    if (j.contains("sheet")) {
        if (!j["sheet"].is_string()) throw DataError("sheet: expected a sprite sheet file name");
        // The sheet's path is the animation file's folder plus the given name: "sprites/" and
        // "hero.json" make "sprites/hero.json". Nothing is inserted between them, so folder has to
        // end in a slash or be empty.
        c.sheetPath = folder + j["sheet"].get<std::string>();
        std::string error;
        c.sheet = SpriteSheet::Load(c.sheetPath, error);
        if (!c.sheet) throw DataError("sheet: " + error);
    }
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) throw DataError("parameters: expected an object of parameters by name");
        // The ordered JSON type keeps the document's order, so a parameter's index is its position
        // in the object.
        for (auto& [name, v] : j["parameters"].items()) {
            AnimParam p;
            p.name = name;
            if (v.is_boolean()) {
                p.type = AnimParamType::Bool;
                // Defaults of all three types share one float, so true is kept as 1 and false as
                // 0.
                p.defaultValue = v.get<bool>() ? 1.f : 0.f;
            } else if (v.is_number()) {
                p.type = AnimParamType::Float;
                p.defaultValue = v.get<float>();
            } else if (v == "trigger") {
                // A trigger has no default in the document; it keeps the initial 0, meaning not
                // set.
                p.type = AnimParamType::Trigger;
            } else {
                throw DataError("parameters." + name + ": expected true/false, a number or \"trigger\", got " +
                                v.dump());
            }
            c.params.push_back(p);
        }
    }
    // At least one state is required, which makes the initial defaultState of 0 a valid index even
    // when no default is given.
    if (!j.contains("states") || !j["states"].is_object() || j["states"].empty())
        throw DataError("states: expected an object of states by name");
    for (auto& [name, v] : j["states"].items()) {
        std::string at = "states." + name;
        if (!v.is_object()) throw DataError(at + ": expected an object");
        AnimState s;
        s.name = name;
        for (auto& [key, f] : v.items()) {
            std::string fat = at + "." + key;
            if (key == "clip") {
                if (!f.is_string()) throw DataError(fat + ": expected a clip name");
                s.clip = f.get<std::string>();
                // Without a sheet the clip name cannot be checked here and is accepted as it
                // stands.
                if (c.sheet && !c.sheet->FindClip(s.clip))
                    throw DataError(fat + ": the sheet has no clip '" + s.clip + "'");
            } else if (key == "speed") {
                s.speed = Number(f, fat);
            } else if (key == "length") {
                s.length = Number(f, fat);
                if (s.length <= 0) throw DataError(fat + ": expected a length above 0");
            } else if (key == "loop") {
                if (!f.is_boolean()) throw DataError(fat + ": expected true or false");
                // Writing 0 or 1 replaces the initial -1, so an explicit false differs from
                // leaving the key out.
                s.loop = f.get<bool>() ? 1 : 0;
            } else if (key == "events") {
                if (!f.is_array()) throw DataError(fat + ": expected a list of {\"frame\", \"call\"}");
                for (size_t i = 0; i < f.size(); ++i) {
                    std::string eat = fat + "[" + std::to_string(i) + "]";
                    const OJson& e = f[i];
                    // The number must be written as an integer: 2 passes, 2.0 does not. The upper
                    // bound is tested after the loop over the keys.
                    if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
                        e["frame"].get<int>() < 0)
                        throw DataError(eat + ".frame: expected a frame number from 0");
                    if (!e.contains("call") || !e["call"].is_string() || e["call"].get<std::string>().empty())
                        throw DataError(eat + ".call: expected an operation name");
                    // Events keep the order of the list; they are not sorted by frame.
                    s.events.push_back({e["frame"].get<int>(), e["call"].get<std::string>()});
                }
            } else if (key == "alpha") {
                if (!f.is_array() || f.size() != 2) throw DataError(fat + ": expected [from, to]");
                // The leading true marks the track as used. The controller's flag is set as soon
                // as one state has such a track, so it speaks for all states together.
                s.alpha = {true, Number(f[0], fat), Number(f[1], fat)};
                c.usesAlpha = true;
            } else if (key == "offset" || key == "scale") {
                if (!f.is_array() || f.size() != 2) throw DataError(fat + ": expected [[x, y], [x, y]]");
                // One track is built for either key, then stored in the matching member along with
                // the matching controller flag.
                AnimTrack<Vec2> t{true, Vector(f[0], fat), Vector(f[1], fat)};
                (key == "offset" ? s.offset : s.scale) = t;
                (key == "offset" ? c.usesOffset : c.usesScale) = true;
            } else {
                throw DataError(fat + ": unknown entry");
            }
        }
        // This waits until all keys are read, because "events" may come before "clip" in the
        // document. FindClip cannot give null here, as the name was checked against the same sheet
        // above. A clip of 4 frames accepts events at 0 to 3.
        if (c.sheet && !s.clip.empty())
            for (auto& e : s.events)
                if (e.frame >= static_cast<int>(c.sheet->FindClip(s.clip)->frames.size()))
                    throw DataError(at + ".events: frame " + std::to_string(e.frame) + " is past the end of clip '" +
                                    s.clip + "'");
        c.states.push_back(std::move(s));
    }
    // States are complete by now, so their names can be resolved; the same holds for the
    // transitions below.
    if (j.contains("default")) {
        if (!j["default"].is_string() || c.FindState(j["default"].get<std::string>()) < 0)
            throw DataError("default: expected the name of a state, got " + j["default"].dump());
        c.defaultState = c.FindState(j["default"].get<std::string>());
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) throw DataError("transitions: expected a list");
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const OJson& t = j["transitions"][i];
            std::string at = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) throw DataError(at + ": expected an object");
            AnimTransition tr;
            // Checked before the entries are read, so an unknown key is reported ahead of a
            // missing "from" or "to".
            for (auto& [key, f] : t.items())
                if (key != "from" && key != "to" && key != "when" && key != "exitTime" && key != "restart")
                    throw DataError(at + "." + key + ": unknown entry");
            if (!t.contains("from") || !t["from"].is_string())
                throw DataError(at + ".from: expected a state name or \"*\"");
            std::string from = t["from"].get<std::string>();
            // FindState also gives -1 for an unknown name, which would read as "from any state".
            // The next test therefore looks at the text as well, to tell a "*" from a misspelt
            // name.
            tr.from = from == "*" ? -1 : c.FindState(from);
            if (from != "*" && tr.from < 0) throw DataError(at + ".from: no state '" + from + "'");
            if (!t.contains("to") || !t["to"].is_string() || c.FindState(t["to"].get<std::string>()) < 0)
                throw DataError(at + ".to: expected the name of a state");
            tr.to = c.FindState(t["to"].get<std::string>());
            if (t.contains("when")) {
                const OJson& w = t["when"];
                // A single text and a list of texts both end up in the same vector; an empty list
                // adds nothing and is caught by the check at the end of the transition.
                if (w.is_string())
                    tr.conditions.push_back(ParseCondition(c, w.get<std::string>(), at + ".when"));
                else if (w.is_array())
                    for (size_t k = 0; k < w.size(); ++k) {
                        if (!w[k].is_string())
                            throw DataError(at + ".when[" + std::to_string(k) + "]: expected a condition text");
                        tr.conditions.push_back(
                            ParseCondition(c, w[k].get<std::string>(), at + ".when[" + std::to_string(k) + "]"));
                    }
                else
                    throw DataError(at + ".when: expected a condition or a list of them");
            }
            if (t.contains("exitTime")) {
                tr.exitTime = Number(t["exitTime"], at + ".exitTime");
                // Negative values are refused because a negative exitTime means that none was
                // given.
                if (tr.exitTime < 0) throw DataError(at + ".exitTime: expected 0 or more");
            }
            if (t.contains("restart")) {
                if (!t["restart"].is_boolean()) throw DataError(at + ".restart: expected true or false");
                tr.restart = t["restart"].get<bool>();
            }
            // Conditions must all hold, and an empty list holds trivially, so a transition with
            // neither conditions nor an exit time would have nothing to wait for.
            if (tr.conditions.empty() && tr.exitTime < 0)
                throw DataError(at + ": needs a condition (\"when\") or an exit time (\"exitTime\")");
            c.transitions.push_back(std::move(tr));
        }
    }
}
}  // namespace

// Returns the position in states, or -1 when no name matches. The scan is linear and the first
// match wins.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works as FindState does, over params; ParseCondition stores the result in each condition.
int AnimatorController::FindParam(std::string_view name) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& jsonText, const std::string& folder) {
    // ParseOrderedJson names the file; the caller adds it to every fault, so leave it out here.
    OJson j;
    try {
        j = ParseOrderedJson(jsonText, "");
    } catch (const DataError& e) {
        std::string msg = e.what();
        // With an empty file name the message can start with a bare ": ", which is cut off so that
        // Read can put the real file name in front.
        throw DataError(msg.rfind(": ", 0) == 0 ? msg.substr(2) : msg);
    }
    auto c = std::make_shared<AnimatorController>();
    ParseInto(*c, j, folder);
    return c;
}

namespace {
std::shared_ptr<AnimatorController> Read(const std::string& path, std::string& error) {
    // Two paths are in play: file, under the data folder, is opened and named in messages, while
    // the path as given is stored in the controller and supplies the folder for the sheet.
    std::string file = Paths::Data(path);
    std::string why;
    std::string text = ReadFileText(file, why);
    if (!why.empty()) {
        error = "cannot open the animation file '" + file + "': " + why;
        return nullptr;
    }
    // The slash is kept in the folder: "sprites/hero.anim.json" gives "sprites/", and a path
    // without a slash gives an empty folder.
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    try {
        auto c = AnimatorController::Parse(text, folder);
        c->path = path;
        return c;
    } catch (const DataError& e) {
        error = file + ": " + e.what();
        return nullptr;
    }
}

// The initialiser is run for its side effect: it hands Read to the cache during static
// initialisation. The constant itself is not read.
[[maybe_unused]] const bool installed = AssetCache<AnimatorController>::Install(Read);
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path, std::string& error) {
    return AssetCache<AnimatorController>::Load(path, error);
}

}  // namespace ch
