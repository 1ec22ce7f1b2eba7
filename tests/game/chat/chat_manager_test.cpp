// The in-room chat: lines travel to every client prefixed with the sender's name, the list
// keeps the newest ten, empties after ten seconds of silence, and never lets a line restyle it.
#include "game/chat/chat_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/common/preference_keys.h"
#include "net/network_view.h"
#include "tests/game/game_room.h"

namespace {

using gametest::GameRoom;
using Lines = std::vector<std::string>;

// Reading a field through reflection needs a resolver. A plain number refers to nothing, so the
// lookups return null, and an error reported while reading fails the test.
struct NoReferences : engine::ReferenceResolver {
  engine::GameObject* ObjectById(long) override { return nullptr; }
  engine::Component* ComponentById(long) override { return nullptr; }
  const engine::Template* TemplateByName(const std::string&) override { return nullptr; }
  const engine::Asset* AssetById(const std::string&) override { return nullptr; }
  void Error(const std::string& message) override { ADD_FAILURE() << message; }
};

// Plain pointers to components owned by the world; they are valid as long as that world and its
// objects are.
struct Chat {
  game::ChatManager* manager;
  engine::InputField* input;
  engine::Text* content;
};

// The level's chat as content would build it: a scene network view with a fixed id.
Chat MakeChat(engine::World& w, const std::string& language, int viewId = 40) {
  // The language must be stored before the manager is made, because the greeting is chosen from it
  // at creation.
  game::prefs::Language.Set(w.prefs(), language);
  engine::GameObject* go = w.CreateObject("ChatManager");
  // The object stays inactive while its view number and UI references are filled in, so the
  // components find them set when it is activated.
  go->SetActive(false);
  auto* view = go->AddComponent<net::NetworkView>();
  NoReferences none;
  // The number is set by field name through the type registry, the way a value from content would
  // be.
  engine::TypeRegistry::Global().Of(*view)->FindField("viewID")->read(*view, nlohmann::json(viewId), none);
  auto* manager = go->AddComponent<game::ChatManager>();
  auto* input = w.CreateObject("ChatInput")->AddComponent<engine::InputField>();
  auto* content = w.CreateObject("ChatContent")->AddComponent<engine::Text>();
  manager->ChatInput = input;
  manager->ChatContent = content;
  go->SetActive(true);
  return {manager, input, content};
}

// One client alone in the offline room "test".
struct OneClient : ::testing::Test {
  // Not a SetUp, because tests choose their own language. The default, "Ukr", has no greeting, so
  // the list starts empty and line counts are exact.
  void Enter(const std::string& language = "Ukr") {
    r.rc().SetOfflineMode(true);
    ASSERT_TRUE(r.rc().CreateRoom("test"));
    ASSERT_TRUE(r.Until([&] { return r.rc().InRoom(); }));
    chat = MakeChat(r.w(), language);
  }
  GameRoom r{1, 3};
  Chat chat{};
};

// Two players in one room, named Ann (host) and Bob.
struct TwoClients : ::testing::Test {
  void SetUp() override {
    r.rc(0).SetNickName("Ann");
    r.rc(1).SetNickName("Bob");
    r.Gather("12345");
    for (int i = 0; i < 2; ++i) chat[i] = MakeChat(r.w(i), "Ukr");
    r.h.Step();
  }
  GameRoom r{2, 5};
  Chat chat[2]{};
};

TEST(ChatWhitespace, OnlyWhitespaceCountsUnicodeSpacesButNotText) {
  // An empty line counts as blank too. The no-break space and U+3000 take several bytes in UTF-8,
  // so a test byte by byte for ASCII blanks would miss them.
  EXPECT_TRUE(game::OnlyWhitespace(""));
  EXPECT_TRUE(game::OnlyWhitespace(" \t\r\n"));
  EXPECT_TRUE(game::OnlyWhitespace("\u00A0 \u3000"));
  EXPECT_FALSE(game::OnlyWhitespace("  a "));
  EXPECT_FALSE(game::OnlyWhitespace("\u00A0я"));
}

TEST_F(OneClient, TheGreetingFollowsTheLanguageReadAtCreation) {
  struct Case { std::string code; Lines expected; };
  // An empty code gets the same greeting as "Ru", while "Ukr" and the unlisted "De" get none.
  const Case cases[] = {
      {"", {"Спасибо за то, что вы с нами"}},     {"Ru", {"Спасибо за то, что вы с нами"}},
      {"Eng", {"Thank you for being with us"}},  {"Por", {"Obrigado por estar conosco"}},
      {"Ukr", {}},                                {"De", {}},
  };
  r.rc().SetOfflineMode(true);
  ASSERT_TRUE(r.rc().CreateRoom("test"));
  ASSERT_TRUE(r.Until([&] { return r.rc().InRoom(); }));
  int viewId = 40;
  for (const Case& c : cases) {
    // The managers from earlier cases stay in the world, so each new one gets its own view number,
    // 40 to 45.
    Chat made = MakeChat(r.w(), c.code, viewId++);
    r.h.Step();
    EXPECT_EQ(made.manager->_messages, c.expected) << c.code;
    EXPECT_EQ(made.content->text, c.expected.empty() ? "" : c.expected[0] + "\n") << c.code;
  }
}

TEST_F(OneClient, TwelveLinesInOneFrameAreTrimmedToTenOverTheNextTwoFramesOldestFirst) {
  Enter();
  for (int i = 1; i <= 12; ++i) chat.manager->RPC_AddNewMessage("Bob: " + std::to_string(i));
  // One step removes at most one line, from the front: 12 lines become 11, then 10, and then the
  // count stays there.
  r.h.Step();
  EXPECT_EQ(chat.manager->_messages.size(), 11u);
  EXPECT_EQ(chat.manager->_messages.front(), "Bob: 2");
  r.h.Step();
  EXPECT_EQ(chat.manager->_messages.size(), 10u);
  EXPECT_EQ(chat.manager->_messages.front(), "Bob: 3");
  r.h.Step();
  EXPECT_EQ(chat.manager->_messages.size(), 10u);
  EXPECT_EQ(chat.manager->_messages.back(), "Bob: 12");
  // The display is refreshed less often than the list, so the test waits before reading the text.
  r.Seconds(0.6f);
  EXPECT_EQ(chat.content->maxVisibleLines, 10);
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with the oldest line kept.
  EXPECT_EQ(chat.content->text.rfind("Bob: 3\n", 0), 0u) << chat.content->text;
}

TEST_F(OneClient, AFloodHeldInOneFrameIsBoundedAndOverlongLinesAreCut) {
  Enter();
  // No step is taken during the flood, so trimming frame by frame cannot help: the limit has to
  // hold as lines arrive.
  for (int i = 0; i < 1000; ++i) chat.manager->RPC_AddNewMessage("x");
  EXPECT_EQ(chat.manager->_messages.size(), game::kChatHeldLinesLimit);
  std::string longLine;
  for (int i = 0; i < 1000; ++i) longLine += "я";  // two bytes each
  chat.manager->RPC_AddNewMessage("Bob: " + longLine);
  const std::string& kept = chat.manager->_messages.back();
  EXPECT_LE(kept.size(), game::kChatLineBytesLimit);
  // At most one byte below the limit may be given up, just enough to avoid cutting a two-byte
  // letter in half. Five bytes plus whole letters is an odd length, so an even one would mean a
  // split letter.
  EXPECT_GT(kept.size(), game::kChatLineBytesLimit - 2);
  EXPECT_EQ(kept.size() % 2, 1u) << "a character was split";  // "Bob: " is five bytes
}

TEST_F(OneClient, EveryLineVanishesTogetherTenSecondsAfterTheLastReceivedOne) {
  Enter("Eng");
  r.Seconds(6.f);
  chat.manager->RPC_AddNewMessage("Bob: first");
  r.Seconds(6.f);  // the greeting is 12 s old but the last line only 6 s
  EXPECT_EQ(chat.manager->_messages, (Lines{"Thank you for being with us", "Bob: first"}));
  chat.manager->RPC_AddNewMessage("Bob: second");
  // The second line restarts the ten seconds for the whole list. After 9.8 s the greeting is
  // nearly 22 s old and still there; 0.4 s later, at 10.2 s, all three lines are gone. The margins
  // of 0.2 s keep the check clear of frame rounding.
  r.Seconds(9.8f);
  EXPECT_EQ(chat.manager->_messages.size(), 3u);
  r.Seconds(0.4f);
  EXPECT_TRUE(chat.manager->_messages.empty());
  r.Seconds(0.6f);
  EXPECT_EQ(chat.content->text, "");
}

TEST_F(OneClient, LeavingTheRoomEmptiesTheListAndTheDisplay) {
  Enter("Eng");
  r.Seconds(0.6f);
  ASSERT_NE(chat.content->text, "");
  ASSERT_TRUE(r.rc().LeaveRoom(false));
  ASSERT_TRUE(r.Until([&] { return !r.rc().InRoom(); }));
  // A single step after the room is left has to clear both the list and the text, without the
  // usual wait for the display.
  r.h.Step();
  EXPECT_TRUE(chat.manager->_messages.empty());
  EXPECT_EQ(chat.content->text, "");
}

TEST_F(TwoClients, ALineReachesEveryClientWithTheSendersNameAndItsSpacesKept) {
  chat[1].input->TypeText("  hello there ");
  chat[1].manager->SubmitChat();
  EXPECT_EQ(chat[1].input->text(), "");
  EXPECT_TRUE(chat[1].input->isFocused());
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(r.Until([&] { return !chat[i].manager->_messages.empty(); })) << i;
    // Three spaces follow the colon: one from the prefix and two typed by the sender. The sender
    // gets the line in the same form as the other client.
    EXPECT_EQ(chat[i].manager->_messages, Lines{"Bob:   hello there "}) << i;
  }
  r.Seconds(0.6f);
  EXPECT_EQ(chat[0].content->text, "Bob:   hello there \n");
}

