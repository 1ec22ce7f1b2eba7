// The global chat channels: bounded in channels, history, subscriptions and publishing rate;
// the sender shown is the server's own record of the connection that published.
#include <algorithm>

#include "server/names.h"
#include "server/room_server_impl.h"

namespace server {

void RoomServer::Impl::OnChat(Client& c, proto::Message& m) {
  if (auto* s = std::get_if<proto::ChatSubscribe>(&m)) {
    if (std::string why = NameProblem(s->channel, opt.maxNameBytes); s->channel.empty() || !why.empty()) {
      ++stats.refused;
      return Refuse(c, proto::OpOf<proto::ChatSubscribe>(), proto::kInvalidArgument,
                    "channel name " + (why.empty() ? std::string("is empty") : why));
    }
    if (!c.channels.count(s->channel) && c.channels.size() >= opt.maxChatSubscriptions) {
      ++stats.refused;
      return Refuse(c, proto::OpOf<proto::ChatSubscribe>(), proto::kLimitReached,
                    "subscribed to " + std::to_string(opt.maxChatSubscriptions) + " channels already");
    }
    c.channels.insert(s->channel);
    chatSubscribers[s->channel].insert(c.id);
    // Subscribing reads history; only a message creates it.
    auto h = chatHistory.find(s->channel);
    if (h == chatHistory.end()) return;
    std::size_t n = std::min<std::size_t>(h->second.size(), static_cast<std::size_t>(std::max(0, s->history)));
    for (std::size_t i = h->second.size() - n; i < h->second.size(); ++i) Send(c, h->second[i]);
  } else if (auto* u = std::get_if<proto::ChatUnsubscribe>(&m)) {
    if (c.channels.erase(u->channel)) Unsubscribe(c.id, u->channel);
  } else if (auto* p = std::get_if<proto::ChatPublish>(&m)) {
    auto fail = [&](std::int32_t code, const std::string& text) {
      ChatRefused(c, proto::OpOf<proto::ChatPublish>(), code, text);
    };
    if (p->channel.empty() || !NameProblem(p->channel, opt.maxNameBytes).empty())
      return fail(proto::kInvalidArgument, "bad channel name");
    if (p->text.size() > opt.maxChatTextBytes)
      return fail(proto::kInvalidArgument, "message longer than " + std::to_string(opt.maxChatTextBytes) + " bytes");
    c.chatTokens = std::min(opt.chatBurst, c.chatTokens + (now - c.chatTokensAt) * opt.chatRatePerSecond);
    c.chatTokensAt = now;
    if (c.chatTokens < 1) return fail(proto::kRateLimited, "publishing too fast");
    auto h = chatHistory.find(p->channel);
    if (h == chatHistory.end()) {
      // The server's limit, not the sender's fault: refused, but no offence.
      if (chatHistory.size() >= opt.maxChatChannels) {
        ++stats.refused;
        return Refuse(c, proto::OpOf<proto::ChatPublish>(), proto::kLimitReached, "too many chat channels");
      }
      h = chatHistory.emplace(p->channel, std::deque<proto::ChatMessage>{}).first;
    }
    c.chatTokens -= 1;
    // The nickname alone is anyone's to claim; the connection number is the server's.
    proto::ChatMessage msg{p->channel, c.nickName + "#" + std::to_string(c.id), CleanNickName(p->text, opt.maxChatTextBytes)};
    DeliverChat(msg);
    PublishToDirectory(msg);
  }
}

void RoomServer::Impl::ChatRefused(Client& c, std::int32_t op, std::int32_t code, const std::string& text) {
  ++stats.refused;
  Refuse(c, op, code, text);
  // The refusal goes out first: a client kicked for it learns of the line that did it.
  Offence(c, code == proto::kRateLimited ? proto::KickReason::Flooding : proto::KickReason::Protocol, "chat: " + text,
          code == proto::kRateLimited ? opt.chatFloodOffence : 1);
}

void RoomServer::Impl::DeliverChat(const proto::ChatMessage& msg) {
  // A line from another server makes its channel here as a publish would, within the cap.
  auto h = chatHistory.find(msg.channel);
  if (h == chatHistory.end()) {
    if (chatHistory.size() >= opt.maxChatChannels || !NameProblem(msg.channel, opt.maxNameBytes).empty()) return;
    h = chatHistory.emplace(msg.channel, std::deque<proto::ChatMessage>{}).first;
  }
  h->second.push_back(msg);
  h->second.back().text = CleanNickName(msg.text, opt.maxChatTextBytes);
  while (h->second.size() > opt.chatHistory) h->second.pop_front();
  const auto& bytes = Encoded(h->second.back());
  auto subs = chatSubscribers.find(msg.channel);
  if (subs == chatSubscribers.end()) return;
  for (ClientId id : subs->second)
    if (auto it = clients.find(id); it != clients.end()) Append(it->second, proto::Channel::Reliable, bytes);
}

// Clears only the chatSubscribers side; the caller updates the client's own set. The entry goes
// with its last subscriber, while the channel's history stays. An unknown channel or id changes
// nothing.
void RoomServer::Impl::Unsubscribe(ClientId id, const std::string& channel) {
  auto it = chatSubscribers.find(channel);
  if (it == chatSubscribers.end()) return;
  it->second.erase(id);
  if (it->second.empty()) chatSubscribers.erase(it);
}

}  // namespace server
