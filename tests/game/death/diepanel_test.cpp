// One player's death and revival: the timeline, the analytics events, the revive flag from any
// source, the revive button's two uses, and the captions by language.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "game/player/custom_character_controller.h"
#include "game/common/preference_keys.h"
#include "platform/cloud/analytics.h"
#include "tests/game/death/death_room.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using engine::Vector3;
using gametest::DeathScreenShown;
using gametest::NoticeShown;
using gametest::SoloInLevel;
namespace prefs = game::prefs;

// Times run from Kill(). The checks before the first step see what the hit does within the call:
// the place is saved and the POSTFXGRAPHICS object is gone, but no notice yet. By 0.05 s the
// notice, the ghost layer and the body are there. The death screen comes later, by 2.01 s, and the
// notice goes between 4.46 s and 4.56 s.
TEST_F(SoloInLevel, DeathRunsOnItsTimelineAndLeavesABodyAndTheGhostLook) {
  engine::GameObject* me = gametest::Own(r, 0);
  me->transform()->set_position({6, 0.05f, 0.5f});
  r.Seconds(0.1f);
  // Read back after the 0.1 s of running, since the character may settle away from where it was
  // put and the saved place is compared with this value almost exactly.
  const Vector3 at = me->transform()->position();
  Kill();
  EXPECT_FALSE(NoticeShown(r, 0));
  EXPECT_FLOAT_EQ(prefs::PosX.Get(w().prefs()), at.x);
  EXPECT_FLOAT_EQ(prefs::PosZ.Get(w().prefs()), at.z);
  EXPECT_FALSE(w().FindWithTag("POSTFXGRAPHICS"));
  r.Seconds(0.05f);
  ASSERT_TRUE(NoticeShown(r, 0));
  EXPECT_EQ(me->layer(), game::diepanel::kGhostLayer);
  EXPECT_EQ(gametest::Die(r, 0)->MyPlayer->player1->layer(), game::diepanel::kGhostLayer);
  EXPECT_TRUE(gametest::Named(w(), "player1 1(Clone)"));
  EXPECT_FALSE(DeathScreenShown(r, 0));
  r.Seconds(1.96f);  // 2.01 s
  EXPECT_TRUE(DeathScreenShown(r, 0));
  EXPECT_TRUE(w().Find("CanvasDie")->GetComponent<engine::Animator>()->GetBool("isDie"));
  r.Seconds(2.45f);  // 4.46 s
  EXPECT_TRUE(NoticeShown(r, 0));
  r.Seconds(0.1f);  // 4.56 s
  EXPECT_FALSE(NoticeShown(r, 0));
}

// Rat kills twice in the table, so its count staying at 1 shows that a repeated kill logs nothing
// more. The event's name is also its preference key, which reads 1 once the event has been logged.
TEST_F(SoloInLevel, EachKillEventIsLoggedOncePerDeviceAndOtherDamagersLogNothing) {
  auto& analytics = platform::cloud::Analytics::Of(w());
  const struct { const char* tag; const char* event; } kCases[] = {
      {"Rat", "killed_by_rat"}, {"Ghost", "killed_by_ghost"}, {"Crawler", "killed_by_crawler"},
      {"Slime", "killed_by_slime"}, {"Rat", "killed_by_rat"}, {"Stalker", nullptr}, {"Untagged", nullptr}};
  for (const auto& c : kCases) {
    Kill(c.tag);
    r.Seconds(0.1f);
    // Reviving by the flag spends no press of the revive button, which works only twice a visit,
    // so all seven rounds can run. The health check then makes sure the next Kill() hits a living
    // player.
    prefs::Vozrd.Set(w().prefs(), 1);
    r.Seconds(0.1f);
    ASSERT_EQ(gametest::HealthOf(r, 0)->CurrentHealth, 100) << c.tag;
  }
  for (const char* e : {"killed_by_rat", "killed_by_ghost", "killed_by_crawler", "killed_by_slime"}) {
    EXPECT_EQ(analytics.Count(e), 1u) << e;
    EXPECT_EQ(w().prefs().GetInt(e, 0), 1) << e;
  }
  // Stalker did kill the player here, but it is not among the killers that count until a test
  // names it, as the next one does.
  EXPECT_EQ(analytics.Count("killed_by_stalker"), 0u);
}

