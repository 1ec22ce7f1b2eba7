// Keys (P is the prefix; names and regions never hold control characters, so "\x1f" joins
// them safely; every value travels as a separate argument, never spliced into a command):
//   P server:ID          hash address build regions rooms players entry  expires
//   P servers            set of server ids (pruned when a server's hash is gone)
//   P room:REGION\x1fNAME hash region name build server visible open players max order, expires
//   P seats:REGION\x1fNAME sorted set token -> expiry (ms, Redis's clock)
//   P rooms:REGION       sorted set name -> creation order (pruned when a room's hash is gone)
//   P order              counter of room creations
//   P chat               the channel global chat lines cross servers on
#include "server/redis/redis_directory.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <chrono>
#include <cstring>

#include "server/redis/redis_scripts.h"
#include "server/seat_token.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;
// After a loss, calls inside this gap fail at once in Ready instead of each waiting out a
// connection timeout.
constexpr auto kRetryEvery = std::chrono::seconds(1);
// Zero seconds and 250000 microseconds: a quarter of a second bounds each connect, read and write,
// so a stalled Redis holds up the caller only briefly.
constexpr timeval kTimeout{0, 250000};
// Chat lines read per call at most: the rest waits in the socket for the next one.
constexpr std::size_t kChatPerTake = 1000;
// Fields of a chat line on the wire and their sizes at most.
constexpr std::size_t kChatFieldBytes = 4096;

