/*
 * Runs a chat client whose events come back to this component as its listener. Start creates and
 * connects it, Update services it each frame, and OnConnected subscribes to the shared channel.
 * Messages and subscription notices meet in Append, the one place that writes the transcript and
 * keeps it within its cap.
 */
#include "game/chat/global_chat_panel.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/common/language.h"
#include "game/common/rich_text.h"
#include "net/room_client.h"
#include "platform/cloud/service_settings.h"

namespace game {

namespace {

const LanguageVariants kSubscribed{"Вы подключены к глобальному чату.", "You are connected to global chat.",
                                   "You are connected to global chat.", "Ви підключені до глобального чату."};
const LanguageVariants kUnsubscribed{"\nВы отключены от ", "\nYou are disconnected from ",
                                     "\nYou are disconnected from  ", "Ви відключені від "};

}  // namespace

void GlobalChatPanel::Awake() { language = LanguageCode(world().prefs()); }

void GlobalChatPanel::Start() {
  engine::World& w = world();
  // Read once: a nickname changed later does not alter the id of this connection.
  userID = net::RoomSession::Of(w).nickName();
  chatClient = std::make_unique<platform::chat::ChatClient>(w, *this, platform::chat::ConnectionProtocol::Udp);
  // The region is set before Connect so that it is in place when the connection is begun.
  chatClient->ChatRegion = "eu";
  const auto& settings = platform::cloud::ServiceSettings::Of(w).chat;
  chatClient->Connect(settings.appId, settings.appVersion, {.UserId = userID});
}

void GlobalChatPanel::Update() {
  if (chatClient) chatClient->Service();
}

// The client was given a reference to this component as its listener, so it is released here while
// the component still exists.
void GlobalChatPanel::OnDestroy() { chatClient.reset(); }

void GlobalChatPanel::SendButton() {
  if (chatClient && textMessage) chatClient->PublishMessage(kGlobalChannel, textMessage->text(), false);
}

void GlobalChatPanel::Append(const std::string& s) {
  if (!chatText) return;
  std::string& t = chatText->text;
  t += s;
  // The transcript only grows; past its cap the oldest lines make room.
  if (t.size() > kGlobalTranscriptBytesLimit) {
    // Looks for the first line break at or after the excess. At 65600 bytes the excess over 65536
    // is 64; with a break at byte 80, bytes 0 to 79 go and the text starts with that break.
    // Without one, exactly the excess is removed.
    std::size_t cut = t.find('\n', t.size() - kGlobalTranscriptBytesLimit);
    t.erase(0, cut == std::string::npos ? t.size() - kGlobalTranscriptBytesLimit : cut);
  }
}

void GlobalChatPanel::DebugReturn(platform::chat::DebugLevel level, const std::string& message) {
  world().log().Info(std::string(platform::chat::DebugLevelName(level)) + ", " + message);
}

void GlobalChatPanel::OnDisconnected() {
  if (chatClient) chatClient->Unsubscribe({kGlobalChannel});
}

void GlobalChatPanel::OnConnected() {
  // Subscribing from this callback means each new connection joins the channel again.
  if (chatClient) chatClient->Subscribe({kGlobalChannel}, 0, -1);
}

void GlobalChatPanel::OnChatStateChange(platform::chat::ChatState state) {
  world().log().Info(platform::chat::ChatStateName(state));
}

void GlobalChatPanel::OnGetMessages(const std::string&, const std::vector<std::string>& senders,
                                  const std::vector<std::string>& messages) {
  // Stops at the shorter list, so three senders with two messages give two lines. Names and texts
  // are both escaped, as both come from other users.
  for (std::size_t i = 0; i < senders.size() && i < messages.size(); ++i)
    Append("\n" + EscapeRichText(senders[i]) + ": " + EscapeRichText(messages[i]));
}

void GlobalChatPanel::OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>&) {
  const std::string* text = kSubscribed.Pick(language);
  if (!text) return;
  // One notice is appended per channel, so two channels repeat the sentence.
  for (std::size_t i = 0; i < channels.size(); ++i) Append(*text);
}

void GlobalChatPanel::OnUnsubscribed(const std::vector<std::string>& channels) {
  const std::string* prefix = kUnsubscribed.Pick(language);
  if (!prefix) return;
  for (const std::string& ch : channels) Append(*prefix + EscapeRichText(ch) + ".");
}

void GlobalChatPanel::Register(engine::TypeBuilder<GlobalChatPanel>& t) {
  // The two content references are registered without kRequiredRef, and the code that uses them
  // tests for null.
  t.field<&GlobalChatPanel::userID>("userID", engine::kState)
      .field<&GlobalChatPanel::chatText>("chatText")
      .field<&GlobalChatPanel::textMessage>("textMessage")
      .field<&GlobalChatPanel::language>("language", engine::kState)
      .method<&GlobalChatPanel::SendButton>("SendButton");
}

}  // namespace game
