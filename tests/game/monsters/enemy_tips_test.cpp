// First-meeting tips: once per kind, in the player's language, nothing for other tags; and the
// ambient sound that repeats every five seconds.
#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"
#include "game/common/preference_keys.h"
#include "game/game_types.h"
#include "game/monsters/enemy_tips.h"
#include "tests/support/harness.h"

namespace {

// Checks the tips a character's range shows on meeting tagged objects, and separately a sound that
// repeats on a timer. The fixture builds the tip panel and the range, fills in the phrases and
// steps once; tests then pass tagged colliders to OnTriggerEnter and read the shown text and the
// animator's record of played states. Language choices travel through the preferences. The sound
// test builds its own world and judges timing from the source's record of plays.
struct Tips : ::testing::Test {
  Tips() { game::RegisterGameTypes(); }
  void SetUp() override {
    panel = w().CreateObject("MonsterTip");
    panel->set_tag("MonsterTip");
    anim = panel->AddComponent<engine::Animator>();
    w().CreateObject("TipTitle", panel->transform())->AddComponent<engine::Text>();
    text = w().CreateObject("TipText", panel->transform())->AddComponent<engine::Text>();
    auto* character = w().CreateObject("Character1");
    tips = w().CreateObject("MonsterTipRange", character->transform())->AddComponent<game::EnemyTips>();
    // Entry 0 of each list is the Russian phrase and entry 1 the English one; the language code
    // selects the index.
    tips->_ghostPhrases = {"призрак", "ghost"};
    tips->_ratPhrases = {"крыса", "rat"};
    tips->_crawlerPhrases = {"ползун", "crawler"};
    tips->_slimePhrases = {"слизь", "slime"};
    h.Step();
  }
  // Each call makes a new object, so meeting the same tag twice means two different monsters of
  // one kind.
  engine::Collider& Meet(const std::string& tag) {
    auto* go = w().CreateObject(tag);
    go->set_tag(tag);
    return *go->AddComponent<engine::SphereCollider>();
  }
  // The step gives the tips a frame to take up the new code before the next meeting.
  void Language(const std::string& code) {
    game::prefs::Language.Set(w().prefs(), code);
    h.Step();
  }
  // Counts openings over the animator's whole record, so a tip that has since closed still counts,
  // and so does a repeat with unchanged text.
  int PanelsIn() const {
    int n = 0;
    for (auto& s : anim->statesPlayed().items()) n += s == "Panel In";
    return n;
  }
  engine::World& w() { return h.world(0); }
  lanterns::test::Harness h{1, 3};
  engine::GameObject* panel = nullptr;
  engine::Animator* anim = nullptr;
  engine::Text* text = nullptr;
  game::EnemyTips* tips = nullptr;
};

TEST_F(Tips, EachKindOnceRatThenGhostBothShown) {
  tips->OnTriggerEnter(Meet("Rat"));
  EXPECT_EQ(text->text, "крыса");
  tips->OnTriggerEnter(Meet("Ghost"));
  EXPECT_EQ(text->text, "призрак");
  // These are fresh objects of kinds already met. The text staying on the ghost's phrase shows the
  // second rat did not rewrite it, and the panel count rules out a silent reopening.
  tips->OnTriggerEnter(Meet("Ghost"));
  tips->OnTriggerEnter(Meet("Rat"));
  EXPECT_EQ(text->text, "призрак");
  EXPECT_EQ(PanelsIn(), 2);
  h.Seconds(5.5f);
  EXPECT_EQ(anim->currentState(), "Panel Out");
}

struct LanguageCase {
  const char* code;
  const char* shown;
};

class TipLanguage : public Tips, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(TipLanguage, CodeChoosesTheEntry) {
  Language(GetParam().code);
  tips->OnTriggerEnter(Meet("Crawler"));
  EXPECT_EQ(text->text, GetParam().shown);
}

// The empty code, Ru and Ukr select entry 0; Eng and Por select entry 1.
INSTANTIATE_TEST_SUITE_P(Codes, TipLanguage,
                         ::testing::Values(LanguageCase{"", "ползун"}, LanguageCase{"Ru", "ползун"},
                                           LanguageCase{"Ukr", "ползун"}, LanguageCase{"Eng", "crawler"},
                                           LanguageCase{"Por", "crawler"}));

TEST_F(Tips, AnUnknownCodeKeepsTheLastLanguage) {
  // English comes first because an unset language gives entry 0: falling back to that default
  // would show the Russian phrase instead of "slime".
  Language("Eng");
  Language("Klingon");
  tips->OnTriggerEnter(Meet("Slime"));
  EXPECT_EQ(text->text, "slime");
}

TEST_F(Tips, OtherTagsShowNothing) {
  // The lower-case "rat" is here because tags match by exact case.
  for (const char* tag : {"Player", "Untagged", "Item", "rat", "Stalker"}) tips->OnTriggerEnter(Meet(tag));
  EXPECT_EQ(text->text, "");
  EXPECT_EQ(PanelsIn(), 0);
}

TEST_F(Tips, ContentNamesTheTagEachTipIsForAndALongOrShortListIsAnError) {
  // Tags pair with the phrase lists by position: ghost, rat, crawler, slime. "Weeper" in the first
  // place therefore takes over the ghost's phrases, even though the list changes after the
  // fixture's step.
  tips->tipTags = {"Weeper", "Rat", "Crawler", "Slime"};
  tips->OnTriggerEnter(Meet("Ghost"));
  EXPECT_EQ(PanelsIn(), 0) << "the ghost's tip now belongs to another tag";
  tips->OnTriggerEnter(Meet("Weeper"));
  EXPECT_EQ(text->text, "призрак");

  auto errors = [&] {
    int n = 0;
    for (const auto& l : w().log().lines()) n += l.text.find("tipTags names 3") != std::string::npos;
    return n;
  };
  auto* other = w().CreateObject("OtherTipRange", w().Find("Character1")->transform())->AddComponent<game::EnemyTips>();
  // Three tags for four kinds leaves the slime without one; the step below must log that exactly
  // once.
  other->tipTags = {"Ghost", "Rat", "Crawler"};
  h.Step();
  EXPECT_EQ(errors(), 1);
  // With phrases supplied, the slime's silence can only come from its missing tag. The count of 1
  // below is the earlier Weeper tip.
  other->_slimePhrases = {"слизь", "slime"};
  other->OnTriggerEnter(Meet("Slime"));
  EXPECT_EQ(PanelsIn(), 1) << "the slime's tip has no tag";
}

// The ambient sound: once before the first frame, then every five seconds over whatever the
// source plays, for as long as its object is active.
TEST(AmbientSound, PlaysEveryFiveSecondsOverTheSourceWhileActive) {
  game::RegisterGameTypes();
  lanterns::test::Harness h{1, 3};
  engine::World& w = h.world(0);
  engine::AudioClip drip, hum;
  drip.length = 0.35f;
  // Longer than the whole test, so the hum cannot end by itself before the isPlaying check.
  hum.length = 100.f;
  auto* pipe = w.CreateObject("DrippingPipe");
  auto* source = pipe->AddComponent<engine::AudioSource>();
  source->clip = &hum;
  source->Play();
  auto* maker = pipe->AddComponent<game::SoundMaker>();
  maker->clip = &drip;
  maker->audioSource = source;
  auto drips = [&] {
    std::vector<double> times;
    for (const auto& p : source->played().items())
      if (p.oneShot) times.push_back(p.time);  // the hum is the source's own play
    return times;
  };
  h.Step();
  ASSERT_EQ(drips().size(), 1u);
  // Stops just short of the second play, due five seconds after the first.
  h.Seconds(4.9f);
  EXPECT_EQ(drips().size(), 1u);
  // About 13.9 seconds have now passed: plays fall near 0, 5 and 10, and the next is not due until
  // 15.
  h.Seconds(9.f);
  const std::vector<double> times = drips();
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[1] - times[0], 5.0, 0.05);
  EXPECT_NEAR(times[2] - times[1], 5.0, 0.05);
  EXPECT_TRUE(source->isPlaying()) << "a drip does not stop what the source plays";
  pipe->SetActive(false);
  // Long enough to cover the plays that would fall near 15 and 20 if the timer still ran.
  h.Seconds(11.f);
  EXPECT_EQ(drips().size(), 3u) << "an inactive pipe is silent";
}

}  // namespace