struct ReplyDeleter {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Copies by length, so bytes such as "\x1f" or NUL survive. A null pointer, a nil reply or an
// integer gives the empty string, which lets callers read missing fields without a check.
std::string Str(const redisReply* r) {
  return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len) : "";
}
// Scripts answer with real integers, but HMGET returns numbers as strings, so both are read. Null,
// nil and text that does not parse give 0.
long long Int(const redisReply* r) {
  if (!r) return 0;
  if (r->type == REDIS_REPLY_INTEGER) return r->integer;
  if (r->type == REDIS_REPLY_STRING) {
    try {
      return std::stoll(std::string(r->str, r->len));
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

std::string JoinRegions(const std::vector<std::string>& regions) {
  std::string s;
  for (const auto& r : regions) s += (s.empty() ? "" : ",") + r;
  return s;
}
// Undoes JoinRegions and drops empty parts: "eu,,us" gives "eu" and "us", and an empty string
// gives no regions.
std::vector<std::string> SplitRegions(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < s.size()) {
    auto comma = s.find(',', start);
    if (comma == std::string::npos) comma = s.size();
    if (comma > start) out.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

// A chat line as length-prefixed fields: "5:hello".
void PutField(std::string& out, const std::string& f) { out += std::to_string(f.size()) + ":" + f; }
// Reads one field at `at` and moves `at` past it only on success. In "5:hello2:hi" the first call
// finds the colon at 1, takes 5 bytes and sets `at` to 7; the second sets it to 11, the end. Since
// the length decides where a field stops, colons inside a text do no harm.
bool TakeField(const std::string& in, std::size_t& at, std::string& f) {
  std::size_t colon = in.find(':', at);
  // At most five digits are accepted, so n stays below 100000 and cannot overflow before the size
  // check.
  if (colon == std::string::npos || colon == at || colon - at > 5) return false;
  std::size_t n = 0;
  for (std::size_t i = at; i < colon; ++i) {
    if (in[i] < '0' || in[i] > '9') return false;
    n = n * 10 + static_cast<std::size_t>(in[i] - '0');
  }
  if (n > kChatFieldBytes || colon + 1 + n > in.size()) return false;
  f = in.substr(colon + 1, n);
  at = colon + 1 + n;
  return true;
}

// `first` is where the nine fields begin: 0 for a plain HMGET, 1 after a claim's status word, a
// multiple of 9 in a room list. The order must stay that of LANTERNS_ROOM_FIELDS, as the fields
// are told apart by position alone.
DirectoryRoom RoomFromFields(const redisReply* r, std::size_t first) {
  // region name build server visible open players max order
  DirectoryRoom room;
  // An index past the end gives null, which Str and Int turn into "" and 0.
  auto el = [&](std::size_t i) { return first + i < r->elements ? r->element[first + i] : nullptr; };
  room.region = Str(el(0));
  room.name = Str(el(1));
  room.build = Str(el(2));
  room.server = Str(el(3));
  room.visible = Str(el(4)) == "1";
  room.open = Str(el(5)) == "1";
  room.players = static_cast<int>(Int(el(6)));
  room.maxPlayers = static_cast<int>(Int(el(7)));
  room.order = static_cast<std::uint64_t>(Int(el(8)));
  return room;
}

// These words are the ones the claim scripts return; a word unknown here counts as Unavailable.
DirectoryStatus StatusOf(const std::string& word) {
  if (word == "ok") return DirectoryStatus::Ok;
  if (word == "notfound") return DirectoryStatus::NotFound;
  if (word == "full") return DirectoryStatus::Full;
  if (word == "closed") return DirectoryStatus::Closed;
  if (word == "build") return DirectoryStatus::BuildMismatch;
  if (word == "taken") return DirectoryStatus::Taken;
  return DirectoryStatus::Unavailable;
}

}  // namespace

bool ParseRedisAddress(const std::string& text, RedisAddress& out, std::string& error) {
  std::string s = text;
  if (s.rfind("redis://", 0) == 0) s = s.substr(8);
  if (!s.empty() && s.back() == '/') s.pop_back();
  auto colon = s.rfind(':');
  std::string host = colon == std::string::npos ? s : s.substr(0, colon);
  int port = 6379;
  if (colon != std::string::npos) {
    try {
      std::size_t used = 0;
      port = std::stoi(s.substr(colon + 1), &used);
      // stoi stops at the first non-digit, so "63x" would pass as 63; comparing the characters
      // used (2) with those present (3) turns it into port 0, which is refused below.
      if (used != s.size() - colon - 1) port = 0;
    } catch (...) {
      port = 0;
    }
  }
  if (host.empty() || port <= 0 || port > 65535 || host.find_first_of("/@ ") != std::string::npos) {
    error = "expected redis://HOST:PORT, got \"" + text + "\"";
    return false;
  }
  out = RedisAddress{host, port};
  return true;
}

struct RedisDirectory::Impl {
  RedisAddress address;
  std::string prefix;
  // Kept as text because they are only ever sent as command arguments.
  std::string ttlMs, holdMs;
  std::function<void(const std::string&)> log;
  redisContext* ctx = nullptr;
  redisContext* sub = nullptr;  // in subscriber mode, for chat
  std::vector<std::string> shas;  // of the loaded scripts, by RedisScript
  Clock::time_point nextTry{};
  bool everConnected = false, down = false;

  ~Impl() {
    if (ctx) redisFree(ctx);
    if (sub) redisFree(sub);
  }
  void Log(const std::string& s) const {
    if (log) log(s);
  }
  std::string Key(const std::string& a) const { return prefix + a; }
  std::string RoomKey(const std::string& region, const std::string& name) const {
    return prefix + "room:" + region + "\x1f" + name;
  }
  std::string SeatsKey(const std::string& region, const std::string& name) const {
    return prefix + "seats:" + region + "\x1f" + name;
  }

  // Drops both connections together, whichever one failed, so the next Ready rebuilds everything
  // from a known state. `down` keeps repeated failures from logging again until Ready succeeds.
  // Callers pass the context's error text, which is copied into `why` before the context that owns
  // it is freed.
  void Lost(const std::string& why) {
    if (ctx) redisFree(ctx);
    if (sub) redisFree(sub);
    ctx = sub = nullptr;
    nextTry = Clock::now() + kRetryEvery;
    if (!down) Log("directory unreachable at " + address.host + ":" + std::to_string(address.port) + ": " + why);
    down = true;
  }

  redisContext* Open(std::string& why) {
    redisContext* c = redisConnectWithTimeout(address.host.c_str(), address.port, kTimeout);
    // hiredis reports a failed connect through a context with `err` set, which still has to be
    // freed; null means it could not allocate one.
    if (!c || c->err) {
      why = c ? c->errstr : "out of memory";
      if (c) redisFree(c);
      return nullptr;
    }
    redisSetTimeout(c, kTimeout);
    return c;
  }

  /// A live connection, or null (trying again at most once a second).
  bool Ready() {
    // An existing context is taken as live without asking Redis; a dead one shows up when a
    // command fails and calls Lost.
    if (ctx) return true;
    if (Clock::now() < nextTry) return false;
    std::string why;
    ctx = Open(why);
    if (!ctx) {
      Lost(why);
      return false;
    }
    // Scripts are loaded anew on each connection, since a restarted Redis has forgotten them. They
    // go in enum order, so that a RedisScript value indexes its own hash in `shas`;
    // kRedisScriptCount must therefore match the enum.
    shas.clear();
    for (int i = 0; i < kRedisScriptCount; ++i) {
      Reply r(static_cast<redisReply*>(redisCommand(ctx, "SCRIPT LOAD %s", RedisScriptText(static_cast<RedisScript>(i)))));
      if (!r || r->type != REDIS_REPLY_STRING) {
        Lost(r ? "could not load a script: " + Str(r.get()) : ctx->errstr);
        return false;
      }
      shas.push_back(Str(r.get()));
    }
    // Chat needs a connection of its own, because one in subscriber mode does not take ordinary
    // commands. If it cannot be set up, `sub` stays null and the directory's other calls still
    // work.
    sub = Open(why);
    if (sub) {
      std::string channel = Key("chat");
      const char* argv[] = {"SUBSCRIBE", channel.c_str()};
      std::size_t lens[] = {9, channel.size()};
      Reply r(static_cast<redisReply*>(redisCommandArgv(sub, 2, argv, lens)));
      if (!r) {
        redisFree(sub);
        sub = nullptr;
      }
    }
    // Logs the first connection and each return after a loss, and nothing otherwise.
    if (down || !everConnected) Log(std::string(everConnected ? "directory reachable again at " : "directory at ") +
                                    address.host + ":" + std::to_string(address.port));
    everConnected = true;
    down = false;
    return true;
  }

  // Sends one command and waits for its reply. Each argument goes with its length, so its content
  // cannot change how the command is split. Null covers both a lost connection and an error reply,
  // but only the first drops the connection.
  Reply Command(const std::vector<std::string>& args) {
    if (!Ready()) return nullptr;
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (const auto& a : args) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    Reply r(static_cast<redisReply*>(redisCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data())));
    if (!r) {
      Lost(ctx->errstr);
      return nullptr;
    }
    if (r->type == REDIS_REPLY_ERROR) {
      Log("directory answered an error: " + Str(r.get()));
      return nullptr;
    }
    return r;
  }

  /// Pipelines the commands and returns their replies in order (null where one failed).
  std::vector<Reply> Pipeline(const std::vector<std::vector<std::string>>& cmds) {
    std::vector<Reply> out;
    // An empty result means nothing was asked or the connection failed; otherwise there is exactly
    // one entry per command, so callers may match replies to commands by index.
    if (cmds.empty() || !Ready()) return out;
    for (const auto& args : cmds) {
      std::vector<const char*> argv;
      std::vector<std::size_t> lens;
      for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
      }
      // This only queues the command; the first redisGetReply below sends the whole batch, so many
      // rooms cost about one round trip.
      redisAppendCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data());
    }
    for (std::size_t i = 0; i < cmds.size(); ++i) {
      void* raw = nullptr;
      // One reply must be read for each queued command, or the next caller would receive a
      // leftover. When the connection breaks midway, the replies already read are discarded,
      // though Redis may have run some of the commands.
      if (redisGetReply(ctx, &raw) != REDIS_OK) {
        Lost(ctx->errstr);
        out.clear();
        return out;
      }
      Reply r(static_cast<redisReply*>(raw));
      if (r && r->type == REDIS_REPLY_ERROR) {
        Log("directory answered an error: " + Str(r.get()));
        r.reset();
      }
      out.push_back(std::move(r));
    }
    return out;
  }

  // Builds an EVALSHA command without sending it, so Heartbeat can put scripts into a pipeline.
  // The key count tells Redis where KEYS end and ARGV begin. Call Ready first: the hashes exist
  // only once it has loaded the scripts.
  std::vector<std::string> Script(RedisScript s, std::vector<std::string> keys, std::vector<std::string> args) {
    std::vector<std::string> cmd{"EVALSHA", shas.empty() ? "" : shas[static_cast<std::size_t>(s)],
                                 std::to_string(keys.size())};
    cmd.insert(cmd.end(), keys.begin(), keys.end());
    cmd.insert(cmd.end(), args.begin(), args.end());
    return cmd;
  }
  Reply Eval(RedisScript s, std::vector<std::string> keys, std::vector<std::string> args) {
    // Connects before Script looks up the hash; Command's own check would come too late for that.
    if (!Ready()) return nullptr;
    return Command(Script(s, std::move(keys), std::move(args)));
  }

  // Turns a claim script's answer into a SeatClaim. A refused claim still carries the room when
  // the script sent it, but the token is handed out only with Ok, when the script has stored it.
  SeatClaim ClaimFrom(Reply r, const std::string& token) {
    SeatClaim c;
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements < 1) return c;
    c.status = StatusOf(Str(r->element[0]));
    // The status word plus nine fields make ten elements; "notfound" comes alone.
    if (r->elements >= 10) c.room = RoomFromFields(r.get(), 1);
    if (c.status == DirectoryStatus::Ok) c.token = token;
    return c;
  }

  // The order is ARGV[1] to ARGV[9] of both the create and update scripts. The room's creation
  // order is left out because Redis's counter decides it.
  std::vector<std::string> RoomArgs(const DirectoryRoom& room) const {
    return {room.region, room.name, room.build, room.server, room.visible ? "1" : "0", room.open ? "1" : "0",
            std::to_string(room.players), std::to_string(room.maxPlayers),
            ttlMs};
  }
};

