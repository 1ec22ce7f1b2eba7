/*
 * Builds a set of client worlds and steps them together, optionally recording what they receive or
 * feeding them from a recording. The constructor settles the options and makes the server and
 * recorder before the clients, because starting a world hooks it to whichever of these exist. A
 * step gathers and records input, advances the worlds in client order, then lets the referee, the
 * timeline and the frame hook see the finished frame. A restart swaps the world inside a client's
 * entry, so whatever was tied to the old world has to be hooked up again.
 */
#include "apps/lanterns/lib/session.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include "apps/lanterns/lib/dump.h"
#include "apps/lanterns/lib/embedded_server.h"
#include "apps/lanterns/lib/room_shortcut.h"
#include "engine/ui/input_field.h"
#include "referee/referee.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/prefs/sqlite_preferences.h"
#include "net/room_client.h"
#include "platform/cloud/service_settings.h"
#include "server/local_server.h"

namespace lanterns {

// gestures is built on a reference to world, so it is declared after it: members are destroyed in
// reverse order and gestures goes first.
struct Session::Client {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<Gestures> gestures;
  std::size_t dumpCursor = 0;
  std::size_t echoCursor = 0;
  int number = 0;
  /// The client's preference file; empty: its preferences live in memory.
  std::string prefsPath;
  /// Something outside the session holds on to the world (the window): it may not be replaced.
  bool kept = false;
};

// With profileDir "p" and k 2 the result is "p/client2/prefs.sqlite". Folders that already exist
// are no error, and a failure to make them comes back as an empty path, not an exception.
std::string ClientPrefsPath(const std::string& profileDir, int k, std::string* error) {
  std::string profile = "client" + std::to_string(k);
  if (profileDir.empty()) return engine::DefaultPreferencesPath(profile, error);
  std::filesystem::path dir = std::filesystem::path(profileDir) / profile;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    if (error) *error = "cannot make the profile folder " + dir.string() + ": " + ec.message();
    return {};
  }
  return (dir / "prefs.sqlite").string();
}

namespace {
/// The client keeps its preferences, cloud account, analytics events and services settings in
/// the folder of its preference file.
void UseProfileFolder(engine::World& w, const std::string& prefsPath) {
  w.prefs().SetBackend(engine::MakeSqlitePreferences(prefsPath));
  auto& services = platform::cloud::ServiceSettings::Of(w);
  services.profileFolder = std::filesystem::path(prefsPath).parent_path().string();
  platform::cloud::LoadServiceSettings(platform::cloud::ServiceSettingsPath(services.profileFolder), services, w.log());
}
}  // namespace

Session::Session(SessionOptions options, std::shared_ptr<const engine::ContentLibrary> content, std::ostream& out,
                 std::ostream& err)
    : options_(std::move(options)), content_(std::move(content)), out_(out), err_(err), timeline_(out) {
  if (options_.replay) {
    // The recording is the server: its seed and clients, and nothing to connect to.
    replayer_ = std::make_unique<Replayer>(options_.replay);
    options_.seed = options_.replay->seed;
    options_.clients = options_.replay->clients;
    options_.server.clear();
    // Profiles as the run had them: in memory, or fresh folders (the caller's profileDir).
    options_.memoryPrefs = !options_.replay->profiles || options_.profileDir.empty();
    options_.realTime = false;
    options_.recordTo.clear();
    options_.ads = options_.replay->ads;
  }
  // A replay has cleared the server address above, so an empty address alone does not mean that an
  // embedded server is wanted.
  if (options_.server.empty() && !replayer_)
    server_ = std::make_shared<server::LocalServer>(server::ServerOptions{}, options_.seed);
  if (!options_.recordTo.empty()) {
    recorder_ = std::make_unique<RecordingWriter>(options_.recordTo, options_.seed, options_.clients,
                                                  net::Link::BuildName(), options_.ads,
                                                  !options_.memoryPrefs);
    if (!recorder_->ok()) {
      // The message is copied before the writer is dropped. From here on a null recorder_ means no
      // recording, and the run itself goes on.
      setupError_ = recorder_->error();
      recorder_.reset();
    }
  }
  // No clients exist yet, so this call watches none; the loop below adds each one once it is made.
  if (options_.referee) StartReferee();
  for (int k = 1; k <= options_.clients; ++k) {
    auto c = std::make_unique<Client>();
    c->number = k;
    if (!options_.memoryPrefs) {
      std::string why;
      c->prefsPath = ClientPrefsPath(options_.profileDir, k, &why);
      if (c->prefsPath.empty()) err_ << "client " << k << ": " << why << "; its preferences stay in memory for this run\n";
    }
    StartWorld(*c);
    if (replayer_) {
      auto it = options_.replay->prefs.find(k);
      // Recorded preferences go in after StartWorld, which makes the store, and before the first
      // Step, which brings up scene 0.
      if (it != options_.replay->prefs.end()) SetPrefs(*c->world, it->second);
    }
    if (recorder_) recorder_->Prefs(k, c->world->prefs().values());
    clients_.push_back(std::move(c));
    if (referee_) referee_->Watch(k, *clients_.back()->world);
  }
}

