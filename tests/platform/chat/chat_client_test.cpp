// The chat service's client on the room server's global channels: it connects over the room
// link, delivers every callback from inside Service(), subscribes with history, fans messages
// out, unsubscribes, and reports the server's refusals; one player's flood never delays others.
#include "platform/chat/chat_client.h"

#include "net/room_client.h"
#include "tests/game/game_room.h"

namespace {

namespace chat = platform::chat;

// Turns the callbacks into text lines in the order they arrive, so tests can search and compare
// them. Chat lines are also kept apart with their senders, since the event only names the channel.
struct Recording : chat::ChatListener {
  std::vector<std::string> events;
  std::vector<std::pair<std::string, std::string>> messages;  // sender, text
  bool inService = false;
  chat::ChatClient* client = nullptr;
  // Every recorded callback passes through here, which is where the threading rule is checked:
  // once a client is attached, a callback may come only while the fixture has inService set around
  // its Service() call.
  void Note(const std::string& e) {
    EXPECT_TRUE(!client || inService) << e << " arrived outside Service()";
    events.push_back(e);
  }
  void DebugReturn(chat::DebugLevel, const std::string& m) override { Note("debug " + m); }
  void OnDisconnected() override { Note("disconnected"); }
  void OnConnected() override { Note("connected"); }
  void OnChatStateChange(chat::ChatState s) override { Note(std::string("state ") + chat::ChatStateName(s)); }
  void OnGetMessages(const std::string& ch, const std::vector<std::string>& s, const std::vector<std::string>& m) override {
    Note("messages " + ch);
    // The two vectors run in parallel, with s[i] the sender of m[i], and must be equally long.
    // Appending in order keeps the order of delivery, which the tests compare.
    for (std::size_t i = 0; i < s.size(); ++i) messages.emplace_back(s[i], m[i]);
  }
  void OnPrivateMessage(const std::string&, const std::string&, const std::string&) override {}
  void OnSubscribed(const std::vector<std::string>& chs, const std::vector<bool>&) override {
    for (auto& c : chs) Note("subscribed " + c);
  }
  void OnUnsubscribed(const std::vector<std::string>& chs) override {
    for (auto& c : chs) Note("unsubscribed " + c);
  }
  void OnStatusUpdate(const std::string&, int, bool, const std::string&) override {}
  void OnUserSubscribed(const std::string&, const std::string&) override {}
  void OnUserUnsubscribed(const std::string&, const std::string&) override {}
  // Searches everything recorded so far, so an old event also counts; a test that waits for the
  // same event twice has to clear the list in between.
  bool Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (auto& [s, t] : messages) out.push_back(t);
    return out;
  }
};

struct Chatters : ::testing::Test {
  void Make(int n) {
    r = std::make_unique<gametest::GameRoom>(n);
    // Sized once, before any client exists. The clients call back into these elements, so letting
    // the vector grow later could move them and leave the clients with dangling listeners.
    listeners.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      r->rc(i).SetNickName("P" + std::to_string(i));
      clients.push_back(std::make_unique<chat::ChatClient>(r->w(i), listeners[static_cast<std::size_t>(i)]));
      listeners[static_cast<std::size_t>(i)].client = clients.back().get();
    }
    // Runs before each frame of the room, so stepping the room is also what drives the chat
    // clients. The flag is raised for one listener at a time: a callback to another player's
    // listener would fail in Note.
    r->h.beforeFrame = [this] {
      for (std::size_t i = 0; i < clients.size(); ++i) {
        listeners[i].inService = true;
        clients[i]->Service();
        listeners[i].inService = false;
      }
    };
  }
  // Takes one player through the whole sequence, waiting for each answer before the next request,
  // because subscribing comes after the connection is up. Each wait lasts at most 5 s.
  void Connect(int i, int history = -1) {
    ASSERT_TRUE(clients[i]->Connect("app", "1.0", {.UserId = "P" + std::to_string(i)}));
    ASSERT_TRUE(r->Until([&] { return L(i).Saw("connected"); }, 5));
    ASSERT_TRUE(clients[i]->Subscribe({"globalChat"}, 0, history));
    ASSERT_TRUE(r->Until([&] { return L(i).Saw("subscribed globalChat"); }, 5));
  }
  Recording& L(int i) { return listeners[static_cast<std::size_t>(i)]; }
  // Members are destroyed in reverse order: the clients first, then the listeners they call, then
  // the room they were built on. Reordering these three would leave clients pointing at dead
  // objects.
  std::unique_ptr<gametest::GameRoom> r;
  std::vector<Recording> listeners;
  std::vector<std::unique_ptr<chat::ChatClient>> clients;
};

