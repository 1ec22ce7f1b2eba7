#pragma once
// The directory on a Redis server, shared by every `lanterns-server` of a deployment. Records
// expire unless their server renews them; seat claims are one Lua script each, so two servers
// racing for a room's last seat never both get it. While Redis cannot be reached every call
// answers Unavailable at once (one connection attempt a second at most), the loss and the
// return are logged once each, and the server re-registers on its next heartbeat.
#include <functional>
#include <memory>
#include <string>

#include "server/directory.h"

namespace server {

struct RedisAddress {
  std::string host;
  int port = 6379;
};
/// Reads "redis://HOST:PORT" (or "HOST:PORT"); false with `error` set when it is not one.
bool ParseRedisAddress(const std::string& text, RedisAddress& out, std::string& error);

class RedisDirectory : public Directory {
 public:
  struct Options {
    /// Starts every key and the chat channel, so deployments can share a Redis.
    std::string prefix = "lanterns:";
    /// How long records live without a heartbeat, and seats wait for their player.
    double ttlSeconds = kDirectoryTtlSeconds;
    double seatHoldSeconds = kSeatHoldSeconds;
    /// Where the directory's few log lines go (lost and found again).
    std::function<void(const std::string&)> log;
  };
  RedisDirectory(RedisAddress address, Options options);
  ~RedisDirectory() override;

  DirectoryStatus Heartbeat(const DirectoryServer& self, const std::vector<DirectoryRoom>& rooms) override;
  void Withdraw(const std::string& serverId) override;
  std::vector<DirectoryServer> Servers() override;
  DirectoryStatus CreateRoom(DirectoryRoom& room) override;
  DirectoryStatus UpdateRoom(const DirectoryRoom& room) override;
  void RemoveRoom(const std::string& region, const std::string& name) override;
  std::vector<DirectoryRoom> ListRooms(const std::string& region, std::size_t most) override;
  SeatClaim FindRoom(const std::string& region, const std::string& name) override;
  SeatClaim ClaimSeat(const std::string& region, const std::string& name, const std::string& build) override;
  SeatClaim ClaimRandomSeat(const std::string& region, const std::string& build) override;
  bool ConsumeSeat(const std::string& region, const std::string& name, const std::string& token,
                   int playersAfter) override;
  DirectoryStatus Publish(const DirectoryChat& line) override;
  std::vector<DirectoryChat> TakeChat(const std::string& selfId) override;
  bool available() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
