/*
 * Runs a whole bot match frame by frame and decides how it ended. RunMatch sets up a session with
 * one client world per bot, lets the bots act, steps the session, then has the referee check the
 * frame. LevelWatch looks at the worlds every 30 frames; once it reports the level cleared, the
 * bots are told to leave and the loop lasts only until they are out or their time is up. The
 * referee's violations outrank the level's result in the exit status.
 */
#include "bots/match.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "apps/lanterns/lib/session.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/level/open_door.h"
#include "game/level/spawn_runes.h"
#include "game/monsters/gameplay_canvas.h"
#include "referee/referee.h"

namespace lanterns::bots {

namespace {
constexpr int kLevelScene = 2;
constexpr float kProgressEvery = 30.f;  // simulated seconds between progress lines
constexpr float kLeaveSeconds = 20.f;   // time the bots get to leave through the pause menu
constexpr float kStagger = 2.5f;        // seconds between two bots' starts
const char* const kMissionTags[] = {"Mission1", "Mission2", "Mission3", "Mission4"};

/// A fresh folder for the match's profiles, removed when the match ends.
class TempProfiles {
 public:
  // Leaves path_ empty when no folder could be made in 100 tries; RunMatch then keeps the
  // preferences in memory.
  explicit TempProfiles(std::uint64_t seed) {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::random_device rd;
    for (int i = 0; i < 100 && path_.empty(); ++i) {
      auto p = base / ("lanterns-match-" + std::to_string(seed) + "-" + std::to_string(rd()));
      // True only for a folder newly made by this call, so the destructor cannot delete one that
      // was already there.
      if (std::filesystem::create_directory(p, ec)) path_ = p.string();
    }
  }
  ~TempProfiles() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

int CountMissions(engine::World& w) {
  int n = 0;
  for (const char* tag : kMissionTags) n += static_cast<int>(w.FindGameObjectsWithTag(tag).size());
  return n;
}
}  // namespace

// Merges what the clients' worlds show into one picture of the room. Found pages and opened doors
// pile up over the calls, while runes and missions are counted anew each time.
void LevelWatch::Observe(const std::vector<engine::World*>& worlds) {
  bool anyInLevel = false;
  std::size_t runesLeft = 0, missionsLeft = 0;
  for (engine::World* w : worlds) {
    if (w->activeScene().buildIndex != kLevelScene || w->sceneLoadPending()) {
      // Without this, pages that vanish because the world unloads would be taken for collected
      // ones when it is back in the level.
      pagesSeen_.erase(w);
      continue;
    }
    anyInLevel = true;
    std::set<std::string> pages;
    for (engine::GameObject* page : w->FindGameObjectsWithTag("lostPage")) pages.insert(page->name());
    auto [seen, fresh] = pagesSeen_.try_emplace(w, pages);
    // A page this world once had and no longer shows has been collected: seen {A, B} with only B
    // present now marks A as found.
    for (const std::string& name : seen->second)
      if (!pages.count(name)) pagesFound_.insert(name);
    for (const std::string& name : pages) seen->second.insert(name);
    for (auto* door : w->FindObjectsOfType<game::OpenDoor>()) {
      if (door->_isBox) continue;
      doors_.insert(door->gameObject()->name());
      if (door->_isOpen) doorsOpened_.insert(door->gameObject()->name());
    }
    std::size_t runes = w->FindObjectsOfType<game::Rune>().size();
    int missions = CountMissions(*w);
    // Remembered for good, because a count of zero means done only after there was something to
    // do.
    runesLaidOut_ = runesLaidOut_ || runes > 0;
    missionsLaidOut_ = missionsLaidOut_ || missions > 0;
    // The largest count of any world is kept, so the room is not finished while one client still
    // shows a rune or mission.
    runesLeft = std::max(runesLeft, runes);
    missionsLeft = std::max(missionsLeft, static_cast<std::size_t>(missions));
  }
  std::size_t pagesTotal = 0;
  for (const auto& [w, seen] : pagesSeen_) pagesTotal = std::max(pagesTotal, seen.size());
  std::string left;
  auto add = [&](const std::string& what) { left += (left.empty() ? "" : ", ") + what; };
  for (const auto& [w, seen] : pagesSeen_)
    for (const std::string& name : seen)
      if (!pagesFound_.count(name) && left.find(name) == std::string::npos) add("page " + name);
  for (const std::string& door : doors_)
    if (!doorsOpened_.count(door)) add("door " + door);
  if (runesLeft) add(std::to_string(runesLeft) + " runes");
  if (missionsLeft) add(std::to_string(missionsLeft) + " missions");
  remaining_ = anyInLevel ? left : "nobody is in the level";
  // Opened doors are added to doors_ as well, so equal sizes mean that every known door was
  // opened. The pagesTotal test keeps a level whose pages have not appeared from passing.
  cleared_ = anyInLevel && pagesTotal > 0 && pagesFound_.size() >= pagesTotal && doorsOpened_.size() == doors_.size() &&
             runesLaidOut_ && !runesLeft && missionsLaidOut_ && !missionsLeft;
}

// Rounds by scaling, so 12.34 metres becomes 12.3, while times keep two decimals.
nlohmann::json MatchResult::Summary(std::uint64_t seed, int bots) const {
  nlohmann::json per = nlohmann::json::array();
  for (const BotStats& s : perBot)
    per.push_back({{"pages", s.pages}, {"doors", s.doors}, {"runes", s.runes}, {"missions", s.missions},
                   {"deaths", s.deaths}, {"revivals", s.revivals}, {"exp", s.exp},
                   {"metres", std::round(s.metres * 10) / 10}});
  return {{"match",
           {{"seed", seed}, {"bots", bots}, {"cleared", cleared},
            {"simulatedSeconds", std::round(simulatedSeconds * 100) / 100},
            {"wallSeconds", std::round(wallSeconds * 100) / 100}, {"violations", violations}, {"perBot", per}}}};
}

MatchResult RunMatch(const MatchOptions& o, std::shared_ptr<const engine::ContentLibrary> content, std::ostream& out,
                     std::ostream& err, referee::Referee* referee) {
  referee::Referee none;
  referee::Referee& judge = referee ? *referee : none;
  // Declared before the session, so the folder is removed only after the session has been
  // destroyed.
  TempProfiles profiles(o.seed);
  SessionOptions so;
  so.clients = o.bots;
  so.seed = o.seed;
  so.server = o.server;
  so.profileDir = profiles.path();
  so.memoryPrefs = profiles.path().empty();
  so.verbose = o.verbose;
  so.realTime = !o.server.empty();
  so.recordTo = o.record;
  Session session(so, std::move(content), out, err);
  if (session.recorder()) judge.SetRecording(session.recorder()->path());
  else if (!session.setupError().empty()) err << "lanterns: " << session.setupError() << "\n";

  // Saved data goes in before the Bot objects are made and before the first frame runs.
  if (o.prepareProfile)
    for (int k = 1; k <= o.bots; ++k) o.prepareProfile(k, session.world(k).prefs());
  std::vector<std::unique_ptr<Bot>> bots;
  for (int k = 1; k <= o.bots; ++k) {
    BotOptions bo;
    // Bot 1 starts at once, bot 2 after 2.5 s, bot 3 after 5 s.
    bo.startDelay = kStagger * static_cast<float>(k - 1);
    bo.trace = o.trace;
    bo.fight = o.fight;
    bo.hide = o.hide;
    if (o.team) {
      bo.team = k == 1 ? TeamRole::Host : TeamRole::Guest;
      bo.teamSize = o.bots;
    }
    auto bot = std::make_unique<Bot>(session.world(k), session.gestures(k), bo);
    // The listeners hold references to the judge and the session; both outlive the bots, which are
    // declared later and destroyed first.
    bot->SetClickListener([&judge, k](engine::Vector2 p, const std::string& what) { judge.NoteBotClick(k, p, what); });
    bot->SetProgressListener([&judge, k] { judge.NoteBotProgress(k); });
    // Typing goes through the session, so a recording holds it.
    bot->SetTypeListener([&session, k](const std::string& field, const std::string& text) {
      ScriptAction typed{ScriptAction::Kind::Type, field, text, 0};
      session.NoteAction(k, typed);
      session.ApplyAction(k, typed);
    });
    judge.Watch(k, session.world(k));
    judge.WatchBot(k);
    bots.push_back(std::move(bot));
  }

  using Clock = std::chrono::steady_clock;
  MatchResult result;
  LevelWatch level;
  const auto wallStart = Clock::now();
  const long limit = std::lround(o.minutes * 60.f / Session::kFrameTime);
  const long progressEvery = std::lround(kProgressEvery / Session::kFrameTime);
  long leaveUntil = -1;
  double botSeconds = 0;
  for (long frame = 1; frame <= limit; ++frame) {
    auto thinkStart = Clock::now();
    // Bots act first, so their input belongs to the frame that Step runs next and the judge sees
    // its outcome. Only this part counts as bot time.
    for (auto& bot : bots) bot->BeforeFrame();
    botSeconds += std::chrono::duration<double>(Clock::now() - thinkStart).count();
    session.Step();
    judge.AfterFrame(session.frames());
    // The host tells its friends the room's code.
    if (o.team && !bots.front()->roomCode().empty())
      for (auto& bot : bots) bot->TellCode(bots.front()->roomCode());
    for (int k = 1; k <= o.bots; ++k) {
      Bot& bot = *bots[static_cast<std::size_t>(k - 1)];
      if (!bot.wantsRestart()) continue;
      out << "bot " << k << ": closes the game and opens it again\n";
      // The judge lets go of the old world before Restart replaces it, then watches whatever world
      // the client has afterwards.
      judge.Unwatch(k);
      if (session.Restart(k).empty()) bot.Restarted(session.world(k), session.gestures(k));
      judge.Watch(k, session.world(k));
      judge.WatchBot(k);
    }
    if (frame % progressEvery == 0)
      for (int k = 1; k <= o.bots; ++k)
        out << "[" << frame * Session::kFrameTime << " s] bot " << k << ": " << bots[static_cast<std::size_t>(k - 1)]->ProgressLine() << "\n";
    // Once leaving has begun the level is no longer observed, so worlds emptying out cannot change
    // the result.
    if (leaveUntil < 0 && frame % 30 == 0) {
      level.Observe(session.worlds());
      if (level.cleared()) {
        result.cleared = true;
        result.simulatedSeconds = static_cast<double>(frame) * Session::kFrameTime;
        out << "[" << result.simulatedSeconds << " s] the level is cleared; the bots leave\n";
        for (auto& bot : bots) bot->Leave();
        leaveUntil = frame + std::lround(kLeaveSeconds / Session::kFrameTime);
      }
    }
    if (leaveUntil >= 0) {
      bool allLeft = true;
      for (auto& bot : bots) allLeft = allLeft && bot->left();
      // Bots that fail to get out hold the match up for at most kLeaveSeconds.
      if (allLeft || frame >= leaveUntil) break;
    }
  }
  if (!result.cleared) {
    result.simulatedSeconds = static_cast<double>(session.frames()) * Session::kFrameTime;
    // The last regular look may be up to 29 frames old, so the list of what is left is refreshed
    // before it is printed.
    level.Observe(session.worlds());
    out << "[" << result.simulatedSeconds << " s] the time is up; left to do: " << level.Remaining() << "\n";
  }
  result.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
  result.botSeconds = botSeconds;
  result.frameSeconds = result.wallSeconds;
  for (auto& bot : bots) result.perBot.push_back(bot->stats());
  session.Finish();
  result.violations = judge.ViolationsJson();
  // A violation gives 1 even when the level was cleared; otherwise cleared gives 0 and running out
  // of time gives 3.
  result.exitStatus = judge.violationCount() > 0 ? kMatchViolation : result.cleared ? kMatchCleared : kMatchTimeUp;
  return result;
}

}  // namespace lanterns::bots
