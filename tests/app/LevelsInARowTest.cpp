// A level plays the same whatever was played before it in the run: world 1's clean runs played one
// after another through the main menu (then 1-2 once more) give, from each level's load on, the
// trace of a fresh start of that level on the save it was loaded with.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.hpp"
#include "app/InputScript.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/StateReport.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UIButton.hpp"
#include "platform/ui/UiSystem.hpp"
#include "support/TempDir.hpp"

namespace ch {
namespace {

using Json = nlohmann::json;
const std::string kRuns = std::string(CINDER_TEST_DIR) + "/data/runs/";

struct CleanRun {
    std::string scene, input;
    int frames = 0;
};

std::vector<CleanRun> CleanRuns() {
    std::vector<CleanRun> out;
    const Json all = Json::parse(std::ifstream(kRuns + "runs.json"));
    for (auto& r : all["runs"])
        if (r["lives"] == 3) out.push_back({r["scene"], r["input"], r["frames"]});
    return out;
}

// Where every object made from a prefab stands, exactly (the bits of its position).
std::string Positions(World& world) {
    std::string out;
    char buf[32];
    for (SceneObject* o : world.Objects()) {
        if (o->prefab.empty() || o->IsDestroyed()) continue;
        Vec3 p = o->transform.Position();
        std::snprintf(buf, sizeof buf, "%08x%08x%d;", std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y),
                      o->ActiveInHierarchy() ? 1 : 0);
        out += buf;
    }
    return out;
}

// A frame as the trace has it (--objects), less what counts from the start of the run: the frame
// number, the time and the objects' instance ids.
std::string Row(World& world) {
    Json s = StateReport::Collect(world);
    Json objects = Json::array();
    for (SceneObject* o : world.Objects()) {
        if (o->prefab.empty() || o->IsDestroyed()) continue;
        Vec3 p = o->transform.Position();
        Json e = {{"prefab", o->prefab}, {"name", o->name}, {"x", p.x}, {"y", p.y}, {"active", o->ActiveInHierarchy()}};
        for (auto& b : o->Behaviours()) b->ReportObject(e);
        objects.push_back(std::move(e));
    }
    s["objects"] = std::move(objects);
    return s.dump();
}

// The level's recorded input from its load on, one row a frame: the whole state every
// kFullEvery frames and at the end, the positions in between (a whole row a frame is slow).
constexpr int kFullEvery = 20;
std::vector<std::string> Play(Game& game, const CleanRun& run) {
    InputScript script;
    EXPECT_EQ(script.Load(kRuns + run.input), "");
    std::vector<std::string> rows;
    for (int k = 0; k < run.frames; ++k) {
        script.Apply(game.GetWorld(), k);
        game.Step();
        bool full = k % kFullEvery == 0 || k + 1 == run.frames;
        rows.push_back(full ? Row(game.GetWorld()) : Positions(game.GetWorld()));
    }
    return rows;
}

// Steps until the active button at path shows, then clicks it; false if it did not show.
bool ClickWhenShown(Game& game, const std::string& path) {
    for (int i = 0; i < 1200; ++i) {
        SceneObject* o = game.GetWorld().FindObject(path);
        if (UIButton* b = o ? o->Get<UIButton>() : nullptr; b && b->IsActiveAndEnabled() && b->interactable) {
            UiSystem::ClickInStep(game.GetWorld(), *b);
            return true;
        }
        game.Step();
    }
    return false;
}

// From whichever main-menu page shows, through the worlds page to the level's button, pressed.
bool OpenLevel(Game& game, const std::string& scene) {
    const std::string home = "MainMenu/";
    const std::string steps[] = {home + "LevelsChoose/World1/" + scene, home + "WorldsChoose/World1",
                                 home + "StartMenu/OpenWorldChoose"};
    for (int i = 0; i < 1200; ++i) {
        for (const std::string& path : steps) {
            SceneObject* o = game.GetWorld().FindObject(path);
            if (UIButton* b = o ? o->Get<UIButton>() : nullptr; b && b->IsActiveAndEnabled() && b->interactable) {
                UiSystem::ClickInStep(game.GetWorld(), *b);
                if (&path == &steps[0]) return true;
                break;
            }
        }
        game.Step();
    }
    return false;
}

// Steps until the scene has been loaded (the load happens inside a step).
bool StepUntilLoaded(Game& game, const std::string& scene) {
    for (int i = 0; i < 600; ++i) {
        game.Step();
        if (SceneManager::ActiveSceneName() == scene && !SceneManager::IsLoading()) return true;
    }
    return false;
}

// Where two rows part, with a little around it.
std::string Difference(const std::string& row, const std::string& fresh) {
    size_t at = 0;
    while (at < row.size() && at < fresh.size() && row[at] == fresh[at]) ++at;
    size_t from = at > 120 ? at - 120 : 0;
    return "in the row ..." + row.substr(from, 240) + "\nfresh      ..." + fresh.substr(from, 240);
}

struct Played {
    CleanRun run;
    std::vector<std::pair<std::string, int>> save;  // the preferences when the level was loaded
    std::vector<std::string> rows;
};

TEST(LevelsInARow, EachLevelPlaysAsAFreshStartOnTheSameSave) {
    Log::SetEcho(false);
    test::TempDir dir;
    std::vector<CleanRun> runs = CleanRuns();
    ASSERT_EQ(runs.size(), 4u);
    runs.push_back(runs[1]);  // 1-2 again, after the whole world

    std::vector<Played> played;
    {
        Game game;
        AppOptions o;
        o.headless = true;
        o.seed = 1;
        o.prefs = dir.File("row.db");
        o.scene = "MainMenu";
        ASSERT_EQ(game.Boot(o), "");
        ASSERT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
        for (const CleanRun& run : runs) {
            SCOPED_TRACE(run.scene);
            ASSERT_TRUE(OpenLevel(game, run.scene));
            ASSERT_TRUE(StepUntilLoaded(game, run.scene));
            played.push_back({run, Prefs::All(), Play(game, run)});
            ASSERT_TRUE(ClickWhenShown(game, "GameFinish/Buttons/HomeScene")) << "the level was not finished";
            ASSERT_TRUE(StepUntilLoaded(game, "MainMenu"));
        }
    }

    for (size_t i = 0; i < played.size(); ++i) {
        const Played& p = played[i];
        SCOPED_TRACE(p.run.scene + " (level " + std::to_string(i + 1) + " of the row)");
        std::string save = dir.File("fresh" + std::to_string(i) + ".db");
        ASSERT_TRUE(Prefs::Open(save));
        for (auto& [key, value] : p.save) Prefs::SetInt(key, value);
        Prefs::Close();
        Game game;
        AppOptions o;
        o.headless = true;
        o.seed = 1;
        o.prefs = save;
        o.scene = p.run.scene;
        ASSERT_EQ(game.Boot(o), "");
        std::vector<std::string> fresh = Play(game, p.run);
        ASSERT_EQ(fresh.size(), p.rows.size());
        for (size_t k = 0; k < fresh.size(); ++k)
            if (p.rows[k] != fresh[k]) FAIL() << "frame " << k << " from the load: " << Difference(p.rows[k], fresh[k]);
    }
}

}  // namespace
}  // namespace ch
