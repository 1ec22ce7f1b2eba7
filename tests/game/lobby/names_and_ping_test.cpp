// What the game gives the room service and shows of it: the region buttons, the nickname
// (generated on a first run, stored after), the names over characters and the ping label.
#include <regex>

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/lobby/nickname_labels.h"
#include "game/lobby/ping_count.h"
#include "game/lobby/player_name_manager.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace {

using lobbytest::Lobby;
using lobbytest::Press;

// The first half checks what each button stores, the second that the stored code reaches the
// connection settings when the lobby scene connects.
TEST(Region, EachButtonStoresItsCodeAndTheLobbyConnectsThere) {
  struct Case {
    const char* button;
    const char* code;
  };
  gametest::GameRoom r(1);
  r.w().LoadScene("Menu");
  r.Seconds(0.1f);
  for (Case c : {Case{"RussiaButton", "ru"}, Case{"USAButton", "us"}, Case{"ASIAButton", "asia"},
                 Case{"EuropeButton", "eu"}}) {
    Press(r.w(), c.button);
    EXPECT_EQ(game::prefs::Region.Get(r.w().prefs()), c.code);
  }
  // The loop ends on "eu", so another press is needed to show that the lobby takes the last button
  // and not a default.
  Press(r.w(), "USAButton");
  // Marks the player as a returning one, so no search starts by itself and moves the client out of
  // the lobby that is waited for.
  r.w().prefs().SetInt("IsNewPlayer", 1);
  r.w().LoadScene(1);
  ASSERT_TRUE(r.Until([&] { return r.rc().InLobby(); }, 5));
  EXPECT_EQ(r.link().settings().fixedRegion, "us");
}

// "mars" belongs to none of the region buttons. The setting is given a value beforehand so that
// leaving it alone can be told from overwriting it.
TEST(Region, AnUnknownStoredCodeLeavesTheConfiguredRegion) {
  gametest::GameRoom r(1);
  r.link().settings().fixedRegion = "ru";
  r.w().prefs().SetString("REGION", "mars");
  r.w().prefs().SetInt("IsNewPlayer", 1);
  r.w().LoadScene(1);
  ASSERT_TRUE(r.Until([&] { return r.rc().InLobby(); }, 5));
  EXPECT_EQ(r.link().settings().fixedRegion, "ru");
}

TEST(Nickname, AFirstRunDrawsPlayerAndFourDigitsALaterRunShowsTheStoredNameAndEmptyIsAllowed) {
  gametest::GameRoom r(1, 7);
  r.w().LoadScene("Menu");
  r.Seconds(0.1f);
  // Looked up anew on each use, because loading the menu again replaces the field object and a
  // kept pointer would outlive it.
  auto field = [&] { return r.w().Find("LobbyButtons/NicknameField")->GetComponent<engine::InputField>(); };
  std::string first = field()->text();
  EXPECT_TRUE(std::regex_match(first, std::regex("Player [0-9]{4}"))) << first;
  // One drawn name has to arrive in four places: the field, the preference store, the room client
  // and the label.
  EXPECT_EQ(game::prefs::Username.Get(r.w().prefs()), first);
  EXPECT_EQ(r.rc().nickName(), first);
  EXPECT_EQ(lobbytest::TextAt(r.w(), "LobbyButtons/NickName"), first);

  // The name is stored and sent as typed; its brackets are replaced only where a label shows it.
  field()->set_text("Ghost <b>hun</b>");
  EXPECT_EQ(r.rc().nickName(), "Ghost <b>hun</b>");
  r.Seconds(0.05f);
  EXPECT_EQ(lobbytest::TextAt(r.w(), "LobbyButtons/NickName"), "Ghost ‹b›hun‹/b›");

  r.w().LoadScene("Menu");
  r.Seconds(0.1f);
  EXPECT_EQ(field()->text(), "Ghost <b>hun</b>");
  field()->set_text("");
  // An empty name is a choice, not a missing one. The key has to exist, or the next start would
  // take the player for a first run and draw a new name.
  EXPECT_TRUE(r.w().prefs().HasKey("username"));
  EXPECT_EQ(game::prefs::Username.Get(r.w().prefs()), "");
  EXPECT_EQ(r.rc().nickName(), "");
  r.w().LoadScene("Menu");
  r.Seconds(0.1f);
  EXPECT_EQ(field()->text(), "");
}

