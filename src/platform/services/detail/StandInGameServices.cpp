/*
 * Keeps a best-first score table and a list of unlocked achievement ids for a signed-in player,
 * reads them from JSON on construction and rewrites the whole file after a change. The two screens
 * are built on first use and then reused; their lines are made from the lists at the moment of
 * showing, so a change made while a screen is up appears at the next show. Achievement texts live
 * in memory only, so the game has to describe them again on each run. Reporting, unlocking and
 * showing do nothing while signed out, but describing and IsUnlocked still work.
 */
#include "platform/services/detail/StandInGameServices.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/PhoneServices.hpp"
#include "platform/services/detail/ServiceUi.hpp"
#include "platform/ui/UIText.hpp"

namespace ch::detail {

namespace {

// The Close buttons call this on their screen.
class ServicesScreen final : public Behaviour {
public:
    PhoneServices* services = nullptr;
    void OnUpdate() override {
        if (Input::GetBackKeyDown() || Input::GetKeyDown(Key::Return)) Close();
    }
    // Hides the screen rather than destroying it, since the owner keeps it for the next show.
    // Screen() fills in services after the behaviour is added, hence the null check.
    void Close() {
        Owner().SetActive(false);
        if (services) services->NoteScreenClosed();
    }
};

// The local date as year-month-day: ten characters and the terminator, which fit the 16-byte
// buffer.
std::string Today() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// An empty path means the records live in memory only. Read() also relies on this, clearing the
// path to switch saving off.
bool InMemory(const std::string& path) { return path.empty() || path == ":memory:"; }

}  // namespace

// The name has to match the operation string that Screen() gives its Close button.
CH_REGISTER(ServicesScreen) { t.Op("Close", &ServicesScreen::Close); }

StandInGameServices::StandInGameServices(PhoneServices& services, std::string recordsPath)
    : services_(services), path_(std::move(recordsPath)) {
    Read();
}

bool StandInGameServices::IsSignedIn() const { return services_.Profile().signedIn; }

// A file that cannot be read is left where it is and the records start empty for this run, so
// nothing of it is overwritten.
void StandInGameServices::Read() {
    if (InMemory(path_)) return;
    std::error_code ec;
    // A missing file is normal on a first run: the path stays set and the next Write() creates it.
    if (!std::filesystem::exists(path_, ec)) return;
    try {
        std::ifstream in(path_);
        nlohmann::json j = nlohmann::json::parse(in);
        // at() throws on a missing key and get() on a wrong type, so one bad entry rejects the
        // whole file.
        for (auto& s : j.at("leaderboard"))
            board_.push_back(
                {s.at("points").get<long long>(), s.at("label").get<std::string>(), s.at("date").get<std::string>()});
        for (auto& a : j.at("unlocked")) unlockedIds_.push_back(a.get<std::string>());
        // Entries keep the file's order and are not sorted again; the binary search in ReportScore
        // needs them best first, as Write() saves them.
        if (board_.size() > kBoardSize) board_.resize(kBoardSize);
    } catch (const std::exception& e) {
        Log::Error("{}: the game services' records cannot be read ({}); they are kept for this run only", path_,
                   e.what());
        // Entries taken before the exception are dropped too. The path is cleared last because the
        // message above prints it, and from then on Write() returns early.
        board_.clear();
        unlockedIds_.clear();
        path_.clear();
    }
}

void StandInGameServices::Write() const {
    if (InMemory(path_)) return;
    nlohmann::json j{{"leaderboard", nlohmann::json::array()}, {"unlocked", unlockedIds_}};
    for (auto& s : board_) j["leaderboard"].push_back({{"points", s.points}, {"label", s.label}, {"date", s.date}});
    // Written beside and renamed over, so a crash leaves the old records or the new ones.
    std::string tmp = path_ + ".tmp";
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(1) << '\n';
        if (!out) {
            Log::Error("{}: cannot write the game services' records", tmp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path_, ec);
    if (ec) Log::Error("{}: cannot write the game services' records ({})", path_, ec.message());
}

// The leaderboard id is ignored: scores for every id share one board.
void StandInGameServices::ReportScore(const std::string&, long long score, const std::string& label) {
    if (!IsSignedIn()) return;
    Score s{score, label, Today()};
    // Equal scores keep the order they came in.
    auto at = std::upper_bound(board_.begin(), board_.end(), s,
                               [](const Score& a, const Score& b) { return a.points > b.points; });
    // With 100, 80, 80 on the board, a new 80 goes to index 3, behind its equals. On a full board
    // whose lowest score is 50, another 50 lands at index 10 and is dropped without touching the
    // file.
    if (static_cast<size_t>(at - board_.begin()) >= kBoardSize) return;
    board_.insert(at, s);
    // An insertion into a full board makes eleven entries, and the lowest falls off.
    if (board_.size() > kBoardSize) board_.resize(kBoardSize);
    Write();
}

void StandInGameServices::DescribeAchievement(const std::string& id, const std::string& title,
                                              const std::string& howTo) {
    // The first description of an id wins; repeating it changes nothing.
    for (auto& a : achievements_)
        if (a.id == id) return;
    // Picks up an unlock that was read from the file or made earlier in this run, before the
    // description came.
    bool unlocked = std::find(unlockedIds_.begin(), unlockedIds_.end(), id) != unlockedIds_.end();
    achievements_.push_back({id, title, howTo, unlocked});
}

// The id need not be described yet: it is stored either way, and DescribeAchievement finds it
// later. A repeated unlock returns early, which keeps ids unique and avoids a needless write.
void StandInGameServices::UnlockAchievement(const std::string& id) {
    if (!IsSignedIn() || IsUnlocked(id)) return;
    for (auto& a : achievements_)
        if (a.id == id) a.unlocked = true;
    unlockedIds_.push_back(id);
    Write();
}

bool StandInGameServices::IsUnlocked(const std::string& id) const {
    return std::find(unlockedIds_.begin(), unlockedIds_.end(), id) != unlockedIds_.end();
}

SceneObject& StandInGameServices::Screen(const std::string& name, const std::string& title) {
    World& world = services_.GetWorld();
    SceneObject& root = ScreenRoot(world, name, 990, {0.05f, 0.07f, 0.12f, 0.96f});
    auto& screen = root.AddBehaviour<ServicesScreen>();
    screen.services = &services_;
    Label(root, "Title", title, {900, 70}, {0, 290}, 48, {1, 0.85f, 0.3f, 1});
    SceneObject& rows = Box(root, "Rows", {0.5f, 0.5f}, {1000, 500}, {0, -20});
    // Row centres run from 225 down to -225 in steps of 50, which fills the 500-high box. ShowRows
    // depends on these labels being the box's children, in this order.
    for (size_t i = 0; i < kBoardSize; ++i)
        Label(rows, "Row" + std::to_string(i + 1), "", {1000, 44}, {0, 225 - 50.f * static_cast<float>(i)}, 28,
              Color::White(), true);
    // Anchored to the top right corner and moved inwards. The target is the root because
    // ServicesScreen sits there.
    Button(root, "Close", "Close", {170, 64}, {-110, -56}, root, "Close", {1, 1});
    return root;
}

void StandInGameServices::ShowRows(SceneObject& screen, const std::vector<std::string>& rows) {
    SceneObject* list = screen.FindChild("Rows");
    if (!list) return;
    const auto& labels = list->Children();
    // Labels beyond the last line are set to empty text, or a shorter list would leave lines of
    // the previous show behind.
    for (size_t i = 0; i < labels.size(); ++i)
        if (auto* t = labels[i]->Get<UIText>()) t->SetText(i < rows.size() ? rows[i] : "");
}

void StandInGameServices::ShowLeaderboardUI() {
    if (!IsSignedIn()) return;
    // Closing first keeps the two screens from being up together, and reports the end of one that
    // was still open.
    CloseScreens();
    if (!leaderboard_) leaderboard_ = &Screen("LeaderboardScreen", "Best scores");
    std::vector<std::string> rows;
    for (size_t i = 0; i < board_.size(); ++i)
        rows.push_back(std::to_string(i + 1) + ".  " + std::to_string(board_[i].points) + "   " + board_[i].label +
                       "   " + board_[i].date);
    if (rows.empty()) rows.push_back("No finished level yet.");
    ShowRows(*leaderboard_.Get(), rows);
    leaderboard_->SetActive(true);
}

void StandInGameServices::ShowAchievementsUI() {
    if (!IsSignedIn()) return;
    CloseScreens();
    if (!achievementsScreen_) achievementsScreen_ = &Screen("AchievementsScreen", "Achievements");
    std::vector<std::string> rows;
    for (auto& a : achievements_)
        rows.push_back(std::string(a.unlocked ? "[unlocked]  " : "[locked]      ") + a.title + ": " + a.howTo);
    ShowRows(*achievementsScreen_.Get(), rows);
    achievementsScreen_->SetActive(true);
}

bool StandInGameServices::ScreenUp() const {
    SceneObject* a = leaderboard_.Get();
    SceneObject* b = achievementsScreen_.Get();
    return (a && a->ActiveSelf()) || (b && b->ActiveSelf());
}

void StandInGameServices::CloseScreens() {
    // Takes the same two steps as the Close button. Only a screen that is up is reported, so
    // calling this with nothing open has no effect.
    for (auto* r : {&leaderboard_, &achievementsScreen_})
        if (SceneObject* o = r->Get(); o && o->ActiveSelf()) {
            o->SetActive(false);
            services_.NoteScreenClosed();
        }
}

}  // namespace ch::detail