// Does not connect; the first call that needs Redis does. Durations become whole milliseconds as
// PEXPIRE wants them, so 2.5 seconds is sent as "2500".
RedisDirectory::RedisDirectory(RedisAddress address, Options options) : impl_(std::make_unique<Impl>()) {
  impl_->address = std::move(address);
  impl_->prefix = std::move(options.prefix);
  impl_->ttlMs = std::to_string(static_cast<long long>(options.ttlSeconds * 1000));
  impl_->holdMs = std::to_string(static_cast<long long>(options.seatHoldSeconds * 1000));
  impl_->log = std::move(options.log);
}
// Defined here, where Impl is complete, because the unique_ptr must be able to delete it.
RedisDirectory::~RedisDirectory() = default;

// Tells what the last call left behind; it neither connects nor probes.
bool RedisDirectory::available() const { return impl_->ctx != nullptr; }

// Renews the server's record and every room passed in, in one pipeline. The counts written here
// replace those the create script had added up since the last heartbeat.
DirectoryStatus RedisDirectory::Heartbeat(const DirectoryServer& self, const std::vector<DirectoryRoom>& rooms) {
  Impl& d = *impl_;
  // Must come before the commands are built, as Script needs the loaded hashes.
  if (!d.Ready()) return DirectoryStatus::Unavailable;
  std::string key = d.Key("server:" + self.id);
  std::vector<std::vector<std::string>> cmds;
  cmds.push_back({"HSET", key, "address", self.address, "build", self.build, "regions", JoinRegions(self.regions),
                  "rooms", std::to_string(self.rooms), "players", std::to_string(self.players), "entry",
                  self.holdsRooms ? "0" : "1"});
  // Follows the HSET because an expiry can only be put on a key that exists.
  cmds.push_back({"PEXPIRE", key, d.ttlMs});
  cmds.push_back({"SADD", d.Key("servers"), self.id});
  for (const DirectoryRoom& r : rooms)
    cmds.push_back(d.Script(RedisScript::UpdateRoom,
                            {d.RoomKey(r.region, r.name), d.SeatsKey(r.region, r.name), d.Key("rooms:" + r.region),
                             d.Key("order")},
                            d.RoomArgs(r)));
  auto replies = d.Pipeline(cmds);
  return replies.size() == cmds.size() ? DirectoryStatus::Ok : DirectoryStatus::Unavailable;
}

