// The settings panel: the volume sliders and their mixers, the sensitivity slider, the quality
// drop-down in the player's language, and the buttons between the menu and the panel.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_mixer.h"
#include "engine/ui/slider.h"
#include "game/frontend/settings_buttons.h"
#include "game/frontend/sensivitysettings.h"
#include "game/frontend/setquality.h"
#include "game/frontend/settings.h"
#include "tests/support/harness.h"

namespace {

// Builds small worlds by hand, without the game's content, and tests the settings components one
// at a time. Panel supplies the world, a mixer and sliders; each test creates the component, fills
// in its references, connects listeners where it needs them, and only then steps the world so that
// the component starts with everything in place. After that it moves sliders or calls the button
// methods and reads preferences, mixer levels, the log and active flags.
constexpr float kFrame = 1.f / 60.f;

struct Panel {
  // Must stay ahead of w, which is bound to this harness's world as the members are initialised in
  // order.
  lanterns::test::Harness h;
  engine::World& w = h.world();
  engine::AudioMixer mixer;

  Panel() { mixer.parameters = {"volume", "music"}; }
  engine::Slider* MakeSlider(const char* name, float value) {
    auto* s = w.CreateObject(name)->AddComponent<engine::Slider>();
    // The raised maximum leaves room for sensitivities such as 2.5 and 3.25; the volume tests use
    // only the part from 0 to 1.
    s->set_maxValue(10);
    s->SetValueWithoutNotify(value);
    return s;
  }
  float Mixer(const char* parameter) {
    float v = -1;
    EXPECT_TRUE(mixer.GetFloat(w, parameter, v));
    return v;
  }
};

TEST(Settings, AVolumeSliderShowsOneWithNothingStoredWhileItsMixerGetsZero) {
  struct Case {
    const char* key;
    const char* parameter;
    bool music;
  };
  for (const Case c : {Case{"Volumee", "volume", false}, Case{"MVolume", "music", true}}) {
    for (bool stored : {false, true}) {
      // A new Panel for each combination, so a value stored in one can't reach the next.
      Panel p;
      if (stored) p.w.prefs().SetFloat(c.key, 0.3f);
      // 0.7 is neither of the expected start values, 0.3 and 1, so the component must really have
      // set the slider.
      engine::Slider* slider = p.MakeSlider("Slider", 0.7f);
      auto* go = p.w.CreateObject("Settings");
      if (c.music) {
        auto* m = go->AddComponent<game::MusicVolume>();
        m->musicMixer = &p.mixer;
        m->volsSlider = slider;
        // Connected before the first step, so a store set off by the start-up change of the slider
        // would be caught by the HasKey check.
        slider->onValueChanged.AddListener([m](float v) { m->Changevolume(v); });
      } else {
        auto* s = go->AddComponent<game::Settings>();
        s->mainMixer = &p.mixer;
        s->volSlider = slider;
        slider->onValueChanged.AddListener([s](float v) { s->ChangeVol(v); });
      }
      p.h.Step(kFrame);
      EXPECT_FLOAT_EQ(slider->value(), stored ? 0.3f : 1.f) << c.key;
      // With nothing stored the two sides agree: a slider at 1 is full amplitude, and 20 *
      // log10(1) is 0 dB.
      EXPECT_FLOAT_EQ(p.Mixer(c.parameter), stored ? game::VolumeToDecibels(0.3f) : 0.f) << c.key;
      EXPECT_EQ(p.w.prefs().HasKey(c.key), stored) << c.key << ": opening the panel stores nothing";
      slider->set_value(0.6f);  // the player moves it
      EXPECT_FLOAT_EQ(p.w.prefs().GetFloat(c.key), 0.6f) << c.key;
      EXPECT_FLOAT_EQ(p.Mixer(c.parameter), game::VolumeToDecibels(0.6f)) << c.key;
    }
  }
}

TEST(Settings, OpeningWithAStoredSensitivityDoesNotStoreItAgainAndMovingTheSliderDoes) {
  Panel p;
  p.w.prefs().SetFloat("Sens", 2.5f);
  // Start-up is expected to clear the first six keys and leave PickUp1, which shows that it
  // removes chosen keys and not the whole store.
  for (const char* k : {"PLAYER1", "PLAYER2", "PLAYER3", "DiePlayer1", "DiePlayer2", "DiePlayer3", "PickUp1"})
    p.w.prefs().SetInt(k, 1);
  engine::Slider* slider = p.MakeSlider("SensSlider", 1.f);
  auto* sens = p.w.CreateObject("Sens")->AddComponent<game::sensivitysettings>();
  sens->mouseSensitivitySlider = slider;
  int stores = 0;
  slider->onValueChanged.AddListener([&](float v) {
    // A store is recognised by the log growing during the call, because SetMouseSensitivity writes
    // a line when it accepts a value.
    const std::size_t before = p.w.log().written();
    sens->SetMouseSensitivity(v);
    stores += p.w.log().written() != before;
  });
  p.h.Step(kFrame);
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  EXPECT_EQ(stores, 0) << "the start-up change is not the player's";
  EXPECT_FALSE(p.w.log().Contains("Set sens to"));
  for (const char* k : {"PLAYER1", "PLAYER2", "PLAYER3", "DiePlayer1", "DiePlayer2", "DiePlayer3"})
    EXPECT_FALSE(p.w.prefs().HasKey(k)) << k;
  EXPECT_TRUE(p.w.prefs().HasKey("PickUp1"));
  slider->set_value(3.25f);
  EXPECT_EQ(stores, 1);
  EXPECT_FLOAT_EQ(p.w.prefs().GetFloat("Sens"), 3.25f);
  EXPECT_TRUE(p.w.log().Contains("Set sens to 3.25"));
}

TEST(Settings, TheQualityDropDownOfTheLanguageIsTheOnlyOneShownAndItsEntriesSetTheLevel) {
  struct Case {
    const char* code;
    int shown;  // index into Eu, Ru, Por, Ukr; -1: as they were
  };
  // The empty code and "Ru" both select the Russian list, while "Deu", a code with no list of its
  // own, leaves all four as they were.
  const Case cases[] = {{"Eng", 0}, {"", 1}, {"Ru", 1}, {"Por", 2}, {"Ukr", 3}, {"Deu", -1}};
  for (const auto& c : cases) {
    Panel p;
    p.w.prefs().SetString("Language", c.code);
    auto* q = p.w.CreateObject("Quality")->AddComponent<game::setquality>();
    std::vector<engine::GameObject*> drops;
    for (const char* n : {"Eu", "Ru", "Por", "Ukr"}) drops.push_back(p.w.CreateObject(n));
    q->dropEu = drops[0];
    q->dropRu = drops[1];
    q->dropPor = drops[2];
    q->dropUkr = drops[3];
    p.h.Step(kFrame);
    // For "Por" shown is 2, so only k == 2 may be active; for -1 the first half of the condition
    // expects all four still active.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(drops[k]->activeSelf(), c.shown < 0 || k == c.shown) << c.code << " " << k;
  }
  Panel p;
  auto* q = p.w.CreateObject("Quality")->AddComponent<game::setquality>();
  // The arguments are deliberately at odds with the names: Low(2) gives 0, High(0) gives 2 and
  // Medium(7) gives 1, so these methods ignore what they are passed.
  q->Low(2);
  EXPECT_EQ(game::QualityLevel::Get(p.w), 0);
  q->High(0);
  EXPECT_EQ(game::QualityLevel::Get(p.w), 2);
  q->Medium(7);
  EXPECT_EQ(game::QualityLevel::Get(p.w), 1);
  q->SetQuality(0);
  EXPECT_EQ(game::QualityLevel::Get(p.w), 0);
  // The level is 0 from the call before, so an entry of 9 that was stored or clamped to the top
  // would show.
  q->SetQuality(9);
  EXPECT_EQ(game::QualityLevel::Get(p.w), 0) << "an entry that does not exist changes nothing";
}

TEST(Settings, OkOpensThePanelOverTheMenuAndOk1ReturnsToIt) {
  Panel p;
  auto* menu = p.w.CreateObject("Menu");
  auto* stats = p.w.CreateObject("Stats");
  auto* panel = p.w.CreateObject("SettingsPanel");
  // The panel starts hidden, as it is while the menu is up, so its becoming active can only come
  // from the button.
  panel->SetActive(false);
  auto* ok = p.w.CreateObject("Open")->AddComponent<game::SettingsOpenButton>();
  ok->menu = menu;
  ok->stats = stats;
  ok->settings = panel;
  auto* back = p.w.CreateObject("Back")->AddComponent<game::SettingsBackButton>();
  back->menu1 = menu;
  back->stats1 = stats;
  back->settings1 = panel;
  // Despite its name, this call opens the panel: it closes the menu and the stats. The back
  // button's Close does the reverse, and both take effect without a step.
  ok->Close();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(menu->activeSelf() || stats->activeSelf());
  back->Close();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(menu->activeSelf() && stats->activeSelf());
}

}  // namespace
