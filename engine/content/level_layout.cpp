/*
 * Expands a layout into four JSON entries, each a named group of children: Level, Doorways, Rooms
 * and Spots. ExpandLayout runs one Expander, whose methods share the storeys, wall thickness,
 * looks and room centres. The order of calls matters: looks and storeys are read before the
 * elements that use them, doorways before the walls they cut, and rooms before the spots that name
 * them. Problems are added to the error list without stopping the later steps.
 */
#include "engine/content/level_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxElements = 10000;  // per list: a layout is hand-written
// Largest magnitude that Number and Point accept, so it also bounds sizes and angles read through
// them.
constexpr double kMaxCoordinate = 100000;
constexpr double kPi = 3.14159265358979323846;

// `y` is the level of floor tops, wall bases and markers; `height` is what a wall gets when it
// states none.
struct Storey {
  double y = 0, height = 3.5;
};

// Four decimals drop floating-point noise: 0.30000000000000004 becomes 0.3.
double Round(double v) { return std::round(v * 10000) / 10000; }

json Vec(double x, double y, double z) { return json::array({Round(x), Round(y), Round(z)}); }

struct Expander {
  Expander(const std::string& f, std::vector<std::string>& e) : file(f), errors(e) {}
  // `file` and `errors` are references, so the caller's objects must outlive the Expander.
  const std::string& file;
  std::vector<std::string>& errors;
  // Prefix of each message from Error; set it before checking an element, or the message names the
  // previous one.
  std::string what;  // "wall 'CorridorNorth'"
  double wallThickness = 0.2;
  std::map<std::string, Storey> storeys;
  // Storey for elements that name none. It is kept apart because the map sorts by name and loses
  // the order of the list.
  std::string firstStorey;
  // Each room's storey and its [x, z] centre, filled by Rooms and read by Spots.
  std::map<std::string, std::pair<Storey, std::array<double, 2>>> roomCentres;
  json looks = json::object();  // "floors", "walls", "ramps": the Look each of them wears

  void Error(const std::string& m) { errors.push_back(file + ": layout " + what + ": " + m); }

