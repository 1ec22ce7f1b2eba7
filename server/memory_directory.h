/*
 * Keeps servers, their rooms, held seats and chat lines in memory for threads that share one
 * object. A server announces itself with Heartbeat and must repeat it before its record runs out,
 * or its rooms go too. A player's way in has two steps: a claim returns a token, and ConsumeSeat
 * trades it for a place.
 */
#pragma once
// The directory inside one process: the workers of one `lanterns-server` share it when no
// Redis directory is named. Thread-safe; seats and records expire on the steady clock.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/directory.h"

namespace server {

class MemoryDirectory : public Directory {
 public:
  explicit MemoryDirectory(double ttlSeconds = kDirectoryTtlSeconds, double seatHoldSeconds = kSeatHoldSeconds);
  ~MemoryDirectory() override;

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
  bool available() const override { return true; }

 private:
  struct State;
  // Seconds a server or room record lives without a heartbeat, and seconds a claimed seat is held.
  double ttl_, hold_;
  // Taken by each override except available(). It is not recursive, so these methods must not call
  // one another.
  std::mutex mutex_;
  // State is only declared here, which is why the destructor is defined in the .cpp.
  std::unique_ptr<State> state_;
};

}  // namespace server
