// Every shipped prefab builds, and runs a few frames on its own, without a fault in its data: a
// field misspelt or a file missing shows up here rather than in someone's level. (What a prefab
// says about the scene it misses, such as a camera without its bounds, is not its fault.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/World.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch {
namespace {

TEST(ShippedPrefabs, BuildWithoutFaults) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(Paths::Data("prefabs")))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    SceneManager::LoadList(Paths::Data("scenes.json"));  // the layer names
    Log::SetEcho(false);
    Audio::UseSilentBackend();
    Prefs::Open(":memory:");
    for (auto& name : names) {
        Log::Clear();
        World world;
        EXPECT_NE(Template(name).Spawn(world, {0, 0, 0}), nullptr) << name;
        for (int i = 0; i < 3; ++i) world.Step();
        for (auto& l : Log::Lines())
            if (l.level == LogLevel::Error && l.text.find("prefabs/") != std::string::npos)
                ADD_FAILURE() << name << ": " << l.text;
    }
    Prefs::Close();
}

}  // namespace
}  // namespace ch
