/*
 * Runs the chat client as a small state machine on top of the world's room session and its
 * ChatChannels. Connect() and Disconnect() only move the state and Service() does the rest: it
 * reports earlier changes, follows the link up or down and hands subscriptions, refusals and
 * messages to the listener. Subscribe() and Unsubscribe() pass requests to ChatChannels at once
 * but queue their confirmations for Service(). Channels move from subscribed_ to lost_ when the
 * chat drops, so they can still be left afterwards.
 */
#include "platform/chat/chat_client.h"

#include <algorithm>

#include "engine/core/world.h"
#include "net/room_client.h"

namespace platform::chat {

namespace {
// Offline mode counts as no link even when the session says it is connected, so the chat never
// comes up there.
bool LinkUp(const net::RoomSession& rc) { return rc.IsConnected() && !rc.offlineMode(); }
}  // namespace

const char* ChatStateName(ChatState s) {
  switch (s) {
    case ChatState::Uninitialized: return "Uninitialized";
    case ChatState::ConnectingToFrontEnd: return "ConnectingToFrontEnd";
    case ChatState::ConnectedToFrontEnd: return "ConnectedToFrontEnd";
    case ChatState::Disconnecting: return "Disconnecting";
    case ChatState::Disconnected: return "Disconnected";
  }
  return "?";
}

const char* DebugLevelName(DebugLevel l) {
  switch (l) {
    case DebugLevel::Off: return "OFF";
    case DebugLevel::Error: return "ERROR";
    case DebugLevel::Warning: return "WARNING";
    case DebugLevel::Info: return "INFO";
    case DebugLevel::All: return "ALL";
  }
  return "?";
}

ChatClient::ChatClient(engine::World& world, ChatListener& listener, ConnectionProtocol)
    : world_(world), listener_(listener) {}

ChatClient::~ChatClient() = default;

// state_ changes at once even when the report has to wait, and setting the current state again
// reports nothing.
void ChatClient::SetState(ChatState s) {
  if (s == state_) return;
  state_ = s;
  if (inService_) listener_.OnChatStateChange(s);
  else reportStates_.push_back(s);  // callbacks only ever come from Service()
}

bool ChatClient::Connect(const std::string& appId, const std::string& appVersion, const AuthenticationValues& auth) {
  if (state_ == ChatState::ConnectingToFrontEnd || state_ == ChatState::ConnectedToFrontEnd) return false;
  appId_ = appId;
  appVersion_ = appVersion;
  userId_ = auth.UserId;
  auto& rc = net::RoomSession::Of(world_);
  // The room session is started only from a full stop; one that is already connecting or connected
  // is shared as it is.
  if (!rc.IsConnected() && rc.state() == net::ClientState::Disconnected && !rc.offlineMode()) rc.ConnectUsingSettings();
  // Channels remembered from an earlier link can no longer be left once a new connection begins.
  lost_.clear();
  SetState(ChatState::ConnectingToFrontEnd);
  return true;
}

void ChatClient::Disconnect() {
  if (state_ == ChatState::ConnectingToFrontEnd || state_ == ChatState::ConnectedToFrontEnd) {
    SetState(ChatState::Disconnecting);
  }
}

void ChatClient::Service() {
  inService_ = true;
  struct Leave {
    // The destructor clears the flag on each of the many returns below, so a later SetState() from
    // outside queues its report again.
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inService_};
  std::vector<ChatState> states;
  states.swap(reportStates_);
  // Replays changes in the order they were made, while state_ already holds the newest. After
  // Connect() and Disconnect() with no Service() between, the listener hears ConnectingToFrontEnd
  // and then Disconnecting, and State() says Disconnecting both times.
  for (ChatState s : states) listener_.OnChatStateChange(s);
  auto& rc = net::RoomSession::Of(world_);
  auto drop = [&] {
    // Channels are left on the service only while the link still stands, as after Disconnect();
    // with the link gone there is nobody to tell.
    if (LinkUp(rc))
      for (const std::string& ch : subscribed_) net::ChatChannels::Of(world_).Unsubscribe(ch);
    // The channels held when the link went stay known, so unsubscribing from them afterwards
    // still reports that they are left.
    lost_.insert(lost_.end(), subscribed_.begin(), subscribed_.end());
    subscribed_.clear();
    pendingSubscribed_.clear();
    SetState(ChatState::Disconnected);
    listener_.OnDisconnected();
  };
  // Comes before the state checks because channels in lost_ are left while disconnected, where the
  // return further down would keep the report from going out.
  if (!pendingUnsubscribed_.empty()) {
    std::vector<std::string> channels;
    // Swapping empties the queue first, so an Unsubscribe() made inside the callback lands in a
    // fresh list instead of changing the one being reported.
    channels.swap(pendingUnsubscribed_);
    listener_.OnUnsubscribed(channels);
  }
  if (state_ == ChatState::Disconnecting) return drop();
  if (state_ == ChatState::ConnectingToFrontEnd) {
    // A session that is stopped or offline ends the attempt; one still on its way just makes
    // Service() return and look again next call.
    if (rc.offlineMode() || rc.state() == net::ClientState::Disconnected) {
      listener_.DebugReturn(DebugLevel::Error, "the chat cannot connect: the room service is not connected");
      return drop();
    }
    if (!LinkUp(rc)) return;
    SetState(ChatState::ConnectedToFrontEnd);
    listener_.OnConnected();
  }
  if (state_ != ChatState::ConnectedToFrontEnd) return;
  if (!LinkUp(rc)) return drop();

  if (!pendingSubscribed_.empty()) {
    std::vector<std::string> channels;
    channels.swap(pendingSubscribed_);
    listener_.OnSubscribed(channels, std::vector<bool>(channels.size(), true));
  }
  for (const auto& r : net::ChatChannels::Of(world_).TakeRefusals())
    listener_.DebugReturn(DebugLevel::Warning, "the chat service refused a request (code " + std::to_string(r.code) +
                                                   "): " + r.message);
  // Consecutive messages of one channel arrive as one batch.
  std::vector<net::ChatLine> lines = net::ChatChannels::Of(world_).TakeMessages();
  // Only neighbouring lines are joined, which keeps the arrival order across channels: lines from
  // a, a, b, a give three batches, of 2, 1 and 1.
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i;
    std::vector<std::string> senders, messages;
    for (; j < lines.size() && lines[j].channel == lines[i].channel; ++j) {
      senders.push_back(lines[j].sender);
      messages.push_back(lines[j].text);
    }
    // Checked per batch, since the listener may have left the channel during an earlier one; such
    // lines are dropped.
    if (std::find(subscribed_.begin(), subscribed_.end(), lines[i].channel) != subscribed_.end())
      listener_.OnGetMessages(lines[i].channel, senders, messages);
    i = j;
    if (state_ != ChatState::ConnectedToFrontEnd) return;  // the listener disconnected us
  }
}

