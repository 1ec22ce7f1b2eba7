// Labels that follow the language code, the language buttons and the first-run window.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/selectable.h"
#include "game/frontend/chooselanguage.h"
#include "game/frontend/localization.h"
#include "game/frontend/text_language.h"
#include "tests/game/game_room.h"
#include "tests/support/harness.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// One label of each kind in a world of its own. The world reference is bound from the harness, so
// h has to be declared before w.
struct Labels {
  lanterns::test::Harness h;
  engine::World& w = h.world();
  engine::Text *plain = nullptr, *tmp = nullptr, *multi = nullptr, *ping = nullptr, *store = nullptr, *store2 = nullptr;

  // Builds a text object with label component T on it. The text "before" and size 12 are marks
  // that no variant uses, so a label that leaves its text alone can be told from one that wrote
  // it. Variants carry the object's name, as in "eng Plain".
  template <class T> engine::Text* Make(const char* name) {
    auto* go = w.CreateObject(name);
    auto* text = go->AddComponent<engine::Text>();
    text->text = "before";
    text->fontSize = 12;
    auto* l = go->AddComponent<T>();
    l->textRu = std::string("ru ") + name;
    l->textEng = std::string("eng ") + name;
    l->textPor = std::string("por ") + name;
    l->textUkr = std::string("ukr ") + name;
    return text;
  }
  Labels() {
    plain = Make<game::TextLanguage>("Plain");
    tmp = Make<game::TextLanguageTMP>("Tmp");
    multi = Make<game::TextLanguageMultiplayer>("Multi");
    ping = Make<game::TextLanguagePing>("Ping");
    store = Make<game::StoreCaption>("Store");
    store2 = Make<game::SmallStoreCaption>("Store2");
  }
};

// An absent key and an empty code both give Russian. Eng alone changes sizes, and only for two
// labels: 47 against 40 for the TMP one, 75 against 70 for the multiplayer one.
TEST(Localisation, EachLabelPicksItsVariantAndSizeByTheCode) {
  struct Case {
    const char* code;  // null: no key
    std::string plain, tmp;
    float plainSize, tmpSize, multiSize;
  };
  const Case cases[] = {
      {nullptr, "ru Plain", "ru Tmp", 85, 40, 70},
      {"", "ru Plain", "ru Tmp", 85, 40, 70},
      {"Eng", "eng Plain", "eng Tmp", 85, 47, 75},
      {"Por", "por Plain", "por Tmp", 85, 40, 70},
      {"Ukr", "ukr Plain", "ukr Tmp", 85, 40, 70},
      // A code outside the four: the plain label keeps its text and size, the TMP one shows Russian.
      {"Deu", "before", "ru Tmp", 12, 40, 12},
  };
  for (const auto& c : cases) {
    // New labels for each case, because the Deu row expects the starting text and size, which an
    // earlier case would have overwritten.
    Labels l;
    if (c.code) l.w.prefs().SetString("Language", c.code);
    l.h.Step(kFrame);
    const char* what = c.code ? c.code : "no key";
    EXPECT_EQ(l.plain->text, c.plain) << what;
    EXPECT_EQ(l.tmp->text, c.tmp) << what;
    EXPECT_FLOAT_EQ(l.plain->fontSize, c.plainSize) << what;
    EXPECT_FLOAT_EQ(l.tmp->fontSize, c.tmpSize) << what;
    EXPECT_FLOAT_EQ(l.multi->fontSize, c.multiSize) << what;
  }
  // With no language key, the three remaining kinds are checked for size alone.
  Labels l;
  l.h.Step(kFrame);
  EXPECT_FLOAT_EQ(l.ping->fontSize, 25);
  EXPECT_FLOAT_EQ(l.store->fontSize, 43);
  EXPECT_FLOAT_EQ(l.store2->fontSize, 30);
  // The size is written every frame, over a size set elsewhere.
  l.plain->fontSize = 10;
  l.h.Step(kFrame);
  EXPECT_FLOAT_EQ(l.plain->fontSize, 85);
}

