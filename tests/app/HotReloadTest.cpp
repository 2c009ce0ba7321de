// Reloading the map in place: the level comes back with its changes, the player at the checkpoint
// last passed with the counters of that moment; a map that no longer loads leaves the level as it
// was and shows the fault on screen until a good load.
#include <gtest/gtest.h>

#include "app/Game.hpp"
#include "app/HotReload.hpp"
#include "flow/GameManager.hpp"
#include "flow/LevelManager.hpp"
#include "motion/Player.hpp"
#include "platform/ui/UIText.hpp"
#include "support/HeadlessRun.hpp"

namespace ch {
namespace {

class HotReloadTest : public test::HeadlessRun {
protected:
    // FlowTest (checkpoints at x 2 and 12) with a coin at pixel x.
    std::string WriteMap(double coinX) {
        Json map = PortableMap(kData + "/maps/FlowTest.tmj");
        for (auto& l : map["layers"])
            if (l["type"] == "objectgroup")
                l["objects"].push_back(
                    {{"id", 50}, {"type", "Coin"}, {"name", "Moved"}, {"x", coinX}, {"y", 160}, {"point", true}});
        return dir.Write("level.tmj", map.dump(1));
    }
    static SceneObject* Find(World& w, const std::string& name) {
        for (SceneObject* o : w.Objects())
            if (o->name == name && !o->IsDestroyed()) return o;
        return nullptr;
    }
};

TEST_F(HotReloadTest, ComesBackAtTheLastCheckpointAndKeepsTheOldLevelOnAFault) {
    std::string map = WriteMap(640);
    Game game;
    AppOptions o;
    o.headless = true;
    o.map = map;
    o.prefs = ":memory:";
    ASSERT_EQ(game.Boot(o), "");
    World& w = game.GetWorld();
    for (int i = 0; i < 30; ++i) game.Step();
    auto* gm = w.FindFirst<GameManager>();
    auto* player = w.FindFirst<Player>();
    ASSERT_TRUE(gm && player);
    gm->Point = 70;
    gm->Coin = 4;
    player->GetTransform().SetPosition({14, 3.2f, 0});  // past the second checkpoint
    for (int i = 0; i < 5; ++i) game.Step();
    ASSERT_EQ(w.FindFirst<LevelManager>()->CurrentCheckpointIndex(), 1);
    gm->Point = 95;  // after the checkpoint: not kept

    WriteMap(704);
    HotReload reload(false);
    ASSERT_TRUE(reload.Reload(game)) << reload.Error();
    for (int i = 0; i < 20; ++i) game.Step();
    EXPECT_EQ(w.FindFirst<LevelManager>()->CurrentCheckpointIndex(), 1);
    gm = w.FindFirst<GameManager>();
    EXPECT_EQ(gm->Point, 70);
    EXPECT_EQ(gm->Coin, 4);
    EXPECT_NEAR(w.FindFirst<Player>()->GetTransform().Position().x, 12, 0.5);
    ASSERT_NE(Find(w, "Moved"), nullptr);
    EXPECT_FLOAT_EQ(Find(w, "Moved")->transform.Position().x, 22);

    // Broken: the level runs on as it was, the fault on screen and in the log.
    SceneObject* before = Find(w, "Moved");
    dir.Write("level.tmj", "{\"width\": 40,");
    EXPECT_FALSE(reload.Reload(game));
    EXPECT_NE(reload.Error().find("level.tmj: malformed JSON"), std::string::npos) << reload.Error();
    EXPECT_EQ(Find(w, "Moved"), before);
    SceneObject* banner = Find(w, "ReloadError");
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(banner->GetInChildren<UIText>()->text.find("malformed JSON"), std::string::npos);
    game.Step();

    // Mended: loaded again, the banner gone.
    WriteMap(640);
    EXPECT_TRUE(reload.Reload(game)) << reload.Error();
    EXPECT_EQ(Find(w, "ReloadError"), nullptr);
    EXPECT_FLOAT_EQ(Find(w, "Moved")->transform.Position().x, 20);
}

}  // namespace
}  // namespace ch
