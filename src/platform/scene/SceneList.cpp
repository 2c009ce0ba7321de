/*
 * Reads the scene list, checks it and answers lookups by name or build index. Load throws at the
 * first fault, so callers get a complete list or none. Find and At return pointers into scenes,
 * which hold only until that vector changes.
 */
#include "platform/scene/SceneList.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"

namespace ch {

SceneList SceneList::Load(const std::string& path) {
    nlohmann::json j = ReadJsonFile(path, "scene list");
    SceneList list;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw DataError(path + ": expected an object with a \"scenes\" list");
    int i = 0;
    for (auto& s : j["scenes"]) {
        // Counts from 0, so the number in a message is the build index.
        std::string where = path + ": scene " + std::to_string(i++);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
            !s["file"].is_string())
            throw DataError(where + ": needs a \"name\" and a \"file\" string");
        SceneEntry e{s["name"].get<std::string>(), s["file"].get<std::string>()};
        // Checks against the entries read so far; IndexOf stops at the first match, so a second
        // entry of that name could never be reached by name.
        if (list.Find(e.name)) throw DataError(where + ": the name '" + e.name + "' is listed twice");
        list.scenes.push_back(e);
    }
    if (j.contains("layers")) {
        if (!j["layers"].is_array()) throw DataError(path + ": \"layers\" must be a list of names");
        for (auto& l : j["layers"]) {
            if (!l.is_string()) throw DataError(path + ": \"layers\" must be a list of names");
            list.layers.push_back(l.get<std::string>());
        }
        // Matches the layer numbers 0 to 31 that SceneBuilder accepts.
        if (list.layers.size() > 32) throw DataError(path + ": at most 32 layers");
    }
    return list;
}

int SceneList::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name) return static_cast<int>(i);
    return -1;
}
const SceneEntry* SceneList::Find(const std::string& name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &scenes[i];
}
const SceneEntry* SceneList::At(int index) const { return index >= 0 && index < Count() ? &scenes[index] : nullptr; }

}  // namespace ch
