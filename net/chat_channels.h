#pragma once
// The server's global chat channels as one world sees them (the chat service stand-in uses
// them). One per world, part of its room client: net::ChatChannels::Of(world).Publish(...).
#include <deque>
#include <string>
#include <vector>

#include "net/room_types.h"

namespace engine { class World; }

namespace net {

class RoomClient;

class ChatChannels {
 public:
  static ChatChannels& Of(engine::World& world);
  explicit ChatChannels(RoomClient& client) : client_(client) {}

  /// Subscribes and asks for up to `history` earlier messages of the channel.
  void Subscribe(const std::string& channel, int history = 0);
  void Unsubscribe(const std::string& channel);
  void Publish(const std::string& channel, const std::string& text);
  /// Chat messages received since the last call, oldest first.
  std::vector<ChatLine> TakeMessages();
  /// Chat requests the server refused (a line too long, publishing too fast) since the last
  /// call, oldest first.
  std::vector<Refusal> TakeRefusals();

 private:
  friend class RoomClient;
  friend class RoomSession;
  void OnChatMessage(const proto::ChatMessage& m);
  void OnRefused(const proto::OpFailed& m);

  RoomClient& client_;
  std::deque<ChatLine> inbox_;
  std::deque<Refusal> refusals_;
};

}  // namespace net