// Content names the killers that count; one it names with anything but letters and digits
// would make an event and a preference key of its own choosing, so it counts nothing.
TEST_F(SoloInLevel, ContentNamesTheKillersThatCountAndABadTagCountsNothing) {
  auto& analytics = platform::cloud::Analytics::Of(w());
  // The list is replaced, not added to: Ghost stops counting and Stalker starts. The event name is
  // the tag in lower case after "killed_by_", so Stalker gives killed_by_stalker. The last tag
  // fails on its equals sign although the list names it.
  gametest::Die(r, 0)->killerTags = {"Stalker", "coinsFinal=1", "Rat"};
  for (const char* tag : {"Stalker", "Ghost", "coinsFinal=1"}) {
    Kill(tag);
    r.Seconds(0.1f);
    prefs::Vozrd.Set(w().prefs(), 1);
    r.Seconds(0.1f);
    ASSERT_EQ(gametest::HealthOf(r, 0)->CurrentHealth, 100) << tag;
  }
  EXPECT_EQ(analytics.Count("killed_by_stalker"), 1u);
  EXPECT_EQ(analytics.Count("killed_by_ghost"), 0u) << "no longer named";
  EXPECT_EQ(analytics.Count("killed_by_coinsfinal=1"), 0u);
  EXPECT_FALSE(w().prefs().HasKey("killed_by_coinsfinal=1"));
}

// The flag acts on a living player as a heal in place and on a dead one as a return to the saved
// place, corrected when that place is not on the level's floor. The living case runs first, then
// four deaths.
TEST_F(SoloInLevel, AFlagSetWhileAliveHealsWhereThePlayerStandsAndADeadOneGoesBackToAPlaceInTheLevel) {
  engine::GameObject* me = gametest::Own(r, 0);
  const Vector3 here{5, 0.05f, 0};
  me->transform()->set_position(here);
  // Below full health, so that the rise to 100 shows the flag was taken.
  gametest::HealthOf(r, 0)->CurrentHealth = 40;
  // A saved place of death does not pull a living player back to it.
  prefs::PosX.Set(w().prefs(), 8.f);
  prefs::PosY.Set(w().prefs(), 0.05f);
  prefs::PosZ.Set(w().prefs(), 1.f);
  prefs::Vozrd.Set(w().prefs(), 1);
  ASSERT_TRUE(r.Until([&] { return gametest::HealthOf(r, 0)->CurrentHealth == 100; }, 0.2f));
  // The saved place (8, 0.05, 1) is about 3.2 from here, so a player pulled back to it would be
  // far outside the 0.15 allowed for settling.
  EXPECT_LT(Vector3::Distance(me->transform()->position(), here), 0.15f);
  EXPECT_FALSE(prefs::Vozrd.Has(w().prefs()));
  EXPECT_TRUE(gametest::Die(r, 0)->vozrd);
  // Dead, with a saved place on the floor: back there; in the outer wall's corner (what no saved
  // place used to read as): onto the floor beside it; off the level or with no place at all:
  // where the body lies.
  const struct { bool saved; Vector3 place; Vector3 expected; } kCases[] = {
      {true, {8, 0.05f, 1}, {8, 0.05f, 1}}, {true, {0, 0, 0}, {0.5f, 0, 0.1f}}, {true, {30, -40, 0}, here}, {false, {}, here}};
  for (const auto& c : kCases) {
    // Each round dies at the same spot, so "where the body lies" is the same place for the last
    // two cases.
    me->transform()->set_position(here);
    Kill();
    r.Seconds(0.1f);
    // Dying has just written the place of death to these keys. Without the deletes the case with
    // no saved place would find it there and pass for the wrong reason, since it expects that very
    // spot.
    prefs::PosX.Delete(w().prefs());
    prefs::PosY.Delete(w().prefs());
    prefs::PosZ.Delete(w().prefs());
    if (c.saved) {
      prefs::PosX.Set(w().prefs(), c.place.x);
      prefs::PosY.Set(w().prefs(), c.place.y);
      prefs::PosZ.Set(w().prefs(), c.place.z);
    }
    prefs::Vozrd.Set(w().prefs(), 1);
    // vozrd tells that the revival was carried out, so the position is read only after the player
    // has been moved.
    ASSERT_TRUE(r.Until([&] { return gametest::Die(r, 0)->vozrd; }, 0.2f));
    // In the corner case a player left at the origin would be about 0.51 from (0.5, 0, 0.1), over
    // the 0.3 allowed, so the test does tell the floor from the wall.
    EXPECT_LT(Vector3::Distance(me->transform()->position(), c.expected), 0.3f) << c.place.x << " " << c.place.y;
    EXPECT_GT(me->transform()->position().x, 0.2f) << "inside the outer wall";
  }
}

