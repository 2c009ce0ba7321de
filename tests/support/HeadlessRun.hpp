#pragma once
// Runs the game executable headless with its output in a temporary folder, and reads back what
// it wrote: the state object, the per-frame trace, the log. Also writes variants of maps.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace ch::test {

class HeadlessRun {
public:
    using Json = nlohmann::json;

    // where: "--scene NAME" or "--map FILE"; extra: more options. Returns the exit code.
    int RunGame(const std::string& where, int frames, const std::string& input = "", bool trace = false,
                const std::string& extra = "") {
        std::string cmd = std::string(CINDER_EXE) + " --headless " + where + " --frames " + std::to_string(frames) +
                          " --prefs " + Prefs() + " --state-out " + dir.File("state.json");
        if (!input.empty()) cmd += " --input " + dir.Write("input.txt", input);
        if (trace) cmd += " --trace " + dir.File("trace.jsonl");
        if (!extra.empty()) cmd += " " + extra;
        cmd += " >" + dir.File("run.log") + " 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Prefs() const { return dir.File("progress.db"); }
    std::string RunLog() const {
        std::ifstream in(dir.File("run.log"));
        return {std::istreambuf_iterator<char>(in), {}};
    }
    Json State() const { return Json::parse(std::ifstream(dir.File("state.json"))); }
    std::vector<Json> Trace() const {
        std::vector<Json> out;
        std::ifstream in(dir.File("trace.jsonl"));
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }

    // A map that can be saved anywhere: its tilesets and file properties made absolute.
    static Json PortableMap(const std::string& path) {
        namespace fs = std::filesystem;
        Json map = Json::parse(std::ifstream(path));
        const fs::path folder = fs::path(path).parent_path();
        for (auto& ts : map["tilesets"])
            if (ts.contains("source"))
                ts["source"] = (folder / ts["source"].get<std::string>()).lexically_normal().string();
        for (auto& layer : map["layers"]) {
            if (layer["type"] != "objectgroup") continue;
            for (auto& o : layer["objects"])
                if (o.contains("properties"))
                    for (auto& p : o["properties"])
                        if (p["type"] == "file")
                            p["value"] = (folder / p["value"].get<std::string>()).lexically_normal().string();
        }
        return map;
    }
    // Sets (or adds) properties on every object of the class; the type follows the value.
    static void SetProperties(Json& map, const std::string& cls, const std::map<std::string, Json>& properties) {
        for (auto& layer : map["layers"]) {
            if (layer["type"] != "objectgroup") continue;
            for (auto& o : layer["objects"]) {
                if (o["type"] != cls) continue;
                Json& props = o["properties"];
                for (auto& [name, value] : properties) {
                    Json prop = {{"name", name},
                                 {"type", value.is_boolean()        ? "bool"
                                          : value.is_number_float() ? "float"
                                          : value.is_string()       ? "string"
                                                                    : "int"},
                                 {"value", value}};
                    bool replaced = false;
                    for (auto& p : props)
                        if (p["name"] == name) p = prop, replaced = true;
                    if (!replaced) props.push_back(prop);
                }
            }
        }
    }

    TempDir dir;
};

}  // namespace ch::test
