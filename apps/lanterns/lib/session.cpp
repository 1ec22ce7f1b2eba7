#include "apps/lanterns/lib/session.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include "apps/lanterns/lib/embedded_server.h"
#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/prefs/sqlite_preferences.h"
#include "net/room_client.h"
#include "platform/cloud/service_settings.h"
#include "server/local_server.h"

namespace lanterns {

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
  if (options_.server.empty()) server_ = std::make_shared<server::LocalServer>(server::ServerOptions{}, options_.seed);
  for (int k = 1; k <= options_.clients; ++k) {
    auto c = std::make_unique<Client>();
    c->number = k;
    if (!options_.memoryPrefs) {
      std::string why;
      c->prefsPath = ClientPrefsPath(options_.profileDir, k, &why);
      if (c->prefsPath.empty()) err_ << "client " << k << ": " << why << "; its preferences stay in memory for this run\n";
    }
    StartWorld(*c);
    clients_.push_back(std::move(c));
  }
}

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
  auto& rc = net::RoomClient::Of(w);
  if (server_) {
    UseEmbeddedServer(rc, server_);
  } else {
    for (const char* region : {"eu", "ru", "us", "asia"}) rc.settings().regionAddresses[region] = options_.server;
  }
  w.OnSceneLoaded([this, k, &w](const engine::SceneInfo& scene, engine::LoadSceneMode) {
    timeline_.SceneLoaded(w, k, scene.buildIndex, scene.name);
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
  c.gestures.reset();
  c.world.reset();  // closes its room link and its preference file
  StartWorld(c);
  for (const auto& [key, value] : kept) {
    if (auto* i = std::get_if<std::int32_t>(&value)) c.world->prefs().SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value)) c.world->prefs().SetFloat(key, *f);
    else c.world->prefs().SetString(key, std::get<std::string>(value));
  }
  timeline_.Restarted(*c.world, k);
  return {};
}

void Session::KeepWorld(int k) { clients_.at(static_cast<std::size_t>(k - 1))->kept = true; }

Session::~Session() = default;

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
    if (nextFrame_ == std::chrono::steady_clock::time_point{} || now - nextFrame_ > frame * 10) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += frame;
  }
  for (auto& c : clients_) {
    if (c->world->quitRequested()) continue;
    c->gestures->BeforeFrame();
    c->world->Step(dt);
    Echo(*c);
  }
  ++frames_;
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

std::vector<ClientReport> Session::Finish() {
  if (finished_) return {};
  finished_ = true;
  auto reports = timeline_.Summary(worlds());
  for (auto& c : clients_) {
    c->world->Quit();
    Echo(*c);
  }
  out_.flush();
  return reports;
}

}  // namespace lanterns
