#pragma once
// A short human-readable account of a run, printed as it happens: rooms joined, scenes and the
// level loaded, characters spawned, and at the end how far each client's character walked and
// where each client sees the others' characters compared with where their owners have them.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace lanterns {

/// What one client saw, for the summary and for tests.
struct ClientReport {
  bool inRoom = false;
  bool levelLoaded = false;
  bool ownSpawned = false;
  /// Horizontal path length of the client's own character, metres.
  double walked = 0;
  engine::Vector3 ownPosition{};
  float ownYaw = 0;
  struct Remote {
    int ownerClient = 0;  // 0 when the owner is not one of this process's clients
    int ownerActor = 0;
    engine::Vector3 position{};
    /// Distance to the owner's own copy, metres (negative when the owner is not here to ask).
    double offset = -1;
  };
  std::vector<Remote> remotes;
};

class Timeline {
 public:
  explicit Timeline(std::ostream& out) : out_(out) {}

  /// Looks at every client after a frame and prints what changed. `worlds[k-1]` is client k.
  void Observe(const std::vector<engine::World*>& worlds);
  /// Client k's world finished loading a scene (every load, a reload of the same scene too).
  void SceneLoaded(const engine::World& w, int client, int buildIndex, const std::string& name);
  /// Client k's world was started again: what was tracked of the old one is forgotten.
  void Restarted(const engine::World& w, int client);
  /// Prints the end-of-run lines (distance walked, what each client sees of the others) and
  /// returns the same facts per client.
  std::vector<ClientReport> Summary(const std::vector<engine::World*>& worlds);

 private:
  struct Tracked {
    bool inRoom = false;
    std::string room;
    int players = 0;
    int levelLoads = 0;
    engine::Handle<engine::GameObject> own;
    engine::Vector3 lastOwn{};
    double walked = 0;
    bool ownSpawned = false, levelLoaded = false;
    struct Seen {
      engine::Handle<engine::GameObject> object;
      std::string whose;  // "own" or "client 2's"
      bool gone = false;
    };
    std::map<int, Seen> seen;  // by character object id
  };
  void Line(const engine::World& w, int client, const std::string& text);
  void ObserveRoom(engine::World& w, int client, Tracked& t);
  Tracked& At(int client);
  void ObserveCharacters(engine::World& w, int client, Tracked& t, const std::vector<engine::World*>& worlds);

  std::ostream& out_;
  std::vector<Tracked> clients_;
};

/// The run's first line: the seed, and when it was drawn for this run how to replay it.
void PrintSeed(std::ostream& out, std::uint64_t seed, bool drawn);
/// "(1.20, 0.00, -3.45)".
std::string FormatPoint(engine::Vector3 p);
/// The client (1-based) whose local player has actor number `actor`, or 0.
int ClientOfActor(const std::vector<engine::World*>& worlds, int actor);

}  // namespace lanterns