TEST(Localisation, TheEnglishButtonSwitchesEveryLabelOnTheNextFrameAndRelaysTheLists) {
  Labels l;
  auto* list = l.w.CreateObject("List");
  auto* group = list->AddComponent<engine::VerticalLayoutGroup>();
  auto* buttons = l.w.CreateObject("Languages")->AddComponent<game::localization>();
  buttons->t1 = list;
  // Eng() has to get past this object without failing and still handle the other list.
  buttons->t2 = l.w.CreateObject("NoLayout");  // a list without a layout group is skipped
  l.h.Step(kFrame);
  EXPECT_EQ(l.multi->text, "ru Multi");
  EXPECT_FLOAT_EQ(l.multi->fontSize, 70);
  buttons->Eng();
  EXPECT_EQ(l.w.prefs().GetString("Language"), "Eng");
  // The layout group is switched off within the call and comes back on within the next 0.15 s or
  // so; turning it off and on makes the list lay itself out again around texts of new length.
  EXPECT_FALSE(group->enabled());
  l.h.Step(kFrame);
  for (auto* t : {l.plain, l.tmp, l.multi, l.ping, l.store, l.store2}) EXPECT_EQ(t->text.substr(0, 4), "eng ");
  EXPECT_FLOAT_EQ(l.multi->fontSize, 75);
  l.h.Seconds(0.15f, kFrame);
  EXPECT_TRUE(group->enabled());
}

// The first-run window of the start scene, with the game's own content.
struct StartScene {
  lanterns::test::Harness h{1, 1, gametest::Content()};
  engine::World& w = h.world();
  engine::Animator* window = nullptr;

  // Used twice in the test, so the window is looked up afresh each time: loading the scene again
  // replaces its objects, and the old pointer must not be used.
  void Load() {
    w.LoadScene(0);
    h.Step(kFrame);
    h.Step(kFrame);
    auto* c = w.FindObjectOfType<game::chooselanguage>();
    ASSERT_NE(c, nullptr);
    window = c->GetComponent<engine::Animator>();
  }
  // Counts how often the opening state was played, not whether the window is open now, so a second
  // opening would show as 2. Each comparison adds 0 or 1.
  std::size_t Opened() const {
    std::size_t n = 0;
    for (const auto& s : window->statesPlayed().items()) n += s == "Modal Window In";
    return n;
  }
};

TEST(Localisation, TheLanguageWindowOpensOnceAfterASecondAndClosingItSendsANewPlayerToTheLobby) {
  StartScene s;
  s.Load();
  auto* group = s.window->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // The delay is bracketed: nothing has opened after 0.8 s, and by 1.1 s the window has opened
  // exactly once.
  s.h.Seconds(0.8f, kFrame);
  EXPECT_EQ(s.Opened(), 0u);
  EXPECT_TRUE(group->blocksRaycasts) << "the waiting window holds presses: the start screen under it takes none";
  s.h.Seconds(0.3f, kFrame);
  EXPECT_EQ(s.Opened(), 1u);
  EXPECT_TRUE(group->blocksRaycasts && group->interactable);
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
  // The player picks English and closes the window.
  s.w.Find("LanguageCanvas/LanguageWindow/EngButton")->GetComponent<engine::Button>()->Press();
  s.w.Find("LanguageCanvas/LanguageWindow/OkButton")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(s.w.prefs().GetString("Language"), "Eng");
  // OkButton's press stores this mark at once, while the move to the lobby is checked a frame
  // later. The mark outlives the scene and is what a later visit to the start can go by.
  EXPECT_EQ(s.w.prefs().GetInt("ChooseLanguage"), 1);
  s.h.Step(kFrame);
  EXPECT_EQ(s.w.activeScene().buildIndex, 1) << "a player who never entered a level goes to the lobby";
  // Back at the start the window stays shut.
  s.Load();
  // Twice the opening delay, so a window that was going to open would have done so. The count
  // belongs to the newly loaded window and does not include the first opening.
  s.h.Seconds(2.f, kFrame);
  EXPECT_EQ(s.Opened(), 0u);
}

}  // namespace
