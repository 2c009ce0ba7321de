/*
 * Lays the keys of a JSON object over the players' defaults to make a ServicesProfile. Load reads
 * the file and passes its path on, so that the errors raised here can name it. FromJson walks the
 * top-level keys and hands each ad format to ReadFormat. An unknown key or a value of the wrong
 * kind throws, so a caller gets a whole profile or an exception, not a half-read one.
 */
#include "platform/services/ServicesProfile.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"

namespace ch {
namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
    throw DataError(file + ": " + field + ": " + what);
}

// out comes in holding the players' values and a key that is absent leaves its value alone. With
// supported null, the key "supported" falls through to the unknown-field error; FromJson passes a
// pointer for videoSdk alone.
void ReadFormat(const nlohmann::json& j, const std::string& file, const std::string& name, AdFormatProfile& out,
                bool* supported) {
    if (!j.is_object()) Fail(file, name, "should be an object {fill, loadFrames, show}");
    for (auto& [key, v] : j.items()) {
        std::string field = name + "." + key;
        if (key == "fill") {
            if (v.is_boolean()) {
                // A list of one: Fills takes the load number modulo 1, so each load gets this same
                // answer.
                out.fill = {v.get<bool>()};
            } else if (v.is_array() && !v.empty()) {
                // The default must go first, or the file's list would be appended to it. [true,
                // false] then fills loads 0 and 2 but not 1 and 3; an empty list is refused above
                // because Fills divides by its size.
                out.fill.clear();
                for (auto& e : v) {
                    if (!e.is_boolean()) Fail(file, field, "a list of true and false, got " + Excerpt(e.dump()));
                    out.fill.push_back(e.get<bool>());
                }
            } else {
                Fail(file, field, "should be true, false or a non-empty list of them");
            }
        } else if (key == "loadFrames") {
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1'000'000)
                Fail(file, field, "should be a whole number of frames from 0 to 1000000");
            out.loadFrames = v.get<int>();
        } else if (key == "show") {
            // A value that is not a string becomes "", which matches no outcome and ends in the
            // same error, quoting the value as written.
            std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "closed")
                out.show = AdShowOutcome::Closed;
            else if (s == "earned")
                out.show = AdShowOutcome::Earned;
            else if (s == "skipped")
                out.show = AdShowOutcome::Skipped;
            else if (s == "failed")
                out.show = AdShowOutcome::Failed;
            else
                Fail(file, field,
                     "should be \"closed\", \"earned\", \"skipped\" or \"failed\", got " + Excerpt(v.dump()));
        } else if (key == "supported" && supported) {
            if (!v.is_boolean()) Fail(file, field, "should be true or false");
            *supported = v.get<bool>();
        } else {
            Fail(file, field, "unknown field");
        }
    }
}

}  // namespace

ServicesProfile ServicesProfile::Players() {
    ServicesProfile p;
    p.rewarded.fill = {true};
    p.rewarded.show = AdShowOutcome::Earned;
    // videoSdk stays unfilled and unsupported here, but a file that switches both on gets
    // completed videos without naming "show".
    p.videoSdk.show = AdShowOutcome::Earned;
    return p;
}

ServicesProfile ServicesProfile::FromJson(const nlohmann::json& j, const std::string& file) {
    ServicesProfile p = Players();
    if (!j.is_object()) throw DataError(file + ": the services profile is one JSON object");
    for (auto& [key, v] : j.items()) {
        if (key == "banner")
            ReadFormat(v, file, key, p.banner, nullptr);
        else if (key == "interstitial")
            ReadFormat(v, file, key, p.interstitial, nullptr);
        else if (key == "rewarded")
            ReadFormat(v, file, key, p.rewarded, nullptr);
        else if (key == "rewardedInterstitial")
            ReadFormat(v, file, key, p.rewardedInterstitial, nullptr);
        else if (key == "videoSdk")
            ReadFormat(v, file, key, p.videoSdk, &p.videoSdkSupported);
        else if (key == "gameServices") {
            if (!v.is_object()) Fail(file, key, "should be an object {signedIn}");
            for (auto& [k, s] : v.items()) {
                if (k != "signedIn") Fail(file, key + "." + k, "unknown field");
                if (!s.is_boolean()) Fail(file, key + "." + k, "should be true or false");
                p.signedIn = s.get<bool>();
            }
        } else if (key == "ids") {
            if (!v.is_object()) Fail(file, key, "should be an object {name: \"identifier\"}");
            for (auto& [k, s] : v.items()) {
                if (!s.is_string()) Fail(file, key + "." + k, "should be a string");
                p.ids[k] = s.get<std::string>();
            }
        } else {
            Fail(file, key, "unknown field");
        }
    }
    return p;
}

ServicesProfile ServicesProfile::Load(const std::string& path) {
    return FromJson(ReadJsonFile(path, "services profile"), path);
}

}  // namespace ch