// Adds and overwrites but deletes nothing: a key missing from values keeps what the store holds.
void Session::SetPrefs(engine::World& w, const std::map<std::string, engine::PrefValue>& values) {
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<std::int32_t>(&value)) w.prefs().SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value)) w.prefs().SetFloat(key, *f);
    else w.prefs().SetString(key, std::get<std::string>(value));
  }
}

void Session::StartReferee() {
  if (referee_) return;
  referee_ = std::make_unique<referee::Referee>();
  if (recorder_) referee_->SetRecording(recorder_->path());
  for (auto& c : clients_) referee_->Watch(c->number, *c->world);
}

// The action is stamped with the frame the next Step will run: after 10 frames it is noted for
// frame 11, and a replay applies what is due in a frame before that client's world steps.
void Session::NoteAction(int k, const ScriptAction& action) {
  if (recorder_) recorder_->Action(k, frames_ + 1, action);
}

void Session::ApplyAction(int k, const ScriptAction& a) {
  engine::World& w = world(k);
  using K = ScriptAction::Kind;
  switch (a.kind) {
    case K::Type:
      if (engine::GameObject* go = w.Find(a.target))
        if (auto* field = go->GetComponent<engine::InputField>()) field->TypeText(a.text);
      break;
    case K::PrefInt: w.prefs().SetInt(a.target, static_cast<std::int32_t>(a.number)); break;
    case K::PrefFloat: w.prefs().SetFloat(a.target, static_cast<float>(a.number)); break;
    case K::PrefString: w.prefs().SetString(a.target, a.text); break;
    case K::PrefDelete: w.prefs().DeleteKey(a.target); break;
    case K::SceneIndex: w.LoadScene(static_cast<int>(a.number)); break;
    case K::SceneName: w.LoadScene(a.target); break;
    // number carries the goal as its enum value, so 2 with target "A" means Join to room A.
    // Reordering RoomShortcut::Goal would change what existing recordings do.
    case K::Room: RoomShortcut::Of(w).Begin(static_cast<RoomShortcut::Goal>(static_cast<int>(a.number)), a.target); break;
  }
}

