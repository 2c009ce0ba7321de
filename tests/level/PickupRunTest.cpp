// Headless runs of the game on the pickups test map: a row of coins and items between two
// checkpoints, three blocks over the start. Read back from the per-frame trace with --objects.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "support/HeadlessRun.hpp"

namespace ch {
namespace {

using Json = nlohmann::json;

const std::string kMap = std::string(CINDER_TEST_DIR) + "/data/maps/pickups.tmj";

class PickupRun : public test::HeadlessRun {
protected:
    // Finds an object by name and exact x, which tells apart coins that share a name; it suits
    // only things that do not move sideways. The result is null if none matches and points into
    // the frame, so the trace must outlive it.
    static const Json* Object(const Json& frame, const std::string& name, double x) {
        for (auto& o : frame["objects"])
            if (o["name"] == name && o["x"].get<double>() == x) return &o;
        return nullptr;
    }
};

// The level's time runs out just after the second checkpoint (the death), and the player comes
// back there and walks on.
TEST_F(PickupRun, CoinsAreTakenOnceAndOnlyThoseOfTheCheckpointComeBack) {
    Json map = PortableMap(kMap);
    // A short timer brings about the death without any hazard, at a point where the player has
    // already passed the last coin.
    SetProperties(map, "LevelRig", {{"LevelManager.timer", 8}});
    const std::string variant = dir.Write("pickups.tmj", map.dump(1));
    // The continue button of the game-over panel comes 2 s after the death.
    const std::string input =
        "0 down Right\n390 up Right\n735 click LevelRig/LevelMenus/Gameover/Buttons/GotoCheckPoint\n840 down Right\n";
    ASSERT_EQ(Run("--map " + variant, 900, input, true, "--objects"), 0) << RunLog();
    auto trace = Trace();
    ASSERT_EQ(trace.size(), 900u);

    // Each coin goes out once before the death, in the order they lie.
    const std::vector<double> coins = {6, 8, 10, 18, 20};
    std::vector<int> takenAt;
    for (double x : coins) {
        int taken = -1, changes = 0;
        // The loop stops at the death, so a coin coming back at the checkpoint is not counted as a
        // second change.
        for (size_t f = 1; f < trace.size() && trace[f]["game"]["state"] != "Dead"; ++f) {
            bool was = (*Object(trace[f - 1], x == 20 ? "Once" : "Coin", x))["active"];
            bool is = (*Object(trace[f], x == 20 ? "Once" : "Coin", x))["active"];
            if (was != is) ++changes, taken = static_cast<int>(f);
        }
        EXPECT_EQ(changes, 1) << "coin at " << x;
        takenAt.push_back(taken);
        // A coin that was never taken leaves -1 here, which must not be used as an index.
        if (taken > 0) {
            EXPECT_EQ(trace[taken]["game"]["coin"].get<int>() - trace[taken - 1]["game"]["coin"].get<int>(), 1);
        }
    }
    // The player walks right and the coins are listed by x, so the frames in which they go must
    // rise as well.
    EXPECT_TRUE(std::is_sorted(takenAt.begin(), takenAt.end()));

    size_t death = 0;
    while (death < trace.size() && trace[death]["game"]["state"] != "Dead") ++death;
    ASSERT_LT(death, trace.size()) << "the time never ran out";
    size_t back = death;
    while (back < trace.size() && trace[back]["game"]["state"] != "Playing") ++back;
    // The script walks on at frame 840; a later return would mix coins taken again into the state
    // checked below.
    ASSERT_LT(back, 840u) << "back at the checkpoint before walking on";
    const Json& after = trace[back];
    EXPECT_EQ(after["level"]["checkpoint"], 1);
    EXPECT_TRUE((*Object(after, "Coin", 18))["active"]) << "between the checkpoint and the next: back";
    EXPECT_FALSE((*Object(after, "Once", 20))["active"]) << "isRespawnCheckPoint false: stays taken";
    for (double x : {6.0, 8.0, 10.0}) EXPECT_FALSE((*Object(after, "Coin", x))["active"]) << "behind the checkpoint";
    // All five coins had been counted before the death, but only those at 6, 8 and 10 were taken
    // before the checkpoint, so the counter falls back to 3.
    EXPECT_EQ(after["game"]["coin"], 3) << "the counters of the checkpoint";
    // Three coins at 25 points each and 105 points from the other items make 180.
    EXPECT_EQ(after["game"]["point"], 3 * 25 + 5 + 100);
    EXPECT_EQ(after["game"]["bullet"], 4);

    const Json& last = trace.back();
    EXPECT_FALSE((*Object(last, "Coin", 18))["active"]) << "taken again";
    EXPECT_EQ(last["game"]["coin"], 4);
    // Only the coin at 18 was there to be taken again, which adds one coin and 25 points: 205 in
    // all.
    EXPECT_EQ(last["game"]["point"], 4 * 25 + 5 + 100);
}

struct StartCoin {
    const char* name;
    double playerX, playerY;  // map pixels; the start checkpoint stands at (64, 288)
    double coinX, coinY;
};

class PickupAtStart : public PickupRun, public ::testing::WithParamInterface<StartCoin> {};

// One more coin by the start checkpoint: taken once, and counted, before the player is placed at
// the checkpoint and after.
TEST_P(PickupAtStart, IsTakenOnceAndCounted) {
    const StartCoin& c = GetParam();
    Json map = PortableMap(kMap);
    for (auto& layer : map["layers"]) {
        if (layer["type"] != "objectgroup") continue;
        Json probe;
        for (auto& o : layer["objects"]) {
            if (o["type"] == "Player") o["x"] = c.playerX, o["y"] = c.playerY;
            // The first coin of the map serves as the pattern, so the probe has the properties of
            // a real one.
            if (o["type"] == "Coin" && probe.is_null()) probe = o;
        }
        probe["id"] = 1000;
        // A name of its own lets Object tell the probe from the coin it was copied from.
        probe["name"] = "Probe";
        probe["x"] = c.coinX;
        probe["y"] = c.coinY;
        layer["objects"].push_back(probe);
    }
    ASSERT_EQ(Run("--map " + dir.Write("start.tmj", map.dump(1)), 30, "", true, "--objects"), 0) << RunLog();
    auto trace = Trace();
    ASSERT_EQ(trace.size(), 30u);
    int sounds = 0, changes = 0;
    // Starting from true makes a probe that is already gone in the first traced frame count as a
    // change.
    bool was = true;
    for (const Json& frame : trace) {
        for (auto& clip : frame["sfx"]) sounds += clip == "coin";
        // The map has 32 pixels to a unit, so a probe at pixel 64 is looked up at x = 2.
        const Json* probe = Object(frame, "Probe", c.coinX / 32);
        ASSERT_NE(probe, nullptr);
        bool is = (*probe)["active"];
        changes += is != was;
        was = is;
    }
    // A coin that came back would add a second change, and a third if it were taken again.
    EXPECT_EQ(changes, 1) << "out once, never back";
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(trace.back()["game"]["coin"], 1);
    EXPECT_EQ(trace.back()["game"]["point"], 25);
}

// Map y grows downward. In the first case the coin lies 16 pixels, half a unit, above the feet. In
// the second the player starts 46 pixels above the checkpoint's height and half a unit to its
// left, and the coin lies between the two heights.
INSTANTIATE_TEST_SUITE_P(Coins, PickupAtStart,
                         ::testing::Values(StartCoin{"InThePlayersBoxFromTheFirstFrame", 64, 288, 64, 272},
                                           StartCoin{"UnderThePlayersFirstDropAndAtTheCheckpoint", 48, 242, 64, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickupRun, ACoinBlockThrowsOutOneCoinAndThenNothing) {
    // Two jumps from the start, at frames 150 and 300: the first empties the block and the second
    // must bring nothing more. The fixed seed makes the run repeatable.
    ASSERT_EQ(Run("--map " + kMap, 420, "150 down Space\n170 up Space\n300 down Space\n320 up Space\n", true,
                  "--objects --seed 3"),
              0)
        << RunLog();
    auto trace = Trace();
    // A thrown coin shows up in many frames, so its id is collected in a set and counts once.
    std::set<int> thrown;
    int hitFrame = -1;
    for (size_t f = 0; f < trace.size(); ++f) {
        for (auto& o : trace[f]["objects"])
            if (o["prefab"] == "CoinThrown") thrown.insert(o["id"].get<int>());
        const Json* block = Object(trace[f], "CoinBlock", 2);
        ASSERT_NE(block, nullptr);
        // Keeps only the first frame in which the block has no hits left.
        if (hitFrame < 0 && (*block)["hitsLeft"] == 0) hitFrame = static_cast<int>(f);
    }
    EXPECT_EQ(thrown.size(), 1u);
    // A hit before the key went down at 150 would mean that something other than the jump emptied
    // the block.
    ASSERT_GT(hitFrame, 150);
    EXPECT_LT(hitFrame, 200) << "the first jump hits";
    EXPECT_EQ((*Object(trace.back(), "BrickBlock", 3))["hitsLeft"], 1) << "the neighbour is untouched";
    EXPECT_EQ((*Object(trace.back(), "MultiCoinBlock", 4))["hitsLeft"], 3) << "maxHit set by the map";
}

}  // namespace
}  // namespace ch
