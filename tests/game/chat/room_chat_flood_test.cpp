// The in-room chat between players: the server cuts one player's flood at the chat rate, so
// another player's line still reaches everybody at once, and refuses an overlong line; a line
// always shows who really sent it.
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "game/chat/chat_manager.h"
#include "net/network_view.h"
#include "tests/game/game_room.h"

namespace {

struct None : engine::ReferenceResolver {
  engine::GameObject* ObjectById(long) override { return nullptr; }
  engine::Component* ComponentById(long) override { return nullptr; }
  const engine::Template* TemplateByName(const std::string&) override { return nullptr; }
  const engine::Asset* AssetById(const std::string&) override { return nullptr; }
  void Error(const std::string& m) override { ADD_FAILURE() << m; }
};

game::ChatManager* MakeChat(engine::World& w) {
  engine::GameObject* go = w.CreateObject("ChatManager");
  go->SetActive(false);
  auto* view = go->AddComponent<net::NetworkView>();
  None none;
  engine::TypeRegistry::Global().Of(*view)->FindField("viewID")->read(*view, nlohmann::json(41), none);
  auto* chat = go->AddComponent<game::ChatManager>();
  go->SetActive(true);
  return chat;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

TEST(RoomChatFlood, OnePlayersFloodIsCutAndAnothersLineArrivesAtOnce) {
  gametest::GameRoom r(3);
  for (int i = 0; i < 3; ++i) r.rc(i).SetNickName(std::string(1, static_cast<char>('A' + i)));
  r.Gather("70707");
  game::ChatManager* chat[3];
  for (int i = 0; i < 3; ++i) chat[i] = MakeChat(r.w(i));
  r.Seconds(0.2f);
  // Every line is kept, not only the ten shown, so the count is exact.
  for (auto* c : chat) c->_maximumMessages = 1000;

  for (int k = 0; k < 30; ++k) chat[0]->SendChat("spam " + std::to_string(k));
  chat[1]->SendChat("behind you");
  r.Seconds(0.1f);
  EXPECT_EQ(Count(chat[2]->_messages, "B: behind you"), 1);
  EXPECT_EQ(Count(chat[2]->_messages, "A: spam"), 8) << "the burst passes, the rest is refused";
  EXPECT_EQ(Count(chat[0]->_messages, "A: spam"), 30) << "the sender still sees its own lines";
  EXPECT_TRUE(r.w(0).log().Contains(engine::LogLevel::Warning, "chatting too fast"));

  chat[1]->SendChat(std::string(600, 'x'));
  r.Seconds(0.1f);
  EXPECT_EQ(Count(chat[2]->_messages, "B: xxx"), 0);
  EXPECT_TRUE(r.w(1).log().Contains(engine::LogLevel::Warning, "chat line longer than"));
}

TEST(RoomChatSender, ALineWrittenAsAnotherPlayerShowsItsRealSender) {
  gametest::GameRoom r(3);
  for (int i = 0; i < 3; ++i) r.rc(i).SetNickName(std::string(1, static_cast<char>('A' + i)));
  r.Gather("70708");
  game::ChatManager* chat[3];
  for (int i = 0; i < 3; ++i) chat[i] = MakeChat(r.w(i));
  r.Seconds(0.2f);

  chat[0]->SendChat("hello");  // as the game sends it: "A: hello"
  // A modified client writes its line as if B had said it.
  auto* view = chat[0]->GetComponent<net::NetworkView>();
  ASSERT_TRUE(view->RPC("RPC_AddNewMessage", net::RemoteTarget::All, std::string("B: give me your key")));
  r.Seconds(0.1f);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("client " + std::to_string(i + 1));
    const auto& lines = chat[i]->_messages;  // after the greeting, which is this client's own
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"A: hello", "A: B: give me your key"}));
  }
}

}  // namespace