std::string Session::StateHash() {
  // FNV-1a over the dumps: short to print, and any difference in any client changes it.
  std::uint64_t h = 1469598103934665603ull;
  for (auto& c : clients_) {
    // A local cursor leaves the client's own dumpCursor where it was, so taking a hash does not
    // disturb later dumps.
    std::size_t cursor = c->world->log().written();
    Json dump = MakeDump(*c->world, c->number, "", cursor);
    dump.erase("log");
    dump.erase("logDropped");
    dump.erase("services");
    for (unsigned char ch : dump.dump()) {
      h ^= ch;
      h *= 1099511628211ull;
    }
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Wires up a fresh world in a set order: preferences and the settings file, then the options that
// override those settings, then the link and callbacks, and the request for scene 0 last, so that
// the scene finds everything in place. Client 3 of a run with seed 7 gets seed 9, and gets it
// again after a restart.
void Session::StartWorld(Client& c) {
  const int k = c.number;
  c.world = std::make_unique<engine::World>(
      engine::WorldOptions{options_.seed + static_cast<std::uint64_t>(k - 1), "client " + std::to_string(k)});
  engine::World& w = *c.world;
  c.gestures = std::make_unique<Gestures>(w);
  c.dumpCursor = 0;
  c.echoCursor = 0;
  if (!c.prefsPath.empty()) UseProfileFolder(w, c.prefsPath);
  auto& services = platform::cloud::ServiceSettings::Of(w);
  if (!options_.ads) services.ads.fillRate = 0;
  if (!options_.bundleUrl.empty()) services.bundles.url = options_.bundleUrl;
  auto& link = net::Link::Of(w);
  if (replayer_) {
    link.UseEmbeddedServer([this, k](engine::World&) { return replayer_->NextLink(k); });
  } else if (server_) {
    UseEmbeddedServer(link, server_);
  } else {
    for (const char* region : {"eu", "ru", "us", "asia"}) link.settings().regionAddresses[region] = options_.server;
  }
  w.OnSceneLoaded([this, k, &w](const engine::SceneInfo& scene, engine::LoadSceneMode) {
    timeline_.SceneLoaded(w, k, scene.buildIndex, scene.name);
  });
  if (recorder_)
    link.WrapTransports([this, k](std::unique_ptr<net::ClientTransport> inner) {
      // The tap gets the address of steppingFrame_, not its value, because the frame moves on
      // while the transport lives.
      return recorder_->Tap(k, std::move(inner), &steppingFrame_);
    });
  w.SetContent(content_);
  w.LoadScene(0);
}

std::string Session::Restart(int k) {
  Client& c = *clients_.at(static_cast<std::size_t>(k - 1));
  if (c.kept) return "client " + std::to_string(k) + "'s world is shown in the window and cannot restart";
  // Quitting flushes the preference file; a store kept in memory is carried over by hand.
  c.world->Quit();
  Echo(c);
  std::map<std::string, engine::PrefValue> kept;
  if (c.prefsPath.empty()) kept = c.world->prefs().values();
  // gestures goes before the world it refers to, and the old world goes before StartWorld opens
  // the same preference file again.
  c.gestures.reset();
  c.world.reset();  // closes its room link and its preference file
  StartWorld(c);
  // A replay reopens with the preferences the run reopened with: what the closing game wrote
  // last (its quit counter, say) reached the run's file after the copy above was taken.
  std::map<std::string, engine::PrefValue> reopened;
  if (replayer_ && replayer_->PrefsDue(k, reopened)) SetPrefs(*c.world, reopened);
  else SetPrefs(*c.world, kept);
  if (recorder_) {
    recorder_->Restart(k, frames_ + 1);
    recorder_->Prefs(k, c.world->prefs().values(), frames_ + 1);
  }
  if (referee_) referee_->Watch(k, *c.world);
  timeline_.Restarted(*c.world, k);
  return {};
}

void Session::KeepWorld(int k) { clients_.at(static_cast<std::size_t>(k - 1))->kept = true; }

// Defaulted here, where Client and the classes the header forward-declares are complete, as
// destroying a unique_ptr to them requires.
Session::~Session() = default;

// k is 1-based; 0 or a number above size() makes at() throw std::out_of_range. The reference is
// good until Restart replaces the world.
engine::World& Session::world(int k) { return *clients_.at(static_cast<std::size_t>(k - 1))->world; }
Gestures& Session::gestures(int k) { return *clients_.at(static_cast<std::size_t>(k - 1))->gestures; }
std::size_t& Session::dumpCursor(int k) { return clients_.at(static_cast<std::size_t>(k - 1))->dumpCursor; }

std::vector<engine::World*> Session::worlds() const {
  std::vector<engine::World*> out;
  for (auto& c : clients_) out.push_back(c->world.get());
  return out;
}

bool Session::allQuit() const {
  for (auto& c : clients_)
    if (!c->world->quitRequested()) return false;
  return true;
}

void Session::QuitAll() {
  for (auto& c : clients_) c->world->Quit();
}

void Session::Step(float dt) {
  if (options_.realTime) {
    auto now = std::chrono::steady_clock::now();
    auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kFrameTime));
    // The schedule starts over from now on the first frame, or when it is more than ten frames
    // (about 167 ms) behind. A smaller lag is caught up: sleep_until returns at once for a time
    // already past, so being 50 ms late gives about three frames without a sleep.
    if (nextFrame_ == std::chrono::steady_clock::time_point{} || now - nextFrame_ > frame * 10) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += frame;
  }
  steppingFrame_ = frames_ + 1;
  if (replayer_) {
    replayer_->BeginFrame(steppingFrame_);
    for (int k = 1; k <= size(); ++k)
      if (replayer_->RestartDue(k)) Restart(k);
  }
  for (auto& c : clients_) {
    // A client that has quit keeps its place in the list, so the numbers of the others do not
    // shift; it just gets no more input or frames.
    if (c->world->quitRequested()) continue;
    if (replayer_) {
      for (const ScriptAction& a : replayer_->ActionsDue(c->number)) ApplyAction(c->number, a);
      for (engine::InputEvent& e : replayer_->InputDue(c->number)) c->world->input().Push(std::move(e));
    } else {
      c->gestures->BeforeFrame();
    }
    // Input is recorded after this frame's events have been queued and before the world steps,
    // while they are still pending.
    if (recorder_) recorder_->Input(c->number, steppingFrame_, c->world->input().pending());
    c->world->Step(dt);
    Echo(*c);
  }
  ++frames_;
  // Between frames, what a client hears or does belongs to the next one.
  steppingFrame_ = frames_ + 1;
  // The observers run after the loop, so they compare clients that have all reached the same
  // frame.
  if (referee_) referee_->AfterFrame(frames_);
  timeline_.Observe(worlds());
  if (frameHook_) frameHook_();
}

void Session::Echo(Client& c) {
  const engine::Log& log = c.world->log();
  for (const engine::LogLine& l : log.Since(c.echoCursor))
    if (options_.verbose || l.level != engine::LogLevel::Info)
      err_ << "client " << c.number << ": " << engine::LogLevelName(l.level) << ": " << l.text << "\n";
  c.echoCursor = log.written();
}

// The hash and the summary are taken before the worlds quit, because quitting can still change
// preferences; the echo after Quit catches what closing logs. A second call does nothing and
// returns an empty list.
std::vector<ClientReport> Session::Finish() {
  if (finished_) return {};
  finished_ = true;
  if (recorder_ || replayer_) out_ << "final state hash: " << StateHash() << " after " << frames_ << " frames\n";
  if (recorder_) {
    recorder_->End(frames_);
    if (!recorder_->ok()) err_ << "lanterns: " << recorder_->error() << "\n";
    else out_ << "recording: " << recorder_->path() << "\n";
  }
  auto reports = timeline_.Summary(worlds());
  for (auto& c : clients_) {
    c->world->Quit();
    Echo(*c);
  }
  out_.flush();
  return reports;
}

}  // namespace lanterns