  // True only when `out` was written. A missing or bad value leaves `out` alone, so callers put
  // the default in it first.
  bool Number(const json& e, const char* key, double& out, bool required) {
    auto it = e.find(key);
    if (it == e.end()) {
      if (required) Error(std::string("needs '") + key + "'");
      return false;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>()) || std::fabs(it->get<double>()) > kMaxCoordinate) {
      Error(std::string("'") + key + "' expects a number");
      return false;
    }
    out = it->get<double>();
    return true;
  }

  // An optional size that must be above zero; false (with an error) when it is given and is not.
  bool Positive(const json& e, const char* key, double& out) {
    double v = out;
    // Number returns false for a missing key as well as a bad one. Missing is fine here and keeps
    // the default; bad has already been reported.
    if (!Number(e, key, v, false)) return !e.contains(key);
    if (v <= 0) {
      Error(std::string("'") + key + "' must be positive");
      return false;
    }
    out = v;
    return true;
  }

  // The length must be exactly `n`. On failure `out` may be partly filled, so callers must not use
  // it.
  bool Point(const json& v, double* out, std::size_t n, const char* key) {
    if (!v.is_array() || v.size() != n) {
      Error(std::string("'") + key + "' expects [" + (n == 2 ? "x, z" : "x, y, z") + "]");
      return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || std::fabs(v[i].get<double>()) > kMaxCoordinate) {
        Error(std::string("'") + key + "' expects numbers");
        return false;
      }
      out[i] = v[i].get<double>();
    }
    return true;
  }

  bool Point(const json& e, const char* key, double* out, std::size_t n) {
    auto it = e.find(key);
    if (it == e.end()) {
      Error(std::string("needs '") + key + "'");
      return false;
    }
    return Point(*it, out, n, key);
  }

  // Starts an element: its name and storey. False when it cannot be used at all.
  bool Begin(const json& e, const char* kind, std::size_t index, std::string& name, Storey& storey) {
    // Until the name is known the zero-based index identifies the element, as in "wall 3".
    what = std::string(kind) + " " + std::to_string(index);
    if (!e.is_object()) {
      Error("expects an object");
      return false;
    }
    auto n = e.find("name");
    if (n == e.end() || !n->is_string() || n->get<std::string>().empty()) {
      Error("needs a \"name\"");
      return false;
    }
    name = n->get<std::string>();
    what = std::string(kind) + " '" + name + "'";
    return StoreyOf(e, storey);
  }

  // With no storeys the fallback key is empty and finds nothing, so each element that relies on it
  // fails with its own message.
  bool StoreyOf(const json& e, Storey& storey) {
    std::string key = firstStorey;
    if (auto s = e.find("storey"); s != e.end()) {
      if (!s->is_string()) {
        Error("'storey' expects a storey name");
        return false;
      }
      key = s->get<std::string>();
    }
    auto it = storeys.find(key);
    if (it == storeys.end()) {
      Error(key.empty() ? "the layout has no storeys" : "unknown storey '" + key + "'");
      return false;
    }
    storey = it->second;
    return true;
  }

  // A missing list gives null without an error, as every section is optional; a wrong type or too
  // many entries gives null with one. The pointer refers into `layout`.
  const json* List(const json& layout, const char* key) {
    auto it = layout.find(key);
    if (it == layout.end()) return nullptr;
    what = std::string("'") + key + "'";
    if (!it->is_array()) {
      Error("expects a list");
      return nullptr;
    }
    if (it->size() > kMaxElements) {
      Error("holds more than " + std::to_string(kMaxElements) + " entries");
      return nullptr;
    }
    return &*it;
  }

  // `position` is the centre of the box. Without a rotation the key is left out.
  static json Box(const std::string& name, const json& position, const json& size, const json* rotation = nullptr) {
    json o = {{"name", name}, {"position", position}};
    if (rotation) o["rotation"] = *rotation;
    o["components"] = json::array({{{"type", "BoxCollider"}, {"fields", {{"size", size}, {"navWalkable", true}}}}});
    return o;
  }

  /// Gives a built box the look of its kind, when the layout names one.
  void Dress(json& box, const char* kind) const {
    auto it = looks.find(kind);
    if (it == looks.end()) return;
    // Needs the "components" array that Box creates, so call it on a box already built.
    box["components"].push_back({{"type", "Look"}, {"fields", *it}});
  }

  void Looks(const json& layout) {
    auto it = layout.find("looks");
    if (it == layout.end()) return;
    what = "'looks'";
    if (!it->is_object()) {
      Error("expects an object of \"floors\", \"walls\" and \"ramps\"");
      return;
    }
    // Each kind is checked by itself: a bad one is reported and the others are still kept.
    for (auto k = it->begin(); k != it->end(); ++k) {
      if (k.key() != "floors" && k.key() != "walls" && k.key() != "ramps") Error("unknown kind '" + k.key() + "'");
      else if (!k->is_object()) Error("'" + k.key() + "' expects the Look's fields");
      else looks[k.key()] = *k;
    }
  }

  void Storeys(const json& layout) {
    if (auto t = layout.find("wallThickness"); t != layout.end()) {
      what = "'wallThickness'";
      // A bad value is reported and the thickness stays at 0.2.
      if (t->is_number() && t->get<double>() > 0 && t->get<double>() < 100) wallThickness = t->get<double>();
      else Error("expects a positive number of metres");
    }
    const json* list = List(layout, "storeys");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& e = (*list)[i];
      what = "storey " + std::to_string(i);
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
        Error("needs a \"name\"");
        continue;
      }
      std::string name = e["name"].get<std::string>();
      what = "storey '" + name + "'";
      Storey s;
      // A missing or non-numeric value keeps the Storey default and the storey is still added, so
      // elements naming it do not fail too.
      Number(e, "y", s.y, true);
      if (Number(e, "height", s.height, true) && s.height <= 0) Error("'height' must be positive");
      // On a duplicate name emplace keeps the first storey.
      if (!storeys.emplace(name, s).second) Error("a second storey of that name");
      if (firstStorey.empty()) firstStorey = name;
    }
  }

  void Floors(const json& layout, json& level) {
    const json* list = List(layout, "floors");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
      std::string name;
      Storey s;
      const json& e = (*list)[i];
      if (!Begin(e, "floor", i, name, s)) continue;
      double a[2], b[2], thickness = 0.2;
      if (!Point(e, "from", a, 2) || !Point(e, "to", b, 2)) continue;
      if (!Positive(e, "thickness", thickness)) continue;
      // The top face lies at the storey's level, so the centre is half a thickness lower: from [0,
      // 0] to [8, 6] at y 3 with thickness 0.2 gives centre (4, 2.9, 3) and size (8, 0.2, 6). The
      // absolute values let the corners come in either order.
      level.push_back(Box(name, Vec((a[0] + b[0]) / 2, s.y - thickness / 2, (a[1] + b[1]) / 2),
                          Vec(std::fabs(b[0] - a[0]), thickness, std::fabs(b[1] - a[1]))));
      Dress(level.back(), "floors");
    }
  }

  struct Doorway {
    std::string name, storey;
    // `at` is the middle of the opening as x and z.
    double at[2], width;
    bool hasYaw = false;
    // An index rather than a pointer, since the marker array can move its entries as it grows.
    std::size_t marker = 0;  // its entry in "Doorways"
  };

  std::vector<Doorway> Doorways(const json& layout, json& markers) {
    std::vector<Doorway> out;
    const json* list = List(layout, "doorways");
    if (!list) return out;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& e = (*list)[i];
      Doorway d;
      Storey s;
      if (!Begin(e, "doorway", i, d.name, s)) continue;
      // Begin has already checked that a given storey is a string and known, so this read cannot
      // fail.
      d.storey = e.contains("storey") ? e["storey"].get<std::string>() : firstStorey;
      d.width = 2;
      if (!Point(e, "at", d.at, 2)) continue;
      if (!Positive(e, "width", d.width)) continue;
      json marker = {{"name", d.name}, {"position", Vec(d.at[0], s.y, d.at[1])}};
      if (auto t = e.find("template"); t != e.end()) marker["template"] = *t;
      // Without a numeric yaw the marker gets no rotation here; Walls sets it from the wall the
      // doorway stands on.
      if (auto y = e.find("yaw"); y != e.end() && y->is_number()) {
        marker["rotation"] = json::array({0, *y, 0});
        d.hasYaw = true;
      }
      d.marker = markers.size();
      markers.push_back(std::move(marker));
      out.push_back(std::move(d));
    }
    return out;
  }

  // Treats each wall as a line from 0 to its length, marks doorway gaps as intervals on it, and
  // builds one box for each stretch left over. `used` runs parallel to `doorways`.
  void Walls(const json& layout, const std::vector<Doorway>& doorways, std::vector<int>& used, json& level,
             json& markers) {
    const json* list = List(layout, "walls");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& e = (*list)[i];
      std::string name;
      Storey s;
      if (!Begin(e, "wall", i, name, s)) continue;
      std::string storeyName = e.contains("storey") ? e["storey"].get<std::string>() : firstStorey;
      double a[2], b[2], height = s.height, thickness = wallThickness;
      if (!Point(e, "from", a, 2) || !Point(e, "to", b, 2)) continue;
      if (!Positive(e, "height", height) || !Positive(e, "thickness", thickness)) continue;
      const double dx = b[0] - a[0], dz = b[1] - a[1], length = std::hypot(dx, dz);
      // The direction is divided by the length, so a wall without one must be turned away first.
      if (length < 1e-6) {
        Error("'from' and 'to' are the same point");
        continue;
      }
      const double ux = dx / length, uz = dz / length;
      // Each doorway of this storey that stands on the wall cuts a gap the wall's full height.
      std::vector<std::pair<double, double>> gaps;
      for (std::size_t k = 0; k < doorways.size(); ++k) {
        const Doorway& d = doorways[k];
        if (d.storey != storeyName) continue;
        const double px = d.at[0] - a[0], pz = d.at[1] - a[1];
        // `along` is the distance from the wall's start and `across` the distance from its line.
        // For a wall from [0, 0] to [10, 0], a doorway at [4, 0.1] gives 4 and 0.1; with width 2
        // its gap is 3 to 5.
        const double along = px * ux + pz * uz, across = std::fabs(px * uz - pz * ux);
        // The middle may lie up to half a width past either end, so a doorway at a corner can cut
        // both walls.
        if (across > thickness || along < -d.width / 2 || along > length + d.width / 2) continue;
        gaps.push_back({along - d.width / 2, along + d.width / 2});
        // A door placed in the doorway lies along the wall (its x) unless the doorway says otherwise.
        if (!used[k] && !d.hasYaw) markers[d.marker]["rotation"] = json::array({0, Round(std::atan2(ux, uz) * 180 / kPi - 90), 0});
        // Set after the rotation: the first matching wall turns the marker, and later ones only
        // take the gap.
        used[k] = 1;
      }
      // The sweep below needs gaps in order of their start.
      std::sort(gaps.begin(), gaps.end());
      std::vector<std::pair<double, double>> pieces;
      double from = 0;
      for (auto [g0, g1] : gaps) {
        if (g0 > from + 1e-4) pieces.push_back({from, g0});
        // The maximum keeps an inner gap from moving `from` back. Gaps 3 to 5 and 4 to 6 on a wall
        // of 10 leave 0 to 3 and 6 to 10.
        from = std::max(from, g1);
      }
      // A gap reaching past the end leaves no last piece, and slivers of 0.0001 or less are
      // dropped.
      if (from < length - 1e-4) pieces.push_back({from, length});
      // Walls along x or z need no rotation: the length goes into the matching size axis.
      const bool axisX = std::fabs(uz) < 1e-9, axisZ = std::fabs(ux) < 1e-9;
      // The angle is measured from z, hence the minus 90: a wall along x gives 0, and one along
      // equal x and z gives -45.
      const double yaw = std::atan2(ux, uz) * 180 / kPi - 90;  // the box's length lies along its x
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        const double t0 = pieces[k].first, t1 = pieces[k].second, mid = (t0 + t1) / 2, len = t1 - t0;
        json pos = Vec(a[0] + ux * mid, s.y + height / 2, a[1] + uz * mid);
        // One doorway is enough to rename the wall's boxes to name_0, name_1 and so on, even if a
        // single piece remains, so a path that uses the plain name stops matching.
        std::string pieceName = gaps.empty() ? name : name + "_" + std::to_string(k);
        if (axisX) level.push_back(Box(pieceName, pos, Vec(len, height, thickness)));
        else if (axisZ) level.push_back(Box(pieceName, pos, Vec(thickness, height, len)));
        else {
          json rot = json::array({0, Round(yaw), 0});
          level.push_back(Box(pieceName, pos, Vec(len, height, thickness), &rot));
        }
        Dress(level.back(), "walls");
      }
    }
  }

  void Ramps(const json& layout, json& level) {
    const json* list = List(layout, "ramps");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& e = (*list)[i];
      std::string name;
      Storey s;
      if (!Begin(e, "ramp", i, name, s)) continue;
      double a[3], b[3], width = 2, thickness = 0.2;
      // Ramp points carry their own y; the storey's level is not added to them.
      if (!Point(e, "from", a, 3) || !Point(e, "to", b, 3)) continue;
      if (!Positive(e, "width", width) || !Positive(e, "thickness", thickness)) continue;
      const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2], run = std::hypot(dx, dz);
      // Without a horizontal run the ramp has no heading to take a yaw from.
      if (run < 1e-6) {
        Error("a ramp needs a horizontal run");
        continue;
      }
      // The top face runs from the foot to the top; the slab hangs below it.
      const double pitch = std::atan2(dy, run), yaw = std::atan2(dx, dz);
      // Unit normal of the top face. For a rise of 3 over a run of 4 along z it is (0, 0.8, -0.6).
      const double nx = -std::sin(pitch) * std::sin(yaw), ny = std::cos(pitch), nz = -std::sin(pitch) * std::cos(yaw);
      // The pitch is negated because a positive turn about x would tip the z end down.
      json rot = json::array({Round(-pitch * 180 / kPi), Round(yaw * 180 / kPi), 0});
      json pos = Vec((a[0] + b[0]) / 2 - nx * thickness / 2, (a[1] + b[1]) / 2 - ny * thickness / 2,
                     (a[2] + b[2]) / 2 - nz * thickness / 2);
      // The length is measured along the slope: a run of 4 and a rise of 3 give 5.
      level.push_back(Box(name, pos, Vec(width, thickness, std::hypot(run, dy)), &rot));
      Dress(level.back(), "ramps");
    }
  }

  void Rooms(const json& layout, json& rooms) {
    const json* list = List(layout, "rooms");
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& e = (*list)[i];
      std::string name;
      Storey s;
      if (!Begin(e, "room", i, name, s)) continue;
      double a[2], b[2];
      if (!Point(e, "from", a, 2) || !Point(e, "to", b, 2)) continue;
      std::array<double, 2> centre{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
      // On a duplicate name, spots keep using the first room's centre, though the second marker is
      // still added.
      if (!roomCentres.emplace(name, std::make_pair(s, centre)).second) Error("a second room of that name");
      rooms.push_back({{"name", name}, {"position", Vec(centre[0], s.y, centre[1])}});
    }
  }

  void Spots(const json& layout, json& sets) {
    auto it = layout.find("spots");
    if (it == layout.end()) return;
    what = "'spots'";
    if (!it->is_object() || it->size() > kMaxElements) {
      Error("expects an object of named spot sets");
      return;
    }
    // Counted over all sets together, not per set.
    std::size_t total = 0;
    for (auto set = it->begin(); set != it->end(); ++set) {
      what = "spot set '" + set.key() + "'";
      const json& e = set.value();
      Storey s;
      if (!e.is_object() || !e.contains("points") || !e["points"].is_array()) {
        Error("expects {\"points\": [...]}");
        continue;
      }
      if (!StoreyOf(e, s)) continue;
      double yaw = 0, lift = 0.05;
      Number(e, "yaw", yaw, false);
      Number(e, "lift", lift, false);
      json children = json::array();
      for (const json& p : e["points"]) {
        // Going over the limit ends the whole step: the set being read is not added, while earlier
        // sets stay.
        if (++total > kMaxElements) {
          Error("more than " + std::to_string(kMaxElements) + " spots");
          return;
        }
        double xyz[3];
        // Numbered by the children kept so far, so a skipped point leaves no hole: if the second
        // of three fails, the names end in 0 and 1.
        std::string childName = set.key() + std::to_string(children.size());
        if (p.is_string()) {
          auto room = roomCentres.find(p.get<std::string>());
          if (room == roomCentres.end()) {
            Error("unknown room '" + p.get<std::string>() + "'");
            continue;
          }
          xyz[0] = room->second.second[0];
          // A room brings its own storey, which may differ from the set's.
          xyz[1] = room->second.first.y + lift;
          xyz[2] = room->second.second[1];
        } else if (p.is_array() && p.size() == 3) {
          // Three numbers are taken as they stand, with neither the storey's level nor the lift
          // added.
          if (!Point(p, xyz, 3, "points")) continue;
        } else {
          double xz[2];
          // Everything else comes here too, so a point of the wrong shape gets its error from
          // Point.
          if (!Point(p, xz, 2, "points")) continue;
          xyz[0] = xz[0];
          xyz[1] = s.y + lift;
          xyz[2] = xz[1];
        }
        children.push_back({{"name", childName}, {"position", Vec(xyz[0], xyz[1], xyz[2])},
                            {"rotation", json::array({0, Round(yaw), 0})}});
      }
      sets.push_back({{"name", set.key()}, {"children", std::move(children)}});
    }
  }
};

}  // namespace

