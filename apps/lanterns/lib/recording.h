#pragma once
// A recording of a run: everything each client received, frame by frame (its input events,
// the script's direct actions, what came from the room service and the state of its link),
// with the seed and the build. Each client is a function of its seed and of what it received,
// so playing a recording back, with no server and no bots, reaches the state the run reached,
// whichever server the run played against.
//
// The file: "LTRC", a version byte, then records of [u8 kind][u8 client][u32 frame][u32 size]
// [size bytes]; numbers little-endian. The first record is the header (seed, clients, build),
// the last an end mark with the frame count; a file without it was cut short.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/preferences.h"
#include "engine/input/input.h"
#include "net/protocol/transport.h"

namespace lanterns {

inline constexpr std::uint8_t kRecordingVersion = 2;
/// The largest file read back, and the largest single record: a hostile file cannot make a
/// replay allocate more.
inline constexpr std::uint64_t kMaxRecordingBytes = 1ull << 30;
inline constexpr std::uint32_t kMaxRecordBytes = 4u << 20;

enum class RecordKind : std::uint8_t {
  Header = 1,
  Prefs,       // the client's preferences when it started (frame 0) or was opened again
  Input,       // the input events queued for this frame
  Action,      // a script's direct action: text typed into a field, a preference set, a scene load
  Connect,     // the client opened a link (its number counts up from 0)
  // The link records start with the number of their link (a client's links count from 0): an
  // old link closed after the next was opened still writes its last words.
  Packets,     // packets that arrived on a link
  Link,        // a link's state changed (state byte, reason)
  RoundTrip,   // a link's round-trip estimate changed
  Restart,     // the client was closed and opened again before this frame
  End,         // the run's last frame
};

/// A script's action that goes to a world directly rather than through its input.
struct ScriptAction {
  /// Room: a room shortcut (solo, host, join, quick) with its goal as the number.
  enum class Kind : std::uint8_t { Type, PrefInt, PrefFloat, PrefString, PrefDelete, SceneIndex, SceneName, Room };
  Kind kind = Kind::Type;
  std::string target;  // object, preference key or scene name
  std::string text;    // text typed, string value
  double number = 0;   // int or float value, scene index
};

struct Record {
  RecordKind kind;
  int client = 0;
  long frame = 0;
  std::vector<std::uint8_t> bytes;
};

/// Writes a recording as the run goes: records reach the file in order, so memory stays flat
/// however long the run.
class RecordingWriter {
 public:
  /// Opens `path`; `error()` says why when it cannot.
  /// `profiles`: the clients kept their profiles in folders on disk (cloud account and all).
  RecordingWriter(const std::string& path, std::uint64_t seed, int clients, const std::string& build, bool ads,
                  bool profiles);
  ~RecordingWriter();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  void Prefs(int client, const std::map<std::string, engine::PrefValue>& values, long frame = 0);
  void Input(int client, long frame, const std::vector<engine::InputEvent>& events);
  void Action(int client, long frame, const ScriptAction& action);
  void Restart(int client, long frame);
  /// A transport for `client`'s next link that records what it hears from `inner`. `frame`
  /// reads the frame being stepped.
  std::unique_ptr<net::ClientTransport> Tap(int client, std::unique_ptr<net::ClientTransport> inner, const long* frame);
  /// Writes the end mark and closes the file.
  void End(long frames);

  void Write(RecordKind kind, int client, long frame, const std::vector<std::uint8_t>& bytes);

 private:
  std::string path_, error_;
  std::ofstream file_;
  std::map<int, int> links_;
  bool ended_ = false;
};

/// A recording read back whole, checked as it is read.
struct Recording {
  std::uint64_t seed = 0;
  int clients = 0;
  std::string build;
  /// Whether the simulated ads filled in the run.
  bool ads = false;
  /// Whether the clients kept their profiles in folders (a replay then gives each a fresh one).
  bool profiles = false;
  long frames = 0;
  std::map<int, std::map<std::string, engine::PrefValue>> prefs;
  std::vector<Record> records;

  /// Reads `path`; null with `error` set when the file is missing, foreign, of another version,
  /// too large, malformed or cut short.
  static std::shared_ptr<const Recording> Load(const std::string& path, std::string& error);
  /// The same from bytes in memory.
  static std::shared_ptr<const Recording> Parse(const std::vector<std::uint8_t>& bytes, std::string& error);
};

/// Plays a recording into a session's clients: the inputs and actions due each frame, and
/// transports that hand back what the clients received.
class Replayer {
 public:
  explicit Replayer(std::shared_ptr<const Recording> recording);
  const Recording& recording() const { return *recording_; }
  /// The frame about to be stepped.
  void BeginFrame(long frame) { frame_ = frame; }
  /// Whether `client` was restarted before this frame.
  bool RestartDue(int client) const;
  /// The script actions and input events `client` received at this frame.
  std::vector<ScriptAction> ActionsDue(int client) const;
  std::vector<engine::InputEvent> InputDue(int client) const;
  /// The preferences `client` reopened with at this frame, when it was reopened.
  bool PrefsDue(int client, std::map<std::string, engine::PrefValue>& out) const;
  /// A transport that plays back `client`'s next link.
  std::unique_ptr<net::ClientTransport> NextLink(int client);

  const long* frame() const { return &frame_; }
  /// The records of one client's link `link`, in order, for the transports.
  const std::vector<const Record*>& LinkRecords(int client, int link) const;

 private:
  std::shared_ptr<const Recording> recording_;
  long frame_ = 0;
  std::map<std::pair<int, long>, std::vector<const Record*>> byClientFrame_;
  std::map<std::pair<int, int>, std::vector<const Record*>> byLink_;
  std::map<int, int> nextLink_;
};

/// Decodes one input record's events; false when malformed.
bool DecodeInput(const std::vector<std::uint8_t>& bytes, std::vector<engine::InputEvent>& out);
/// Decodes a preferences record; false when malformed.
bool DecodePrefs(const std::vector<std::uint8_t>& bytes, std::map<std::string, engine::PrefValue>& out);
/// Decodes a script action; false when malformed.
bool DecodeAction(const std::vector<std::uint8_t>& bytes, ScriptAction& out);

}  // namespace lanterns