// Takes the server off the list at once instead of after its ttl. Its rooms are not touched here.
void RedisDirectory::Withdraw(const std::string& serverId) {
  Impl& d = *impl_;
  d.Pipeline({{"DEL", d.Key("server:" + serverId)}, {"SREM", d.Key("servers"), serverId}});
}

// Takes two round trips: the set of ids, then all their records in one pipeline. Ids outlive their
// records because set members do not expire, so this call is also what cleans them up.
std::vector<DirectoryServer> RedisDirectory::Servers() {
  Impl& d = *impl_;
  std::vector<DirectoryServer> out;
  Reply ids = d.Command({"SMEMBERS", d.Key("servers")});
  if (!ids || ids->type != REDIS_REPLY_ARRAY) return out;
  std::vector<std::vector<std::string>> cmds;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ids->elements; ++i) {
    names.push_back(Str(ids->element[i]));
    cmds.push_back({"HMGET", d.Key("server:" + names.back()), "address", "build", "regions", "rooms", "players", "entry"});
  }
  auto replies = d.Pipeline(cmds);
  std::vector<std::vector<std::string>> prune;
  for (std::size_t i = 0; i < replies.size(); ++i) {
    const redisReply* r = replies[i].get();
    // HMGET on an expired key answers an array of nils, so a first field that is not a string
    // marks a server that is gone. If it comes back, its heartbeat adds the id again.
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements < 5 || r->element[0]->type != REDIS_REPLY_STRING) {
      prune.push_back({"SREM", d.Key("servers"), names[i]});
      continue;
    }
    DirectoryServer s;
    s.id = names[i];
    s.address = Str(r->element[0]);
    s.build = Str(r->element[1]);
    s.regions = SplitRegions(Str(r->element[2]));
    s.rooms = static_cast<int>(Int(r->element[3]));
    s.players = static_cast<int>(Int(r->element[4]));
    s.holdsRooms = r->elements < 6 || Int(r->element[5]) == 0;  // a record without the field holds rooms
    out.push_back(std::move(s));
  }
  d.Pipeline(prune);
  return out;
}

