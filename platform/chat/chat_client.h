#pragma once
// The chat service's client: global text channels with history. It travels on the world's
// room-service link (one connection per client), so it is "connected" once the room client
// is; every callback reaches the listener from inside Service(), which the game calls every
// frame on the main thread.
//   chat::ChatClient c(world, listener, chat::ConnectionProtocol::Udp);
//   c.ChatRegion = "eu";
//   c.Connect(appId, appVersion, {.UserId = "Player 0042"});
//   c.Service();  // each frame: OnConnected, OnGetMessages, ... arrive here
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace platform::chat {

enum class ConnectionProtocol { Udp, Tcp };
enum class ChatState { Uninitialized, ConnectingToFrontEnd, ConnectedToFrontEnd, Disconnecting, Disconnected };
enum class DebugLevel { Off, Error, Warning, Info, All };

/// The name of a state as the log shows it ("ConnectedToFrontEnd").
const char* ChatStateName(ChatState s);
const char* DebugLevelName(DebugLevel l);

struct AuthenticationValues {
  std::string UserId;
};

/// What the chat client reports; every call comes from inside ChatClient::Service().
class ChatListener {
 public:
  virtual ~ChatListener() = default;
  virtual void DebugReturn(DebugLevel level, const std::string& message) = 0;
  virtual void OnDisconnected() = 0;
  virtual void OnConnected() = 0;
  virtual void OnChatStateChange(ChatState state) = 0;
  /// One batch of a channel's messages, senders[i] wrote messages[i], oldest first.
  virtual void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                             const std::vector<std::string>& messages) = 0;
  virtual void OnPrivateMessage(const std::string& sender, const std::string& message, const std::string& channelName) = 0;
  virtual void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) = 0;
  virtual void OnUnsubscribed(const std::vector<std::string>& channels) = 0;
  virtual void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) = 0;
  virtual void OnUserSubscribed(const std::string& channel, const std::string& user) = 0;
  virtual void OnUserUnsubscribed(const std::string& channel, const std::string& user) = 0;
};

/// Messages of a channel's history a subscription asks for when it names no number.
inline constexpr int kDefaultHistory = 20;

class ChatClient {
 public:
  ChatClient(engine::World& world, ChatListener& listener, ConnectionProtocol protocol = ConnectionProtocol::Udp);
  ~ChatClient();
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  /// The region asked for; the chat shares the room service's link, wherever that goes.
  std::string ChatRegion = "eu";
  ChatState State() const { return state_; }
  const std::string& UserId() const { return userId_; }
  const std::string& AppId() const { return appId_; }
  const std::string& AppVersion() const { return appVersion_; }

  /// Starts connecting (the room client connects too when it is not yet); OnConnected follows
  /// from Service() once the link is up. False when already connected or connecting.
  bool Connect(const std::string& appId, const std::string& appVersion, const AuthenticationValues& auth);
  /// Pumps the client: state changes, received messages, refusals. Call every frame.
  void Service();
  /// Subscribes and asks for the last `messagesFromHistory` messages of each channel
  /// (-1: kDefaultHistory). `lastMsgId` 0 means "from the start of what is kept". False when
  /// not connected.
  bool Subscribe(const std::vector<std::string>& channels, int lastMsgId = 0, int messagesFromHistory = -1);
  /// Leaves channels (OnUnsubscribed follows). After the link is lost, leaving a channel it
  /// held still reports it; false when there is nothing to leave.
  bool Unsubscribe(const std::vector<std::string>& channels);
  /// Sends a message to a channel; the server refuses lines over its length cap and senders
  /// over its rate (reported through DebugReturn). False when not connected.
  bool PublishMessage(const std::string& channelName, const std::string& message, bool forwardAsWebhook = false);
  /// Leaves the chat; OnDisconnected follows from Service().
  void Disconnect();

 private:
  void SetState(ChatState s);
  engine::World& world_;
  ChatListener& listener_;
  ChatState state_ = ChatState::Uninitialized;
  std::string appId_, appVersion_, userId_;
  std::vector<std::string> subscribed_, pendingSubscribed_, pendingUnsubscribed_, lost_;
  std::vector<ChatState> reportStates_;  // changes made outside Service(), reported by it
  bool inService_ = false;
};

}  // namespace platform::chat