// A living player takes the flag once; after that revival a new flag stays stored, through a full
// second here, until a death makes it usable again.
TEST_F(SoloInLevel, AFlagSetAfterARevivalWaitsForTheNextDeath) {
  Kill();
  r.Seconds(0.1f);
  prefs::Vozrd.Set(w().prefs(), 1);
  r.Seconds(0.05f);
  ASSERT_EQ(gametest::HealthOf(r, 0)->CurrentHealth, 100);
  prefs::Vozrd.Set(w().prefs(), 1);
  r.Seconds(1.f);
  EXPECT_TRUE(prefs::Vozrd.Has(w().prefs())) << "a revived player keeps a new flag pending";
  Kill();
  // The pending flag does not block the hit: health reaches 0 first, and the revival follows
  // within the two frames stepped below, long before the death screen would open.
  EXPECT_EQ(gametest::HealthOf(r, 0)->CurrentHealth, 0);
  r.h.Step();
  r.h.Step();
  EXPECT_EQ(gametest::HealthOf(r, 0)->CurrentHealth, 100);
  EXPECT_FALSE(prefs::Vozrd.Has(w().prefs()));
}

// Presses one and two revive and raise counts to 1 and 2. The third leaves the player dead and
// counts at 2, which is what min(press, 2) gives. Closing and reopening the screen before each
// press must not win back a spent one.
TEST_F(SoloInLevel, TheReviveButtonWorksTwiceAVisitEvenAcrossCloseAndReopen) {
  game::canvasdie* screen = gametest::Screen(r, 0);
  for (int press = 1; press <= 3; ++press) {
    Kill();
    r.Seconds(2.1f);
    ASSERT_TRUE(DeathScreenShown(r, 0));
    screen->ClosePanel();
    EXPECT_FALSE(DeathScreenShown(r, 0));
    EXPECT_TRUE(screen->buttonReward2->activeSelf());
    // The canvas is switched on directly, so the press below acts on a screen that was closed once
    // during this same death.
    screen->canvas->set_enabled(true);  // reopened
    screen->vozrojdenie();
    r.Seconds(0.1f);
    const bool revived = gametest::HealthOf(r, 0)->CurrentHealth == 100;
    EXPECT_EQ(revived, press <= 2) << press;
    EXPECT_EQ(screen->counts, std::min(press, 2));
    if (!revived) {
      EXPECT_TRUE(screen->buttonReward2->activeSelf()) << "the third press shows nothing new";
    }
  }
}

TEST_F(SoloInLevel, ADoubleTapOnReviveSpendsOnePressAndLetsOneCrawlerLoose) {
  game::canvasdie* screen = gametest::Screen(r, 0);
  const auto crawlers = [&] {
    int n = 0;
    // Counts every crawler, where a lookup by name would stop at one. Objects already marked for
    // destruction may still be listed, so they are left out.
    for (engine::GameObject* go : w().AllObjects())
      if (!go->destroyPending() && go->name() == "Crawler(Clone)") ++n;
    return n;
  };
  const int before = crawlers();
  Kill();
  r.Seconds(2.1f);
  screen->vozrojdenie();
  screen->vozrojdenie();  // the same frame: the revival is already on its way
  // Checked before any frame runs: the second press must be turned down at once, while health is
  // still 0, and not merely find the player alive later.
  EXPECT_EQ(screen->counts, 1);
  r.Seconds(0.2f);
  EXPECT_EQ(gametest::HealthOf(r, 0)->CurrentHealth, 100);
  EXPECT_EQ(crawlers(), before + 1);
  // The press kept for later still brings the player back from the next death.
  Kill();
  r.Seconds(2.1f);
  screen->vozrojdenie();
  r.Seconds(0.1f);
  EXPECT_EQ(gametest::HealthOf(r, 0)->CurrentHealth, 100);
  EXPECT_EQ(screen->counts, 2);
}