bool ChatClient::Subscribe(const std::vector<std::string>& channels, int, int messagesFromHistory) {
  auto& rc = net::RoomSession::Of(world_);
  if (state_ != ChatState::ConnectedToFrontEnd || !LinkUp(rc)) return false;
  // Any negative number means the default of 20, while 0 is passed on as 0.
  int history = messagesFromHistory < 0 ? kDefaultHistory : messagesFromHistory;
  for (const std::string& ch : channels) {
    net::ChatChannels::Of(world_).Subscribe(ch, history);
    if (std::find(subscribed_.begin(), subscribed_.end(), ch) == subscribed_.end()) subscribed_.push_back(ch);
    // Queued even for a channel already held, so a repeated subscription is confirmed again while
    // subscribed_ keeps a single entry.
    pendingSubscribed_.push_back(ch);
  }
  return true;
}

bool ChatClient::Unsubscribe(const std::vector<std::string>& channels) {
  auto& rc = net::RoomSession::Of(world_);
  if (state_ != ChatState::ConnectedToFrontEnd || !LinkUp(rc)) {
    // Offline only the channels the lost link held can be left (nothing goes to the server).
    bool any = false;
    for (const std::string& ch : channels)
      if (auto it = std::find(lost_.begin(), lost_.end(), ch); it != lost_.end()) {
        // Each remembered channel can be left once; a second try finds nothing and does not count
        // towards the result.
        lost_.erase(it);
        pendingUnsubscribed_.push_back(ch);
        any = true;
      }
    return any;
  }
  for (const std::string& ch : channels) {
    net::ChatChannels::Of(world_).Unsubscribe(ch);
    subscribed_.erase(std::remove(subscribed_.begin(), subscribed_.end(), ch), subscribed_.end());
    pendingUnsubscribed_.push_back(ch);
  }
  return true;
}

bool ChatClient::PublishMessage(const std::string& channelName, const std::string& message, bool) {
  auto& rc = net::RoomSession::Of(world_);
  if (state_ != ChatState::ConnectedToFrontEnd || !LinkUp(rc)) return false;
  net::ChatChannels::Of(world_).Publish(channelName, message);
  // True means the message was handed over, not accepted: a refusal arrives later through
  // Service().
  return true;
}

}  // namespace platform::chat
