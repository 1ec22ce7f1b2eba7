// The global chat panel: status texts by language (Portuguese keeps its two trailing spaces,
// an unknown code gets none), one transcript line per message, markup shown as text.
#include "game/chat/global_chat_panel.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/common/preference_keys.h"
#include "net/room_client.h"
#include "tests/game/game_room.h"

namespace {

// Puts a reader and a writer panel in a two-client room once per language case; the reader's
// language varies while the writer stays on Eng. Each case waits until both chat clients are
// connected, sends two lines through the writer's input field, then disconnects the reader. The
// reader's transcript is never cleared along the way, so every check compares it with what it
// already held: the status text first, then the messages after it, then the farewell.
struct Panel {
  game::GlobalChatPanel* chat;
  engine::Text* transcript;
  engine::InputField* input;
};

// The language preference and both references are set while the object is inactive, so the panel
// first becomes active with everything it needs. The caller gets raw pointers to objects that the
// world holds.
Panel MakePanel(engine::World& w, const std::string& language) {
  game::prefs::Language.Set(w.prefs(), language);
  engine::GameObject* go = w.CreateObject("GlobalChat");
  go->SetActive(false);
  auto* chat = go->AddComponent<game::GlobalChatPanel>();
  auto* transcript = w.CreateObject("Transcript")->AddComponent<engine::Text>();
  auto* input = w.CreateObject("Message")->AddComponent<engine::InputField>();
  chat->chatText = transcript;
  chat->textMessage = input;
  go->SetActive(true);
  return {chat, transcript, input};
}

TEST(GlobalChat, StatusTextsFollowTheLanguageAndMessagesArriveOneLineEach) {
  struct Case {
    const char* language;
    const char* subscribed;
    const char* left;
  };
  // Por has the English wording except for a second space before globalChat, and Ukr's farewell
  // has no leading newline, so it continues the last message's line instead of starting its own.
  for (Case c : {Case{"", "Вы подключены к глобальному чату.", "\nВы отключены от globalChat."},
                 Case{"Eng", "You are connected to global chat.", "\nYou are disconnected from globalChat."},
                 Case{"Por", "You are connected to global chat.", "\nYou are disconnected from  globalChat."},
                 Case{"Ukr", "Ви підключені до глобального чату.", "Ви відключені від globalChat."},
                 Case{"Xx", "", ""}}) {
    gametest::GameRoom r(2);
    r.rc(0).SetNickName("Reader");
    r.rc(1).SetNickName("Writer <b>");
    Panel reader = MakePanel(r.w(0), c.language);
    Panel writer = MakePanel(r.w(1), "Eng");
    ASSERT_TRUE(r.Until([&] {
      auto up = [](game::GlobalChatPanel* g) {
        return g->chatClient && g->chatClient->State() == platform::chat::ChatState::ConnectedToFrontEnd;
      };
      return up(reader.chat) && up(writer.chat);
    }, 5));
    // The wait above ends on the connection state, but the text checked next reports the
    // subscription, so a little more time passes in between.
    r.Seconds(0.2f);
    EXPECT_EQ(reader.chat->userID, "Reader");
    EXPECT_EQ(reader.transcript->text, c.subscribed) << c.language;

    writer.input->set_text("first");
    writer.chat->SendButton();
    EXPECT_EQ(writer.input->text(), "first") << "the field keeps what was sent";
    writer.input->set_text("<size=0>second");
    writer.chat->SendButton();
    ASSERT_TRUE(r.Until([&] { return reader.transcript->text.find("second") != std::string::npos; }, 5));
    // The nickname was set as "Writer <b>"; its angle brackets must arrive as ‹ and ›, just like
    // those in the message body.
    std::string expected = std::string(c.subscribed) + "\nWriter ‹b›";
    std::string got = reader.transcript->text.substr(0, expected.size());
    EXPECT_EQ(got, expected) << c.language;
    // What follows the status text should read "\nWriter ‹b›: first\nWriter ‹b›: ‹size=0›second".
    // Each message brings its newline in front, so two messages give exactly two. The cut uses the
    // byte length, which also fits the Cyrillic texts.
    std::string rest = reader.transcript->text.substr(std::string(c.subscribed).size());
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 2) << rest;
    EXPECT_NE(rest.find(": first\n"), std::string::npos) << rest;
    EXPECT_NE(rest.find(": ‹size=0›second"), std::string::npos) << rest;

    std::string before = reader.transcript->text;
    r.rc(0).Disconnect();
    r.Seconds(0.2f);
    EXPECT_EQ(reader.transcript->text, before + c.left) << c.language;
  }
}

}  // namespace