// Follows what death changed and checks that revival undoes it: layers, death screen,
// POSTFXGRAPHICS object, body and dead flag. The root and player8 go back to separate layers, so
// one layer for the whole character would fail.
TEST_F(SoloInLevel, RevivingPutsTheLocalPlayerBackWithItsOwnLayersAndRemovesItsBody) {
  Kill();
  r.Seconds(2.1f);
  gametest::Screen(r, 0)->vozrojdenie();
  r.Seconds(0.1f);
  engine::GameObject* me = gametest::Own(r, 0);
  EXPECT_EQ(me->layer(), game::diepanel::kAliveRootLayer);
  EXPECT_EQ(gametest::Die(r, 0)->MyPlayer->player8->layer(), game::diepanel::kOwnBodyLayer);
  EXPECT_FALSE(DeathScreenShown(r, 0));
  EXPECT_TRUE(w().FindWithTag("POSTFXGRAPHICS"));
  EXPECT_FALSE(gametest::Named(w(), "player1 1(Clone)"));
  EXPECT_FALSE(me->GetComponent<npc::PlayerDamage>()->dead);
  EXPECT_EQ(gametest::Line(r, 0, "textplayer2")->text, "возродился");
}

// Only this client's own new character starts afresh: a copy of another player's character
// arriving (a player joining) leaves the death screen up and the revive flag pending.
TEST_F(SoloInLevel, OnlyTheOwnNewCharacterDropsAPendingFlagAndHidesTheDeathScreen) {
  Kill();
  r.Seconds(2.1f);
  ASSERT_TRUE(DeathScreenShown(r, 0));
  // No frame is stepped from here to the end. A frame would let the dead player take the flag and
  // revive, which clears both the flag and the screen whoever's character had arrived.
  prefs::Vozrd.Set(w().prefs(), 1);
  auto* tpl = w().content()->FindTemplate("Characters/Character2");
  ASSERT_TRUE(tpl);
  // Instantiated straight into the world, not through Replication, so its view is not this
  // client's own, as the assert below confirms.
  engine::GameObject* other = w().Instantiate(*tpl, Vector3{30, 0.05f, 0}, engine::Quaternion::identity());
  ASSERT_FALSE(other->GetComponent<net::NetworkView>()->IsMine());
  EXPECT_TRUE(prefs::Vozrd.Has(w().prefs()));
  EXPECT_TRUE(DeathScreenShown(r, 0));
  // This client's own character, instantiated over the room as the player manager does.
  ASSERT_TRUE(net::Replication::Of(w()).Instantiate("Character2", Vector3{32, 0.05f, 0}, engine::Quaternion::identity()));
  EXPECT_FALSE(prefs::Vozrd.Has(w().prefs()));
  EXPECT_FALSE(DeathScreenShown(r, 0));
}

// A null caption means there is no text for that code. Ukr has a death caption but no revival one,
// and the unlisted Deu has neither.
TEST(DeathCaptions, ByLanguageWithNoUkrainianRevival) {
  const struct { const char* code; const char* died; const char* revived; } kCases[] = {
      {"Ru", "умер", "возродился"}, {"Eng", "died", "revived"}, {"Por", "faleceu", "revivido"},
      {"Ukr", "помер", nullptr}, {"Deu", nullptr, nullptr}};
  for (const auto& c : kCases) {
    const std::string* d = game::DeathCaption(c.code);
    const std::string* v = game::RevivalCaption(c.code);
    EXPECT_EQ(d != nullptr, c.died != nullptr) << c.code;
    // EXPECT_EQ does not stop the test, so the guard keeps a failed null check from going on to
    // read through a null pointer.
    if (d && c.died) {
      EXPECT_EQ(*d, c.died);
    }
    EXPECT_EQ(v != nullptr, c.revived != nullptr) << c.code;
    if (v && c.revived) {
      EXPECT_EQ(*v, c.revived);
    }
  }
}

struct UkrainianSolo : SoloInLevel {
  void SetUp() override {
    // Stored before the base SetUp enters the level, so the language is already in place when the
    // player's character appears.
    prefs::Language.Set(r.w(0).prefs(), "Ukr");
    SoloInLevel::SetUp();
  }
};

TEST_F(UkrainianSolo, ARevivalShowsTheLinesButWritesNothing) {
  Kill();
  r.Seconds(0.1f);
  EXPECT_EQ(gametest::Line(r, 0, "textplayer2")->text, "помер");
  // 4.7 s after the death the notice has timed out, so the one seen after the flag can only come
  // from the revival. With no Ukrainian revival caption, the line keeps the death's text.
  r.Seconds(4.6f);
  ASSERT_FALSE(NoticeShown(r, 0));
  prefs::Vozrd.Set(w().prefs(), 1);
  r.Seconds(0.1f);
  EXPECT_TRUE(NoticeShown(r, 0));
  EXPECT_EQ(gametest::Line(r, 0, "textplayer2")->text, "помер");
}

}  // namespace
