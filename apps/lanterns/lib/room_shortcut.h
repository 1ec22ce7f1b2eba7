#pragma once
// The script's room-service shortcuts (solo, host, join, quick): what the lobby would do,
// driven by the room service's callbacks on a persistent helper object of the client.
#include <string>

#include "engine/core/component.h"
#include "net/room_callbacks.h"

namespace engine { class World; }

namespace lanterns {

class RoomShortcut : public engine::Component, public net::RoomCallbacks {
 public:
  enum class Goal { Solo, Host, Join, Quick };

  /// The world's helper, made (with the room manager the level needs) on first use.
  static RoomShortcut& Of(engine::World& world);

  /// The loading scene every way in starts with; it loads the level for the room.
  static constexpr int kLoadingScene = 3;
  /// The lobby's room options: at most four players, a player time-to-live of 15 s.
  static constexpr int kMaxPlayers = 4;
  static constexpr int kPlayerTtlMs = 15000;

  /// Starts the way in; `room` is the room name for Join. Refused (with an error) while the
  /// client is already in a room.
  void Begin(Goal goal, const std::string& room = {});
  /// In the room (and the level load asked for, where the goal starts it).
  bool done() const { return done_; }
  /// Why the way in failed; empty while it goes on or after it succeeded.
  const std::string& error() const { return error_; }

  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnDisconnected(net::DisconnectCause cause) override;

 private:
  void Act();
  void CreateNamedRoom();
  void Fail(std::string why);

  Goal goal_ = Goal::Solo;
  std::string room_;
  bool active_ = false, done_ = false, start_ = false;
  int createTries_ = 0;
  std::string error_;
};

}  // namespace lanterns