TEST_F(Chatters, ConnectSubscribeWithHistoryFanOutAndUnsubscribe) {
  Make(3);
  Connect(0);
  Connect(1);
  EXPECT_EQ(L(0).events.front(), "state ConnectingToFrontEnd");
  ASSERT_TRUE(clients[0]->PublishMessage("globalChat", "one"));
  ASSERT_TRUE(clients[0]->PublishMessage("globalChat", "  two  "));
  // The sender is waited for as well: a published line comes back to its own author like to any
  // other subscriber.
  ASSERT_TRUE(r->Until([&] { return L(1).messages.size() == 2 && L(0).messages.size() == 2; }, 5));
  EXPECT_EQ(L(1).Texts(), (std::vector<std::string>{"one", "  two  "}));
  // rfind with position 0 is a prefix test: the sender must begin with the nickname P0, whatever
  // follows it.
  EXPECT_EQ(L(1).messages[0].first.rfind("P0", 0), 0u) << L(1).messages[0].first;

  // A late subscriber asking for one message of history gets the newest one.
  Connect(2, 1);
  ASSERT_TRUE(r->Until([&] { return !L(2).messages.empty(); }, 5));
  // Gives an older line time to turn up; without the pause the check below could pass before a
  // second message arrived.
  r->Seconds(0.2f);
  EXPECT_EQ(L(2).Texts(), (std::vector<std::string>{"  two  "}));

  ASSERT_TRUE(clients[1]->Unsubscribe({"globalChat"}));
  ASSERT_TRUE(r->Until([&] { return L(1).Saw("unsubscribed globalChat"); }, 5));
  clients[2]->PublishMessage("globalChat", "three");
  // Player 0 receiving the line proves that the server has sent it out, so player 1 still having
  // two messages means it was left out and not merely early.
  ASSERT_TRUE(r->Until([&] { return L(0).messages.size() == 3; }, 5));
  r->Seconds(0.2f);
  EXPECT_EQ(L(1).messages.size(), 2u);
}

TEST_F(Chatters, TheServerRefusesOverlongLinesAndAFloodNeverDelaysTheOthers) {
  Make(3);
  for (int i = 0; i < 3; ++i) Connect(i);
  // One character over the limit of 500. The refusal must reach the sender as an event that names
  // the limit.
  clients[0]->PublishMessage("globalChat", std::string(501, 'x'));
  ASSERT_TRUE(r->Until([&] {
    for (auto& e : L(0).events)
      if (e.find("refused") != std::string::npos && e.find("longer than 500") != std::string::npos) return true;
    return false;
  }, 5));
  // All 40 lines are handed over before a single frame runs, and the other player's line comes
  // last. If both shared one queue or one limit, "hello" would have to wait behind the flood.
  for (int k = 0; k < 40; ++k) clients[0]->PublishMessage("globalChat", "spam " + std::to_string(k));
  clients[1]->PublishMessage("globalChat", "hello");
  r->h.Step();
  r->h.Step();
  ASSERT_TRUE(r->Until([&] {
    auto t = L(2).Texts();
    return std::find(t.begin(), t.end(), "hello") != t.end();
  }, 0.2f)) << "the other player's line waits for nobody";
  r->Seconds(1);
  int spam = 0;
  // Adds 1 for each text that starts with "spam". Of the 40 sent, fewer than 20 may get through.
  for (auto& t : L(2).Texts()) spam += t.rfind("spam", 0) == 0;
  EXPECT_LT(spam, 20) << "the flood is cut at the server";
  bool rateRefusal = false;
  for (auto& e : L(0).events) rateRefusal |= e.find("too fast") != std::string::npos;
  EXPECT_TRUE(rateRefusal);
}

TEST_F(Chatters, WithoutTheRoomLinkItCannotConnectAndALostLinkDisconnects) {
  Make(1);
  r->rc(0).SetOfflineMode(true);
  // Connect() only accepts the request, so it returns true even with the link offline; the failure
  // follows as a disconnected callback from a later Service().
  ASSERT_TRUE(clients[0]->Connect("app", "1.0", {.UserId = "P0"}));
  ASSERT_TRUE(r->Until([&] { return L(0).Saw("disconnected"); }, 2));
  EXPECT_FALSE(clients[0]->PublishMessage("globalChat", "x"));
  r->rc(0).SetOfflineMode(false);

  // Needed because Saw() looks through the whole list: the disconnect from the offline attempt
  // would satisfy the wait below before the link is really lost.
  L(0).events.clear();
  Connect(0);
  r->rc(0).Disconnect();
  ASSERT_TRUE(r->Until([&] { return L(0).Saw("disconnected"); }, 2));
  EXPECT_EQ(clients[0]->State(), chat::ChatState::Disconnected);
  // Leaving the channel the lost link held still says so; a second time there is nothing to leave.
  EXPECT_TRUE(clients[0]->Unsubscribe({"globalChat"}));
  // The confirmation is a callback too, so it needs a few frames of Service() before it can be
  // seen.
  r->Seconds(0.05f);
  EXPECT_TRUE(L(0).Saw("unsubscribed globalChat"));
  EXPECT_FALSE(clients[0]->Unsubscribe({"globalChat"}));
}

}  // namespace
