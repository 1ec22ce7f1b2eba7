/*
 * Turns what the worlds show after a frame into printed lines and end-of-run figures. Nobody
 * announces rooms or characters to it: Observe compares a world with what was remembered for that
 * client and prints the differences, while scene loads and restarts arrive as calls. Summary
 * prints and returns the totals gathered this way, along with positions read at that moment. Lists
 * of worlds are in client order, entry i being client i + 1, and the remembered state follows the
 * same order.
 */
#include "apps/lanterns/lib/timeline.h"

#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace lanterns {

namespace {

/// The characters in a world: objects tagged "Player" that carry a network view.
std::vector<std::pair<engine::GameObject*, net::NetworkView*>> Characters(engine::World& w) {
  // A view whose ID is 0 is left out, so such an object goes unreported until it has another ID.
  std::vector<std::pair<engine::GameObject*, net::NetworkView*>> out;
  for (engine::GameObject* go : w.FindGameObjectsWithTag("Player"))
    if (auto* v = go->GetComponent<net::NetworkView>(); v && v->viewID() != 0) out.emplace_back(go, v);
  return out;
}

// Height is ignored, so jumping or falling adds nothing: from (0, 0, 0) to (3, 5, 4) is 5 here but
// about 7.07 in Distance.
double Horizontal(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

double Distance(engine::Vector3 a, engine::Vector3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

std::string Fixed(double v, int decimals = 2) {
  // With two decimals the limit is 0.005: -0.004 becomes 0, while -0.006 still prints as "-0.01".
  if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0;  // no "-0.00"
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

std::string FormatPoint(engine::Vector3 p) { return "(" + Fixed(p.x) + ", " + Fixed(p.y) + ", " + Fixed(p.z) + ")"; }

// Looks the actor up among this process's worlds that are in a room; 0 means that none of them
// plays it.
int ClientOfActor(const std::vector<engine::World*>& worlds, int actor) {
  if (actor == 0) return 0;
  for (std::size_t i = 0; i < worlds.size(); ++i)
    if (auto* rc = worlds[i]->GetSystem<net::RoomClient>(); rc && rc->session().InRoom() && rc->session().LocalPlayer().actorNumber == actor)
      return static_cast<int>(i) + 1;
  return 0;
}

void PrintSeed(std::ostream& out, std::uint64_t seed, bool drawn) {
  out << "[  0.00 s] seed " << seed;
  if (drawn) out << " (drawn for this run; --seed " << seed << " replays it)";
  out << "\n";
}

void Timeline::Line(const engine::World& w, int client, const std::string& text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%6.2f s] ", w.time().realtimeSinceStartup);
  out_ << stamp << "client " << client << ": " << text << "\n";
}

void Timeline::Restarted(const engine::World& w, int client) {
  // Replacing the whole entry forgets the objects of the destroyed world and starts the walked
  // distance and the load count afresh.
  At(client) = Tracked{};
  Line(w, client, "restarted with the same profile");
}

void Timeline::Observe(const std::vector<engine::World*>& worlds) {
  if (clients_.size() < worlds.size()) clients_.resize(worlds.size());
  for (std::size_t i = 0; i < worlds.size(); ++i) {
    int client = static_cast<int>(i) + 1;
    // The room comes first so that a join is printed ahead of the characters that appear with it.
    ObserveRoom(*worlds[i], client, clients_[i]);
    ObserveCharacters(*worlds[i], client, clients_[i], worlds);
  }
}

void Timeline::ObserveRoom(engine::World& w, int client, Tracked& t) {
  auto* rc = w.GetSystem<net::RoomClient>();
  const net::Room* room = rc ? rc->session().currentRoom() : nullptr;
  if (!room) {
    if (t.inRoom) Line(w, client, "left the room \"" + t.room + "\"");
    t.inRoom = false;
    return;
  }
  if (!t.inRoom) {
    t.inRoom = true;
    t.room = room->name;
    // The count is remembered on entry so that the next frame does not print it as a change.
    t.players = room->playerCount;
    std::string how = rc->session().offlineMode() ? "entered the offline room \"" : "joined the room \"";
    Line(w, client, how + room->name + "\" as actor " + std::to_string(rc->session().LocalPlayer().actorNumber) +
                        (rc->session().IsHost() ? ", the host" : "") + " (" + Plural(room->playerCount, "player", "players") +
                        ")");
    return;
  }
  if (room->playerCount != t.players) {
    t.players = room->playerCount;
    Line(w, client, "the room now has " + Plural(room->playerCount, "player", "players"));
  }
}

// Grows on demand, since a scene can load during the first step, before Observe has sized the
// list. Growing may move the entries, so a reference from here must not be kept across a call that
// could grow it again.
Timeline::Tracked& Timeline::At(int client) {
  if (clients_.size() < static_cast<std::size_t>(client)) clients_.resize(static_cast<std::size_t>(client));
  return clients_[static_cast<std::size_t>(client) - 1];
}

void Timeline::SceneLoaded(const engine::World& w, int client, int buildIndex, const std::string& name) {
  Tracked& t = At(client);
  std::string what = "scene " + std::to_string(buildIndex) + " \"" + name + "\"";
  // Build index 2 is the level; other scenes get a plain line and leave the level's state alone.
  if (buildIndex != 2) {
    Line(w, client, what + " loaded");
    return;
  }
  t.levelLoaded = true;
  // A second load of the level on one visit would give the player a second character.
  Line(w, client, ++t.levelLoads == 1 ? "level loaded (" + what + ")" : "level loaded again (" + what + ")");
}

// First marks known characters that have gone, then announces new ones, then adds to the distance
// walked. Entries stay in seen after their object is gone, so one still listed while its
// destruction is pending is not announced a second time.
void Timeline::ObserveCharacters(engine::World& w, int client, Tracked& t, const std::vector<engine::World*>& worlds) {
  for (auto& [id, s] : t.seen)
    if (!s.gone && (!s.object || s.object->destroyPending())) {
      s.gone = true;
      Line(w, client, s.whose + " character is gone");
    }
  for (auto [go, view] : Characters(w)) {
    int id = go->GetInstanceID();
    if (t.seen.count(id)) continue;
    engine::Vector3 p = go->transform()->position();
    if (view->IsMine()) {
      t.own = go;
      // Measuring starts at the spawn point; otherwise the first sum would include the way from
      // the origin or from an earlier character.
      t.lastOwn = p;
      t.ownSpawned = true;
      t.seen[id] = {go, "own"};
      Line(w, client, "own character \"" + go->name() + "\" spawned at " + FormatPoint(p));
    } else {
      int owner = ClientOfActor(worlds, view->ownerActorNr());
      std::string whose = owner ? "client " + std::to_string(owner) : "actor " + std::to_string(view->ownerActorNr());
      t.seen[id] = {go, whose + "'s"};
      Line(w, client, whose + "'s character \"" + go->name() + "\" appeared at " + FormatPoint(p));
    }
  }
  if (engine::GameObject* own = t.own.get()) {
    engine::Vector3 p = own->transform()->position();
    // The path is added up frame by frame, so 3 m out and 3 m back count as 6.
    t.walked += Horizontal(p, t.lastOwn);
    t.lastOwn = p;
  }
}

std::vector<ClientReport> Timeline::Summary(const std::vector<engine::World*>& worlds) {
  if (clients_.size() < worlds.size()) clients_.resize(worlds.size());
  std::vector<ClientReport> reports(worlds.size());
  for (std::size_t i = 0; i < worlds.size(); ++i) {
    engine::World& w = *worlds[i];
    int client = static_cast<int>(i) + 1;
    Tracked& t = clients_[i];
    ClientReport& r = reports[i];
    r.inRoom = t.inRoom;
    r.levelLoaded = t.levelLoaded;
    r.ownSpawned = t.ownSpawned;
    r.walked = t.walked;
    if (engine::GameObject* own = t.own.get()) {
      r.ownPosition = own->transform()->position();
      r.ownYaw = own->transform()->eulerAngles().y;
      Line(w, client, "walked " + Fixed(t.walked) + " m; now at " + FormatPoint(r.ownPosition) + " facing " +
                          Fixed(r.ownYaw, 0) + "°");
    } else {
      Line(w, client, t.ownSpawned ? "own character is gone" : "has no character of its own");
    }
    for (auto [go, view] : Characters(w)) {
      if (view->IsMine()) continue;
      ClientReport::Remote rem;
      rem.ownerActor = view->ownerActorNr();
      rem.ownerClient = ClientOfActor(worlds, rem.ownerActor);
      rem.position = go->transform()->position();
      std::string text;
      if (rem.ownerClient) {
        auto* rc = worlds[static_cast<std::size_t>(rem.ownerClient) - 1]->GetSystem<net::RoomClient>();
        // The character is looked up by the same view ID in its owner's world, which pairs the
        // copy seen here with the original. Without a match the position is still reported, but
        // offset is not set.
        net::NetworkView* original = rc ? rc->replication().FindView(view->viewID()) : nullptr;
        text = "sees client " + std::to_string(rem.ownerClient) + "'s character at " + FormatPoint(rem.position);
        if (original && original->gameObject()) {
          rem.offset = Distance(rem.position, original->gameObject()->transform()->position());
          text += ", " + Fixed(rem.offset) + " m from where client " + std::to_string(rem.ownerClient) + " has it";
        }
      } else {
        text = "sees actor " + std::to_string(rem.ownerActor) + "'s character at " + FormatPoint(rem.position);
      }
      Line(w, client, text);
      r.remotes.push_back(rem);
    }
  }
  return reports;
}

}  // namespace lanterns