// The script checks the name and writes the record in one step, so of two servers creating the
// same name one gets Taken. On Ok, `room.order` is filled in from Redis's counter; otherwise
// `room` is unchanged.
DirectoryStatus RedisDirectory::CreateRoom(DirectoryRoom& room) {
  Impl& d = *impl_;
  Reply r = d.Eval(RedisScript::CreateRoom,
                   {d.RoomKey(room.region, room.name), d.Key("rooms:" + room.region), d.Key("order"),
                    d.Key("server:" + room.server)},
                   d.RoomArgs(room));
  if (!r) return DirectoryStatus::Unavailable;
  long long order = Int(r.get());
  // The script answers -1 for a taken name; real orders count up from 1.
  if (order < 0) return DirectoryStatus::Taken;
  room.order = static_cast<std::uint64_t>(order);
  return DirectoryStatus::Ok;
}

DirectoryStatus RedisDirectory::UpdateRoom(const DirectoryRoom& room) {
  Impl& d = *impl_;
  Reply r = d.Eval(RedisScript::UpdateRoom,
                   {d.RoomKey(room.region, room.name), d.SeatsKey(room.region, room.name), d.Key("rooms:" + room.region),
                    d.Key("order")},
                   d.RoomArgs(room));
  if (!r) return DirectoryStatus::Unavailable;
  // NotFound here means another server holds the name; a record that merely expired is made again
  // and gives Ok.
  return Int(r.get()) == 1 ? DirectoryStatus::Ok : DirectoryStatus::NotFound;
}

void RedisDirectory::RemoveRoom(const std::string& region, const std::string& name) {
  Impl& d = *impl_;
  // The seats go with the room, so outstanding tokens stop working and a later room of the same
  // name starts with none held.
  d.Pipeline({{"DEL", d.RoomKey(region, name), d.SeatsKey(region, name)}, {"ZREM", d.Key("rooms:" + region), name}});
}

std::vector<DirectoryRoom> RedisDirectory::ListRooms(const std::string& region, std::size_t most) {
  Impl& d = *impl_;
  std::vector<DirectoryRoom> out;
  if (most == 0) return out;
  Reply r = d.Eval(RedisScript::ListRooms, {d.Key("rooms:" + region)},
                   {d.Key("room:"), d.Key("seats:"), region, std::to_string(most)});
  if (!r || r->type != REDIS_REPLY_ARRAY) return out;
  // Each room is nine elements in a row: 18 elements give rooms at 0 and 9, and the bound keeps an
  // incomplete tail from being read.
  for (std::size_t i = 0; i + 9 <= r->elements; i += 9) out.push_back(RoomFromFields(r.get(), i));
  return out;
}

// Only looks: no seat is held and no token returned. `players` is the stored count, without the
// held seats that ListRooms adds.
SeatClaim RedisDirectory::FindRoom(const std::string& region, const std::string& name) {
  Impl& d = *impl_;
  SeatClaim c;
  Reply r = d.Command({"HMGET", d.RoomKey(region, name), "region", "name", "build", "server", "visible", "open",
                       "players", "max", "order"});
  if (!r || r->type != REDIS_REPLY_ARRAY) return c;
  if (r->elements < 9 || r->element[0]->type != REDIS_REPLY_STRING) {
    c.status = DirectoryStatus::NotFound;
    return c;
  }
  c.status = DirectoryStatus::Ok;
  c.room = RoomFromFields(r.get(), 0);
  return c;
}

