#pragma once
// How the stand-ins of the phone's services behave: which ad formats fill, how many frames a
// load takes, how a shown ad ends, whether the second ads SDK runs on this device and whether a
// player is signed in to the game services. Read from data/services.json (or --services FILE):
//   {"banner": FORMAT, "interstitial": FORMAT, "rewarded": FORMAT, "rewardedInterstitial": FORMAT,
//    "videoSdk": FORMAT plus "supported": bool, "gameServices": {"signedIn": bool},
//    "ids": {NAME: "identifier", ...}}
//   FORMAT = {"fill": bool | [bool, ...] (one a load, in turn), "loadFrames": N,
//             "show": "closed" | "earned" | "skipped" | "failed"}
// "ids" holds the identifiers the game was given by the ad networks and the game services (ad
// units, game ids, leaderboard and achievements), by the names the game asks for.
// Every key may be left out: it keeps the players' profile's value. The players' profile: only
// the rewarded format fills, the second SDK is not supported, the player is signed in.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace ch {

enum class AdShowOutcome {
    Closed,   // runs to its end and closes, no reward callback
    Earned,   // runs to its end, the reward callback comes, then the close (second SDK: completed)
    Skipped,  // closed without a reward callback (second SDK: skipped)
    Failed    // the show fails: nothing goes on screen
};

struct AdFormatProfile {
    std::vector<bool> fill{false};  // load n fills when fill[n % size]
    int loadFrames = 60;
    AdShowOutcome show = AdShowOutcome::Closed;

    bool Fills(int loadNumber) const { return fill[static_cast<size_t>(loadNumber) % fill.size()]; }
};

struct ServicesProfile {
    AdFormatProfile banner, interstitial, rewarded, rewardedInterstitial, videoSdk;
    bool videoSdkSupported = false;
    bool signedIn = true;
    std::map<std::string, std::string> ids;

    std::string Id(const std::string& name) const {
        auto it = ids.find(name);
        return it == ids.end() ? std::string() : it->second;
    }

    // The players' profile (the values above, with the rewarded format filling and earning).
    static ServicesProfile Players();
    // Over the players' profile; throws DataError "<file>: <field>: <what>".
    static ServicesProfile FromJson(const nlohmann::json& j, const std::string& file);
    static ServicesProfile Load(const std::string& path);  // ReadJsonFile, then FromJson
};

}  // namespace ch
