#pragma once
// The global chat panel: connects to the chat service under the player's nickname, joins the
// channel "globalChat", appends every message to the transcript and publishes what is typed.
// Scenes and templates know it as "globalChat228".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "platform/chat/chat_client.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace game {

/// The channel everybody who is connected shares.
inline constexpr const char* kGlobalChannel = "globalChat";
/// The transcript keeps at most this many bytes; the oldest lines go first.
inline constexpr std::size_t kGlobalTranscriptBytesLimit = 64 * 1024;

class GlobalChatPanel : public engine::Component, public platform::chat::ChatListener {
 public:
  /// The connection, made before the first frame.
  std::unique_ptr<platform::chat::ChatClient> chatClient;
  /// The chat user id: the room nickname at start.
  std::string userID;
  /// The transcript (content).
  engine::Handle<engine::Text> chatText;
  /// What the player types (content).
  engine::Handle<engine::InputField> textMessage;
  /// The language code read at creation; picks the status texts.
  std::string language;

  /// The send control: publishes the typed text to "globalChat" (the field keeps it).
  void SendButton();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Register(engine::TypeBuilder<GlobalChatPanel>& t);

  // ChatListener.
  void DebugReturn(platform::chat::DebugLevel level, const std::string& message) override;
  void OnDisconnected() override;
  void OnConnected() override;
  void OnChatStateChange(platform::chat::ChatState state) override;
  void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                     const std::vector<std::string>& messages) override;
  void OnPrivateMessage(const std::string&, const std::string&, const std::string&) override {}
  void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
  void OnUnsubscribed(const std::vector<std::string>& channels) override;
  void OnStatusUpdate(const std::string&, int, bool, const std::string&) override {}
  void OnUserSubscribed(const std::string&, const std::string&) override {}
  void OnUserUnsubscribed(const std::string&, const std::string&) override {}

 private:
  void Append(const std::string& s);
};
/// The design's name for it, which scenes and templates also use.
using globalChat228 = GlobalChatPanel;

}  // namespace game
