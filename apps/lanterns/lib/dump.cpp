/*
 * Writes a world's state as one JSON value, for scripts and tests to read. MakeDump walks the
 * objects that pass the name filter, lists their components through the reflection data, and adds
 * preferences, the room, the online services and the log lines since the caller's cursor.
 * TidyNumbers runs over the finished tree last, so every part gets the same number format.
 */
#include "apps/lanterns/lib/dump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "apps/lanterns/lib/services_dump.h"
#include "engine/core/field_json.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "net/room_client.h"

namespace lanterns {

namespace {

Json Vec(engine::Vector3 v) { return {v.x, v.y, v.z}; }

// The string case comes last and is unchecked: std::get throws if the variant holds some other
// type, so a new kind of preference needs a branch here.
Json PrefJson(const engine::PrefValue& v) {
  if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return *f;
  return std::get<std::string>(v);
}

// Gives null both without a room client and outside a room, so the dump keeps its "room" key
// either way.
Json RoomJson(engine::World& world) {
  auto* client = world.GetSystem<net::RoomClient>();
  if (!client) return nullptr;
  const net::RoomSession* rc = &client->session();
  const net::Room* room = rc->currentRoom();
  if (!room) return nullptr;
  return {{"name", room->name},
          {"players", room->playerCount},
          {"maxPlayers", room->maxPlayers},
          {"host", rc->hostActorNr()},
          {"isHost", rc->IsHost()},
          {"myActor", rc->LocalPlayer().actorNumber},
          {"offline", rc->offlineMode()}};
}

Json ComponentJson(const engine::Component& c, const engine::TypeInfo& type) {
  Json out = Json::object();
  out["enabled"] = c.enabled();
  for (const engine::FieldInfo* f : type.AllFields()) {
    // A field needs both the dump flag and a writer to appear.
    if (!(f->flags & engine::kDump) || !f->write) continue;
    try {
      out[f->name] = engine::WriteField(*f, c);
    } catch (const std::exception& e) {
      // A field that cannot be shown must not take the dump down with it.
      out[f->name] = std::string("<unreadable: ") + e.what() + ">";
    }
  }
  return out;
}

Json ObjectJson(const engine::GameObject& go) {
  const engine::Transform& t = *go.transform();
  Json comps = Json::object();
  std::map<std::string, int> seen;
  for (const auto& c : go.components()) {
    // The transform is left out because the object's own position and rotation already show it.
    if (c->destroyPending() || dynamic_cast<const engine::Transform*>(c.get())) continue;
    const engine::TypeInfo* type = engine::TypeRegistry::Global().Of(*c);
    if (!type) continue;
    // Keys must differ within one object: the first component of a type keeps the plain name, the
    // second becomes "Name#2". Unregistered types were skipped above and use up no number.
    int n = ++seen[type->name];
    comps[n == 1 ? type->name : type->name + "#" + std::to_string(n)] = ComponentJson(*c, *type);
  }
  return {{"name", go.name()},
          {"tag", go.tag()},
          {"layer", go.layer()},
          {"active", go.activeInHierarchy()},
          {"position", Vec(t.position())},
          {"rotation", Vec(t.eulerAngles())},
          {"components", std::move(comps)}};
}

/// "Root/Child/Name": the names from the object's root down to it.
std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

bool Picked(const std::string& filter, const engine::GameObject& go) {
  if (filter.empty()) return true;
  // A filter with a '/' reads the object's path, so it can name one character's hand.
  return filter.find('/') == std::string::npos ? NameMatches(filter, go.name()) : NameMatches(filter, PathOf(go));
}

}  // namespace

// The whole name must match, not a part of it. An empty pattern matches just an empty name; Picked
// handles the empty filter, which means everything, before calling this.
bool NameMatches(const std::string& pattern, const std::string& name) {
  // Iterative wildcard match with one backtrack point for the last '*'.
  std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for no characters; `mark` remembers where its text begins.
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the last star takes one more character and matching resumes behind it. With
      // "a*c" and "abcc", the star grows from "" to "b" to "bc", and then the final c fits.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Shortens floats that were widened to double: 0.1f would print as 0.10000000149011612 and becomes
// 0.1. Works in place, down through arrays and objects.
void TidyNumbers(Json& j) {
  if (j.is_structured()) {
    for (auto& e : j) TidyNumbers(e);
    return;
  }
  if (!j.is_number_float()) return;
  double d = j.get<double>();
  if (!std::isfinite(d)) {
    // JSON has no way to write NaN or infinity.
    j = nullptr;
    return;
  }
  if (d == 0) {
    j = 0.0;  // no "-0.0"
    return;
  }
  float f = static_cast<float>(d);
  // The double 0.1 changes on the way through float, so it is kept as it is; the widened 0.1f does
  // not, and goes on.
  if (static_cast<double>(f) != d) return;  // a real double: leave it
  char buf[32];
  // to_chars gives the shortest digits that read back as the same float. It writes no terminator,
  // which strtod needs; the buffer has room to spare for it.
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = '\0';
  j = std::strtod(buf, nullptr);
}

Json MakeDump(engine::World& world, int client, const std::string& filter, std::size_t& logCursor) {
  Json objects = Json::array();
  for (engine::GameObject* go : world.AllObjects())
    if (!go->destroyPending() && Picked(filter, *go)) objects.push_back(ObjectJson(*go));

  Json prefs = Json::object();
  for (const auto& [k, v] : world.prefs().values()) prefs[k] = PrefJson(v);

  auto lines = world.log().Since(logCursor);
  // Keeps the newest lines and counts the older ones as "logDropped". The comparison comes first
  // because the sizes are unsigned and the subtraction would wrap.
  std::size_t dropped = lines.size() > kDumpLogLines ? lines.size() - kDumpLogLines : 0;
  Json log = Json::array();
  for (std::size_t i = dropped; i < lines.size(); ++i)
    log.push_back({{"level", engine::LogLevelName(lines[i].level)}, {"frame", lines[i].frame}, {"text", lines[i].text}});
  // Moves past the dropped lines too, so the next dump with this cursor starts at what is logged
  // from now on.
  logCursor = world.log().written();

  const engine::SceneInfo& scene = world.activeScene();
  // Time is rounded to a millionth of a second: 1.23456789 becomes 1.234568.
  Json dump = {{"client", client},
                         {"frame", world.time().frameCount},
                         {"time", std::round(world.time().time * 1e6) / 1e6},
                         {"scene", {{"index", scene.buildIndex}, {"name", scene.name}}},
                         {"room", RoomJson(world)},
                         {"objects", std::move(objects)},
                         {"prefs", std::move(prefs)},
                         {"log", std::move(log)},
                         {"logDropped", dropped}};
  // The online services show up once a client has started one.
  if (Json services = ServicesJson(world); !services.is_null()) dump["services"] = std::move(services);
  TidyNumbers(dump);
  return dump;
}

}  // namespace lanterns
