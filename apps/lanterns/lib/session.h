#pragma once
// The clients of one process: N worlds with seeds S, S+1, ..., each with its preference store,
// room client (sharing one embedded server unless a real one is named), scripted input and
// log echo, stepped together one fixed frame at a time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "apps/lanterns/lib/gestures.h"
#include "apps/lanterns/lib/timeline.h"

namespace engine {
class ContentLibrary;
class World;
}  // namespace engine
namespace server { class LocalServer; }

namespace lanterns {

struct SessionOptions {
  int clients = 1;
  std::uint64_t seed = 1;
  /// "HOST:PORT" of a room server; empty: one embedded server shared by the clients.
  std::string server;
  /// Folder holding one sub-profile per client ("client1", ...); empty: the XDG data folder.
  std::string profileDir;
  /// Keep preferences in memory only (tests).
  bool memoryPrefs = false;
  /// Echo every log line to the error stream, not only warnings and errors.
  bool verbose = false;
  /// Keep frames to the wall clock (a frame every 1/60 s) instead of running as fast as the
  /// machine can. On by default with a real server, where other players live in real time.
  bool realTime = false;
  /// Whether the simulated ad network fills requests as the services settings say; off, no ad
  /// ever fills (scripted runs and tests: a timed interstitial would pause them).
  bool ads = false;
  /// Where content bundles are fetched; empty: the services settings' address.
  std::string bundleUrl;
};

class Session {
 public:
  /// Every frame lasts this long.
  static constexpr float kFrameTime = 1.f / 60.f;

  /// Builds the clients and asks each to load scene 0 (it is there after the first Step).
  /// `out` receives the timeline; `err` log echoes and set-up warnings.
  Session(SessionOptions options, std::shared_ptr<const engine::ContentLibrary> content, std::ostream& out,
          std::ostream& err);
  ~Session();

  int size() const { return static_cast<int>(clients_.size()); }
  /// Client k, 1-based.
  engine::World& world(int k);
  Gestures& gestures(int k);
  /// The cursor into client k's log that dumps read from.
  std::size_t& dumpCursor(int k);
  std::vector<engine::World*> worlds() const;
  /// Frames stepped so far.
  long frames() const { return frames_; }

  /// One frame of kFrameTime for every client that has not quit.
  void Step() { Step(kFrameTime); }
  /// One frame of `dt` seconds (a window steps on the wall clock).
  void Step(float dt);
  /// Runs after every step (a window draws the frame and reads the person's input there).
  void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
  /// Quits client k (flushing its preferences) and starts it again from scene 0 with the same
  /// seed and profile, as a player closing and reopening the game; its first frame is the next
  /// Step. Returns why it cannot ("" when done).
  std::string Restart(int k);
  /// Marks client k's world as held outside the session (the window draws it): it never restarts.
  void KeepWorld(int k);
  /// Quits every client (the window's close button).
  void QuitAll();
  /// Whether every client has quit.
  bool allQuit() const;
  /// Quits every client (flushing preferences) and prints the timeline's summary.
  std::vector<ClientReport> Finish();

 private:
  struct Client;
  void Echo(Client& c);
  /// Makes client c's world from the options and asks it to load scene 0.
  void StartWorld(Client& c);

  SessionOptions options_;
  std::shared_ptr<const engine::ContentLibrary> content_;
  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<server::LocalServer> server_;
  Timeline timeline_;  // before the clients: their worlds report scene loads to it
  std::vector<std::unique_ptr<Client>> clients_;
  long frames_ = 0;
  bool finished_ = false;
  std::chrono::steady_clock::time_point nextFrame_{};
  std::function<void()> frameHook_;
};

/// Where client `k`'s preference file goes: "<profileDir>/client<k>/prefs.sqlite", or the
/// profile "client<k>" under the XDG data folder. Empty (with `error` set) when the folders
/// cannot be made.
std::string ClientPrefsPath(const std::string& profileDir, int k, std::string* error);

}  // namespace lanterns
