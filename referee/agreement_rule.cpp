// Clients of one room agree on where their networked objects are, and on which exist.
#include <algorithm>
#include <set>

#include "engine/core/world.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "referee/rules.h"

namespace lanterns::referee {

namespace {

// Movement smaller than this per frame counts as standing still.
constexpr float kStillMetres = 0.01f;
// Seconds an object may exist on some clients and not on others (messages are on their way).
constexpr double kMissingSeconds = 3.0;
// Views followed at most; the level has far fewer, a broken run cannot grow the watch.
constexpr std::size_t kMaxViews = 4096;

/// Clients worth comparing: in the same room, in a level that is not loading.
std::string RoomOf(WatchedClient& c) {
  auto& rc = net::RoomSession::Of(*c.world);
  const net::Room* room = rc.currentRoom();
  if (!room || rc.offlineMode() || c.world->sceneLoadPending()) return {};
  return room->name + "#" + std::to_string(c.world->activeScene().buildIndex);
}

}  // namespace

void CheckAgreement(const Judge& judge, std::vector<WatchedClient>& clients, RoomViews& watched) {
  std::map<std::string, std::vector<WatchedClient*>> rooms;
  for (WatchedClient& c : clients)
    if (std::string r = RoomOf(c); !r.empty()) rooms[r].push_back(&c);
  // Rooms with fewer than two of the watched clients in them are forgotten.
  for (auto it = watched.begin(); it != watched.end();) {
    auto r = rooms.find(it->first);
    it = r != rooms.end() && r->second.size() >= 2 ? std::next(it) : watched.erase(it);
  }
  for (auto& [room, members] : rooms) {
    if (members.size() < 2) continue;
    std::map<int, ViewWatch>& views = watched[room];
    // What a client saw before it left the room says nothing of the copies it has now.
    std::set<int> ids;
    for (WatchedClient* c : members) ids.insert(c->id);
    for (auto& [id, view] : views) std::erase_if(view.byClient, [&](const auto& e) { return !ids.count(e.first); });
    std::set<int> present;
    // Which views each client has, and where they stand.
    std::map<int, std::set<int>> holders;
    std::map<int, std::string> names;
    for (WatchedClient* c : members) {
      const double now = c->world->time().realtimeSinceStartup;
      for (net::NetworkView* v : c->world->FindObjectsOfType<net::NetworkView>(true)) {
        const int id = v->viewID();
        if (id <= 0) continue;
        if (views.size() >= kMaxViews && !views.count(id)) continue;
        holders[id].insert(c->id);
        names.emplace(id, v->gameObject()->name());
        ViewWatch::Seen& seen = views[id].byClient[c->id];
        const engine::Vector3 at = v->transform()->position();
        const bool active = v->gameObject()->activeInHierarchy();
        const int object = v->gameObject()->GetInstanceID();
        if (!active || engine::Vector3::Distance(at, seen.position) > kStillMetres || active != seen.active ||
            object != seen.object)
          seen.stillSince = now;
        seen.position = at;
        seen.active = active;
        seen.object = object;
      }
    }
    for (auto& [id, who] : holders) {
      present.insert(id);
      ViewWatch& view = views[id];
      const long frame = judge.frame;
      if (who.size() < members.size()) {
        if (view.missingSince < 0) view.missingSince = frame;
        const double missingFor = static_cast<double>(frame - view.missingSince) * members.front()->world->time().unscaledDeltaTime;
        if (missingFor > kMissingSeconds && !view.reportedMissing) {
          view.reportedMissing = true;
          std::string lacking;
          for (WatchedClient* c : members)
            if (!who.count(c->id)) lacking += (lacking.empty() ? "" : ",") + std::to_string(c->id);
          judge.report({"disagree", frame, *who.begin(), names[id] + " (view " + std::to_string(id) + ")",
                        "exists on some clients but not on client(s) " + lacking + " for " +
                            std::to_string(kMissingSeconds).substr(0, 3) + " s"});
        }
        continue;
      }
      view.missingSince = -1;
      view.reportedMissing = false;
      // Every client has it: compare those where it has stood still long enough.
      const WatchedClient* first = nullptr;
      const ViewWatch::Seen* ref = nullptr;
      bool disagree = false;
      float worst = 0;
      int other = 0;
      for (WatchedClient* c : members) {
        const ViewWatch::Seen& s = view.byClient[c->id];
        if (!s.active || c->world->time().realtimeSinceStartup - s.stillSince < judge.options.stillSeconds) {
          ref = nullptr;
          disagree = false;
          break;
        }
        if (!ref) {
          ref = &s;
          first = c;
          continue;
        }
        const float d = engine::Vector3::Distance(ref->position, s.position);
        if (d > judge.options.disagreeMetres && d > worst) {
          worst = d;
          other = c->id;
          disagree = true;
        }
      }
      if (disagree && !view.reportedPosition) {
        view.reportedPosition = true;
        judge.report({"disagree", frame, first->id, names[id] + " (view " + std::to_string(id) + ")",
                      "client " + std::to_string(first->id) + " has it still at " + Where(ref->position) + ", client " +
                          std::to_string(other) + " " + std::to_string(worst).substr(0, 5) + " m away"});
      } else if (!disagree && ref) {
        view.reportedPosition = false;
      }
    }
    // Views gone from every client are forgotten.
    for (auto it = views.begin(); it != views.end();) it = present.count(it->first) ? std::next(it) : views.erase(it);
  }
}

}  // namespace lanterns::referee
