#pragma once
// Plays the scripted matches on the real content and writes down every trigger event each client
// sends, one line an event: "client frame E|S|X collider | collider". A collider is named by its
// object's path, its type and the network view it travels with, so a log survives changes that
// leave the objects alone.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/script.h"
#include "apps/lanterns/lib/session.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "net/network_view.h"
#include "tests/apps/app_fixture.h"

namespace lanterns::test {

/// A scripted match: a script file under the source folder, its clients and seed.
struct TriggerMatch {
  const char* file;
  int clients;
  std::uint64_t seed;
};

inline const std::vector<TriggerMatch>& TriggerMatches() {
  static const std::vector<TriggerMatch> m = {
      {"bench/matches/solo_walk.txt", 1, 7},          {"bench/matches/room_of_four.txt", 4, 7},
      {"content/demo/two_players.txt", 2, 7},         {"content/demo/death_and_revival.txt", 2, 7},
      {"content/demo/pistol_and_torch.txt", 2, 7},    {"content/demo/door_mission_rune.txt", 2, 7},
      {"content/demo/torch_pickup.txt", 2, 7},
  };
  return m;
}

inline std::string DescribeCollider(engine::Collider& c) {
  std::string path;
  for (engine::Transform* t = c.transform(); t; t = t->parent())
    path = "/" + t->gameObject()->name() + path;
  const engine::TypeInfo* type = c.typeInfo();
  path += ":" + (type ? type->name : std::string("?"));
  if (auto* view = c.GetComponentInParent<net::NetworkView>()) path += "@" + std::to_string(view->viewID());
  return path;
}

/// A played match: its events in the order they were sent, and (when asked for) the pairs that
/// were within a slack of touching, as "client frame collider | collider".
struct TriggerMatchLog {
  std::vector<std::string> events;
  std::vector<std::string> near;
};

/// Runs `m` and returns its trigger events; with `nearSlack` > 0 also its near pairs. With
/// `fromContacts` the worlds find trigger overlaps from Bullet's contact manifolds.
inline TriggerMatchLog RecordTriggerMatch(const TriggerMatch& m, float nearSlack = 0.f, bool fromContacts = false) {
  std::ifstream in(SourceDir() + "/" + m.file);
  std::ostringstream text;
  text << in.rdbuf();
  std::ostringstream out, err;
  SessionOptions o;
  o.clients = m.clients;
  o.seed = m.seed;
  o.memoryPrefs = true;
  Session session(o, RealContent(), out, err);
  TriggerMatchLog result;
  std::vector<std::string>& log = result.events;
  std::map<int, engine::PhysicsWorld*> watched;
  auto watch = [&] {
    for (int k = 1; k <= session.size(); ++k) {
      engine::PhysicsWorld* pw = engine::PhysicsWorld::Find(session.world(k));
      if (!pw || watched[k] == pw) continue;
      watched[k] = pw;
      pw->ReadTriggersFromContacts(fromContacts);
      pw->WatchTriggers([&log, &session, k](engine::PhysicsWorld::TriggerEvent e, engine::Collider& a, engine::Collider& b) {
        const char* kind = e == engine::PhysicsWorld::TriggerEvent::Enter ? "E" : e == engine::PhysicsWorld::TriggerEvent::Stay ? "S" : "X";
        log.push_back(std::to_string(k) + " " + std::to_string(session.frames()) + " " + kind + " " + DescribeCollider(a) +
                      " | " + DescribeCollider(b));
      });
      if (nearSlack > 0.f)
        pw->WatchNearTriggers(nearSlack, [&result, &session, k](engine::Collider& a, engine::Collider& b) {
          engine::Collider* x = &a;
          engine::Collider* y = &b;
          if (y->GetInstanceID() < x->GetInstanceID()) std::swap(x, y);
          result.near.push_back(std::to_string(k) + " " + std::to_string(session.frames()) + " " + DescribeCollider(*x) +
                                " | " + DescribeCollider(*y));
        });
    }
  };
  session.SetFrameHook(watch);
  session.Step();
  watch();
  Interpreter interp(session, out, err);
  std::vector<std::string> errors;
  Script s = ParseScript(text.str(), m.file, session.size(), errors);
  for (const auto& e : errors) ADD_FAILURE() << e;
  EXPECT_EQ(interp.Run(s), 0) << m.file << "\n" << err.str();
  return result;
}

}  // namespace lanterns::test

namespace lanterns::test {

/// A match's log as kept beside the tests: every enter and exit line in full, and for each
/// client and second of play (60 frames) the number of events and a digest of all of them, stays
/// included, so the stays are compared without keeping millions of lines.
inline std::vector<std::string> CondenseTriggerLog(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  struct Window {
    long count = 0;
    std::uint64_t digest = 1469598103934665603ull;
  };
  std::map<std::pair<int, long>, Window> windows;
  for (const std::string& line : log) {
    std::istringstream in(line);
    int client = 0;
    long frame = 0;
    std::string kind;
    in >> client >> frame >> kind;
    if (kind != "S") out.push_back(line);
    Window& w = windows[{client, frame / 60}];
    ++w.count;
    for (unsigned char ch : line) w.digest = (w.digest ^ ch) * 1099511628211ull;
    w.digest = (w.digest ^ '\n') * 1099511628211ull;
  }
  for (const auto& [key, w] : windows) {
    std::ostringstream s;
    s << "# client " << key.first << " second " << key.second << ": " << w.count << " events, digest " << std::hex
      << w.digest;
    out.push_back(s.str());
  }
  return out;
}

inline std::string TriggerGoldenPath(const TriggerMatch& m) {
  std::string name = m.file;
  for (char& c : name)
    if (c == '/') c = '_';
  return SourceDir() + "/tests/physics/trigger_golden/" + name;
}

}  // namespace lanterns::test
