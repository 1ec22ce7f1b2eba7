/*
 * Keeps a JSON tree in memory, filled once from a file in the given folder, and tells subscribers
 * about the records they watch. Paths such as "users/abc" are split into segments that walk the
 * tree one object level at a time. SubscribeValueChanged and SetLocalRecord do not call handlers
 * themselves: they post a token to the main-thread queue, and the value is read when that work
 * runs. Changes stay in memory and are not written back to the file.
 */
#include "platform/cloud/cloud_database.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/cloud/cloud_services.h"
#include "platform/cloud/main_thread_queue.h"

namespace platform::cloud {

namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t kMaxDatabaseFileBytes = 4u << 20;

// Empty pieces are kept, so "a//b" gives "a", "" and "b", and ValidPath can refuse them. The last
// piece is pushed after the loop, so back() is valid even for an empty path.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}
}  // namespace

CloudDatabase::CloudDatabase(engine::World& world, MainThreadQueue& mainThread, std::string folder)
    : world_(world), mainThread_(mainThread) {
  if (folder.empty()) return;
  std::string file = (fs::path(folder) / "cloud_database.json").string();
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  auto size = fs::file_size(file, ec);
  if (ec || size > kMaxDatabaseFileBytes) {
    world_.log().Warning("cloud: the local database file is unreadable or too large; it is not used");
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error gives a discarded value, which fails the is_object test
  // below.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!doc.is_object()) {
    world_.log().Warning("cloud: the local database file is not a JSON object; it is not used");
    return;
  }
  root_ = std::move(doc);
}

CloudDatabase& CloudDatabase::Of(engine::World& world) { return CloudServices::Of(world).database(); }

bool CloudDatabase::ValidPath(const std::string& path) {
  if (path.empty() || path.size() > kMaxPathLength) return false;
  for (const std::string& s : Segments(path)) {
    if (s.empty()) return false;
    for (char c : s)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
        return false;
  }
  return true;
}

DataSnapshot CloudDatabase::SnapshotAt(const std::string& path) const {
  auto segs = Segments(path);
  DataSnapshot s;
  s.Key = segs.back();
  const nlohmann::json* node = &root_;
  for (auto& seg : segs) {
    // A missing step leaves rawJson unset, while Key already holds the last segment.
    if (!node->is_object() || !node->contains(seg)) return s;
    node = &(*node)[seg];
  }
  if (!node->is_null()) s.rawJson = node->dump();
  return s;
}

int CloudDatabase::SubscribeValueChanged(const std::string& path, std::function<void(const DataSnapshot&)> handler) {
  if (!ValidPath(path)) {
    world_.log().Warning("cloud: malformed database path; nothing is observed");
    return 0;
  }
  if (subs_.size() >= kMaxSubscriptions) {
    world_.log().Warning("cloud: too many database subscriptions; this one is ignored");
    return 0;
  }
  int token = nextToken_++;
  subs_.push_back({token, path, std::move(handler)});
  // Only the token is posted, so an Unsubscribe before the pump cancels the delivery: Deliver then
  // finds no match.
  mainThread_.Post([this, token] { Deliver(token); });
  return token;
}

void CloudDatabase::Unsubscribe(int token) {
  std::erase_if(subs_, [token](const Sub& s) { return s.token == token; });
}

void CloudDatabase::Deliver(int token) {
  for (auto& s : subs_) {
    if (s.token != token) continue;
    auto handler = s.handler;  // the handler may unsubscribe
    handler(SnapshotAt(s.path));
    return;
  }
}

void CloudDatabase::SetLocalRecord(const std::string& path, const nlohmann::json& value) {
  if (!ValidPath(path)) return;
  auto segs = Segments(path);
  nlohmann::json* node = &root_;
  for (std::size_t i = 0; i + 1 < segs.size(); ++i) {
    // A plain value on the way is replaced by an object: writing "a/b" while "a" holds 5 leaves
    // {"b": value} under "a".
    if (!node->is_object()) *node = nlohmann::json::object();
    node = &(*node)[segs[i]];
  }
  if (!node->is_object()) *node = nlohmann::json::object();
  if (value.is_null()) node->erase(segs.back());
  else (*node)[segs.back()] = value;
  // Reaches subscribers of the record, of its parents and of its children. A write to "users/a"
  // matches "users" and "users/a/name" but not "users/ab", because the slash is part of the
  // prefix.
  for (auto& s : subs_)
    if (s.path == path || s.path.rfind(path + "/", 0) == 0 || path.rfind(s.path + "/", 0) == 0)
      mainThread_.Post([this, token = s.token] { Deliver(token); });
}

}  // namespace platform::cloud