// Holds a seat under a fresh token until the hold time runs out, so a player who never arrives
// frees it without further calls. Held seats count as taken: with max 8, 6 players and 1 held, 7
// is below 8 and the claim succeeds; the next one finds 8 and gets Full.
SeatClaim RedisDirectory::ClaimSeat(const std::string& region, const std::string& name, const std::string& build) {
  Impl& d = *impl_;
  std::string token = NewSeatToken();
  if (token.empty()) return SeatClaim{};  // no secure randomness: unavailable, never a guessable seat
  return d.ClaimFrom(d.Eval(RedisScript::ClaimSeat, {d.RoomKey(region, name), d.SeatsKey(region, name)},
                            {build, token, d.holdMs}),
                     token);
}

// The choice is not random: the script goes through up to 200 rooms, oldest first, and claims the
// first that fits. Full, closed and other-build rooms are passed over, so when none fits the
// status is NotFound.
SeatClaim RedisDirectory::ClaimRandomSeat(const std::string& region, const std::string& build) {
  Impl& d = *impl_;
  std::string token = NewSeatToken();
  if (token.empty()) return SeatClaim{};
  return d.ClaimFrom(d.Eval(RedisScript::ClaimRandomSeat, {d.Key("rooms:" + region)},
                            {d.Key("room:"), d.Key("seats:"), region, build, token,
                             d.holdMs}),
                     token);
}

// Removes the token and stores the new player count in one script, so the arriving player is not
// counted both as held and as present. A token works once; false also covers an expired hold and
// an unreachable Redis.
bool RedisDirectory::ConsumeSeat(const std::string& region, const std::string& name, const std::string& token,
                                 int playersAfter) {
  Impl& d = *impl_;
  Reply r = d.Eval(RedisScript::ConsumeSeat, {d.RoomKey(region, name), d.SeatsKey(region, name)},
                   {token, std::to_string(playersAfter)});
  return r && Int(r.get()) == 1;
}

DirectoryStatus RedisDirectory::Publish(const DirectoryChat& line) {
  Impl& d = *impl_;
  std::string payload;
  // TakeChat reads the fields in this same order, so the two must change together.
  for (const std::string* f : {&line.origin, &line.channel, &line.sender, &line.text}) PutField(payload, *f);
  Reply r = d.Command({"PUBLISH", d.Key("chat"), payload});
  // PUBLISH answers with the number of receivers, so Ok says Redis took the line, not that another
  // server heard it.
  return r ? DirectoryStatus::Ok : DirectoryStatus::Unavailable;
}

std::vector<DirectoryChat> RedisDirectory::TakeChat(const std::string& selfId) {
  Impl& d = *impl_;
  std::vector<DirectoryChat> out;
  if (!d.Ready() || !d.sub) return out;
  while (out.size() < kChatPerTake) {
    void* raw = nullptr;
    // Parses only bytes already buffered and does not touch the network; a null `raw` means no
    // complete reply is there yet.
    if (redisGetReplyFromReader(d.sub, &raw) != REDIS_OK) {
      d.Lost("chat subscription broke");
      return out;
    }
    if (!raw) {
      // Nothing parsed yet: read what the socket holds, without waiting.
      pollfd p{d.sub->fd, POLLIN, 0};
      // A zero timeout makes poll return at once, and reading only after POLLIN keeps this call
      // from blocking when there is no chat.
      if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
      if (redisBufferRead(d.sub) != REDIS_OK) {
        d.Lost("chat subscription broke");
        return out;
      }
      continue;
    }
    Reply r(static_cast<redisReply*>(raw));
    // A delivered line is the array "message", channel, payload; other replies are dropped without
    // counting toward the limit.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 3 || Str(r->element[0]) != "message") continue;
    std::string payload = Str(r->element[2]);
    DirectoryChat line;
    std::size_t at = 0;
    if (!TakeField(payload, at, line.origin) || !TakeField(payload, at, line.channel) ||
        !TakeField(payload, at, line.sender) || !TakeField(payload, at, line.text) || at != payload.size())
      continue;  // not one of ours: skipped
    // Redis sends a published line to its publisher's subscription too, so a server's own lines
    // are left out here.
    if (line.origin != selfId) out.push_back(std::move(line));
  }
  return out;
}

}  // namespace server