// 42 becomes "0042": the number is filled to four digits, so each generated name fits the pattern
// of the test above.
TEST(Nickname, SmallNumbersKeepTheirLeadingZeros) {
  EXPECT_EQ(game::GeneratedNickname(42), "Player 0042");
  EXPECT_EQ(game::GeneratedNickname(0), "Player 0000");
  EXPECT_EQ(game::GeneratedNickname(9999), "Player 9999");
}

TEST(NameOverTheCharacter, TheOwnerDoesNotSeeItsOwnAndTheOthersSeeTheOwnersName) {
  gametest::GameRoom r(2);
  r.rc(0).SetNickName("Anna <size=0>");
  r.rc(1).SetNickName("Boris");
  r.Gather("50505");
  // Only client 0 loads the level; client 1 has to follow it there.
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 2));
  ASSERT_TRUE(r.InLevelWith(1, 2));
  r.Seconds(0.2f);
  for (int i = 0; i < 2; ++i) {
    // The argument includes inactive objects. A client's own name label is switched off, so a
    // plain search would miss the very one to be checked.
    for (game::UserName* u : r.w(i).FindObjectsOfType<game::UserName>(true)) {
      bool mine = u->playerPV->IsMine();
      EXPECT_EQ(u->gameObject()->activeSelf(), !mine) << "client " << i;
      // Each world holds both characters, so the expected name is chosen by the owner's actor
      // number and not by the client being looked at.
      int owner = u->playerPV->ownerActorNr();
      EXPECT_EQ(u->text->text, owner == r.rc(0).LocalPlayer().actorNumber ? "Anna ‹size=0›" : "Boris");
    }
    // The character's actor part carries its owner's number.
    for (auto* n : r.w(i).FindObjectsOfType<game::ChangeName>())
      EXPECT_TRUE(std::regex_match(n->gameObject()->name(), std::regex("ActorNumber [12]"))) << n->gameObject()->name();
  }
}

TEST(PingLabel, GreenBelowRedAboveAndExactly100LeavesTheLabelAsItWas) {
  // One-way delays and the round trips they make on the in-process link, in whole frames.
  struct Case {
    double oneWay;
    int ping;
  };
  engine::Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
  // Delays round up to whole frames of a sixtieth of a second. 0.01 s takes 1 frame each way, 2 in
  // all or 33 ms; 0.05 s takes 3 and 3, exactly 100 ms; 0.075 s is 4.5 frames, so 5 and 5, or 167
  // ms.
  for (Case c : {Case{0.01, 33}, Case{0.05, 100}, Case{0.075, 167}}) {
    gametest::GameRoom r(1, 1, {.latency = c.oneWay});
    r.w().prefs().SetInt("IsNewPlayer", 1);
    r.w().LoadScene(1);
    ASSERT_TRUE(r.Until([&] { return r.rc().InLobby(); }, 5));
    auto* label = r.w().Find("Canvas/Ping")->GetComponent<engine::Text>();
    ASSERT_TRUE(r.Until([&] { return r.link().GetPing() != 0; }, 5));
    r.Seconds(1);
    ASSERT_EQ(r.link().GetPing(), c.ping) << c.oneWay;
    // A text and a colour that the label never sets itself show whether it was written to during
    // the next second, which is what the case of exactly 100 depends on.
    label->text = "before";
    label->color = engine::Color{0, 0, 1, 1};
    r.Seconds(1);
    // Asked again so that the label is compared with a ping known to have held through that
    // second.
    ASSERT_EQ(r.link().GetPing(), c.ping) << c.oneWay;
    if (c.ping == 100) {
      EXPECT_EQ(label->text, "before");
      EXPECT_EQ(label->color, (engine::Color{0, 0, 1, 1}));
    } else {
      EXPECT_EQ(label->text, std::to_string(c.ping));
      EXPECT_EQ(label->color, c.ping > 100 ? red : green);
    }
  }
}

}  // namespace