json ExpandLayout(const json& layout, const std::string& file, std::vector<std::string>& errors) {
  json objects = json::array();
  if (!layout.is_object()) {
    errors.push_back(file + ": 'layout' expects an object");
    return objects;
  }
  for (auto it = layout.begin(); it != layout.end(); ++it) {
    // A new layout key must be added here as well as in Expander, or it is reported as unknown
    // even though it is read.
    static const char* kKeys[] = {"wallThickness", "storeys", "floors", "walls", "doorways", "ramps", "rooms", "spots", "looks"};
    if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }))
      errors.push_back(file + ": layout: unknown key '" + it.key() + "'");
  }
  Expander x(file, errors);
  x.Looks(layout);
  x.Storeys(layout);
  json level = json::array(), doorways = json::array(), rooms = json::array(), spots = json::array();
  x.Floors(layout, level);
  std::vector<Expander::Doorway> ds = x.Doorways(layout, doorways);
  // One flag per doorway, in the order of `ds`.
  std::vector<int> used(ds.size(), 0);
  x.Walls(layout, ds, used, level, doorways);
  for (std::size_t k = 0; k < ds.size(); ++k)
    if (!used[k]) {
      // Only known once every wall has been tried. The doorway is reported, but its marker stays.
      x.what = "doorway '" + ds[k].name + "'";
      x.Error("stands on no wall of its storey");
    }
  x.Ramps(layout, level);
  x.Rooms(layout, rooms);
  x.Spots(layout, spots);
  // All four groups are added, even with no children.
  objects.push_back({{"name", "Level"}, {"children", std::move(level)}});
  objects.push_back({{"name", "Doorways"}, {"children", std::move(doorways)}});
  objects.push_back({{"name", "Rooms"}, {"children", std::move(rooms)}});
  objects.push_back({{"name", "Spots"}, {"children", std::move(spots)}});
  return objects;
}

}  // namespace engine
