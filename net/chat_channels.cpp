/*
 * Chat requests go onto the room link's outgoing queue, and what the server answers waits in two
 * bounded queues until the game takes it. The room code fills these queues through the two private
 * handlers; taking empties one, so each entry is handed out once.
 */
#include "net/chat_channels.h"

#include "net/room_client.h"

namespace net {

namespace {
constexpr std::size_t kMessagesKept = 1000;
constexpr std::size_t kRefusalsKept = 100;

template <class T> std::vector<T> TakeAll(std::deque<T>& from) {
  std::vector<T> out(from.begin(), from.end());
  from.clear();
  return out;
}
}  // namespace

ChatChannels& ChatChannels::Of(engine::World& world) { return RoomClient::Of(world).chat(); }

void ChatChannels::Subscribe(const std::string& channel, int history) {
  client_.link().Send(proto::ChatSubscribe{channel, history});
}
void ChatChannels::Unsubscribe(const std::string& channel) { client_.link().Send(proto::ChatUnsubscribe{channel}); }
void ChatChannels::Publish(const std::string& channel, const std::string& text) {
  client_.link().Send(proto::ChatPublish{channel, text});
}

std::vector<ChatLine> ChatChannels::TakeMessages() { return TakeAll(inbox_); }
std::vector<Refusal> ChatChannels::TakeRefusals() { return TakeAll(refusals_); }

void ChatChannels::OnChatMessage(const proto::ChatMessage& m) {
  inbox_.push_back(ChatLine{m.channel, m.sender, m.text});
  // Without a reader the oldest line gives way: the 1001st message pushes out the first, so memory
  // stays bounded.
  if (inbox_.size() > kMessagesKept) inbox_.pop_front();
}

void ChatChannels::OnRefused(const proto::OpFailed& m) {
  refusals_.push_back(Refusal{m.code, m.message});
  if (refusals_.size() > kRefusalsKept) refusals_.pop_front();
}

}  // namespace net
