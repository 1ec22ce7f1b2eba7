#pragma once
// The in-room chat of a level: a line typed here goes to every client of the room as
// "nickname: text" by RPC_AddNewMessage; each client shows its newest lines and forgets them
// all after ten seconds without a received line.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class ChatManager : public engine::Component {
 public:
  /// Where the player types (content).
  engine::Handle<engine::InputField> ChatInput;
  /// The shown lines (content).
  engine::Handle<engine::Text> ChatContent;
  /// The current lines, oldest first, as they came over the wire.
  std::vector<std::string> _messages;
  /// Game time of the earliest next rebuild of the display.
  double _buildDelay = 0;
  /// Most lines kept and shown.
  int _maximumMessages = 10;
  /// Seconds since the last received line.
  float timer = 0;
  /// The language code read at creation; picks the greeting.
  std::string language;

  /// Sends what is in ChatInput unless it is only whitespace; then refocuses and empties it.
  void SubmitChat();
  /// Sends "nickname: msg" to every client of the room.
  void SendChat(const std::string& msg);
  /// Every client: appends the received line and restarts the silence timer. A line through
  /// the room must start with its sender's name as the server knows it; one that does not (a
  /// player writing as someone else) is shown under the sender's real name.
  void RPC_AddNewMessage(std::string line, const engine::RpcInfo& info = {});
  /// Rewrites ChatContent from the lines, each followed by a line break.
  void BuildChatContents();

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Register(engine::TypeBuilder<ChatManager>& t);

 private:
  /// The sender's own copy of each line the server refused is marked as not sent.
  void MarkRefusedLines();
  engine::Handle<net::NetworkView> _view;
};

/// A received line longer than this many bytes is cut (at a character boundary).
inline constexpr std::size_t kChatLineBytesLimit = 512;
/// Lines held at most however fast they arrive; the oldest beyond it are dropped at once.
inline constexpr std::size_t kChatHeldLinesLimit = 64;
/// Seconds of silence after which every line goes.
inline constexpr float kChatSilenceSeconds = 10.f;

/// Whether `s` holds nothing but whitespace (ASCII and the common Unicode spaces).
bool OnlyWhitespace(const std::string& s);

}  // namespace game