TEST_F(TwoClients, AWhitespaceOnlyLineIsNotSentButTheFieldIsCleared) {
  for (const char* blank : {"", "   ", "\t \u00A0"}) {
    chat[0].input->TypeText(blank);
    chat[0].manager->SubmitChat();
    EXPECT_EQ(chat[0].input->text(), "");
  }
  // An absence cannot be waited for with a condition, so a full second passes to give a wrongly
  // sent line time to arrive.
  r.Seconds(1.f);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(chat[i].manager->_messages.empty()) << i;
}

TEST_F(TwoClients, HoldingEnterSendsTheLineOnceAndKeepsTheFieldEmpty) {
  chat[0].input->TypeText("run");
  r.w(0).input().KeyDown(engine::KeyCode::Return);
  // The key stays down over many frames, and the line must go out once rather than once a frame.
  // The keypad key then finds the field empty, so it adds nothing.
  r.Seconds(0.5f);
  r.w(0).input().KeyUp(engine::KeyCode::Return);
  r.w(0).input().KeyDown(engine::KeyCode::KeypadEnter);
  r.Seconds(0.5f);
  r.w(0).input().KeyUp(engine::KeyCode::KeypadEnter);
  r.Seconds(0.5f);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(chat[i].manager->_messages, Lines{"Ann: run"}) << i;
  EXPECT_EQ(chat[0].input->text(), "");
}

TEST_F(TwoClients, AnotherPlayersMarkupIsShownAsTextAndCannotRestyleTheList) {
  r.rc(1).SetNickName("<size=0>Bob");
  r.h.Step();
  chat[1].manager->SendChat("<color=#00000000>hidden</color> <b>loud");
  ASSERT_TRUE(r.Until([&] { return !chat[0].manager->_messages.empty(); }));
  // The list keeps the line exactly as sent, markup in the nickname included; the brackets are
  // replaced only in the displayed text.
  EXPECT_EQ(chat[0].manager->_messages.front(), "<size=0>Bob: <color=#00000000>hidden</color> <b>loud");
  r.Seconds(0.6f);
  const std::string& shown = chat[0].content->text;
  EXPECT_EQ(shown.find('<'), std::string::npos) << shown;
  // StripMarkup leaves the text unchanged, so the text component finds no tags in it. The brackets
  // appear as the look-alike characters U+2039 and U+203A, which keeps the line readable.
  EXPECT_EQ(engine::Text::StripMarkup(shown), shown);
  EXPECT_EQ(shown, "\u2039size=0\u203ABob: \u2039color=#00000000\u203Ahidden\u2039/color\u203A \u2039b\u203Aloud\n");
}

}  // namespace
