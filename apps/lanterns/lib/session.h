#pragma once
// The clients of one process: N worlds with seeds S, S+1, ..., each with its preference store,
// room client (sharing one embedded server unless a real one is named), scripted input and
// log echo, stepped together one fixed frame at a time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "apps/lanterns/lib/gestures.h"
#include "apps/lanterns/lib/recording.h"
#include "apps/lanterns/lib/timeline.h"

namespace engine {
class ContentLibrary;
class World;
}  // namespace engine
namespace server { class LocalServer; }
namespace lanterns::referee { class Referee; }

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
  /// Write a recording of everything the clients receive to this file; empty: none.
  std::string recordTo;
  /// Play this recording back: its seed and clients, no server, preferences as they were.
  std::shared_ptr<const Recording> replay;
  /// Judge every frame with a referee (see referee()).
  bool referee = false;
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
  /// Quits every client (flushing preferences) and prints the timeline's summary; with a
  /// recording made or played, first the hash of the final state (see StateHash).
  std::vector<ClientReport> Finish();

  /// A digest of every client's dump without its log and services: equal for a run and its
  /// replay. Printed as "final state hash: <16 hex digits>".
  std::string StateHash();
  /// The referee judging this run, when one was asked for (or started by StartReferee).
  referee::Referee* referee() const { return referee_.get(); }
  /// Starts judging from the next frame on (a script's "referee on"); no-op when it already does.
  void StartReferee();
  /// Why the session could not be set up as asked (a recording it cannot write); empty when fine.
  const std::string& setupError() const { return setupError_; }
  /// The recording being written, if any.
  RecordingWriter* recorder() const { return recorder_.get(); }
  /// Records a script's direct action on client k (applied by the caller, before the next Step).
  void NoteAction(int k, const ScriptAction& action);
  /// Applies a recorded script action to client k (a replay does; scripts act through their commands).
  void ApplyAction(int k, const ScriptAction& action);

 private:
  struct Client;
  void Echo(Client& c);
  /// Makes client c's world from the options and asks it to load scene 0.
  void StartWorld(Client& c);
  static void SetPrefs(engine::World& w, const std::map<std::string, engine::PrefValue>& values);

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
  std::unique_ptr<RecordingWriter> recorder_;
  std::unique_ptr<Replayer> replayer_;
  std::unique_ptr<referee::Referee> referee_;
  /// The frame being stepped, or between steps the next one (frames() + 1): what recordings note.
  long steppingFrame_ = 1;
  std::string setupError_;
};

/// Where client `k`'s preference file goes: "<profileDir>/client<k>/prefs.sqlite", or the
/// profile "client<k>" under the XDG data folder. Empty (with `error` set) when the folders
/// cannot be made.
std::string ClientPrefsPath(const std::string& profileDir, int k, std::string* error);

}  // namespace lanterns
