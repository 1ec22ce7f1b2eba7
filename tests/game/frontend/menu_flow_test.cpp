// The menu scene of the game's own content, walked through its buttons by name: the screens
// open and close, the settings reach the mixers at the start, and play leads to the lobby.
#include <gtest/gtest.h>

#include "engine/media/audio_mixer.h"
#include "engine/ui/slider.h"
#include "game/frontend/settings.h"
#include "tests/game/meta/menu_scene.h"

namespace {

using metatest::MenuScene;

// Drives the menu scene by pressing buttons found by object path, without the pointer, then reads
// the scene, the stored preferences and the mixers. Preferences have to be written before Load,
// because the menu applies them as it starts. Tap presses and steps the world once, so the checks
// after it see the result. Shown rests on Find returning null for a hidden object, so it tests
// visibility and not mere existence.
bool Shown(MenuScene& s, const char* path) { return s.w.Find(path) != nullptr; }
// A failed ASSERT_NE leaves only this helper, so the calling test carries on after a missing
// button.
void Tap(MenuScene& s, const char* path) {
  engine::Button* b = s.ButtonAt(path);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Press()) << path;
  s.Step();
}

TEST(MenuFlow, TheMainMenuOpensEachScreenAndEachScreenComesBack) {
  MenuScene s;
  s.w.prefs().SetString("Language", "Eng");
  s.Load();
  EXPECT_EQ(s.TextAt("Canvas/MainMenu/StoreButton/Caption")->text, "STORE");
  for (const metatest::MenuScreen& sc : metatest::kMenuScreens) {
    Tap(s, sc.button);
    EXPECT_TRUE(Shown(s, sc.panel)) << sc.panel;
    EXPECT_FALSE(Shown(s, "Canvas/MainMenu")) << sc.panel;
    Tap(s, sc.back);
    EXPECT_FALSE(Shown(s, sc.panel)) << sc.panel;
    EXPECT_TRUE(Shown(s, "Canvas/MainMenu")) << sc.panel;
    EXPECT_TRUE(Shown(s, "Canvas/Stats")) << sc.panel;
  }
}

TEST(MenuFlow, StoredVolumesReachTheMixersWhenTheMenuStartsAndTheSlidersStoreChanges) {
  MenuScene s;
  // Only the music volume is stored, so one load covers both cases: 0.5 arrives as 20 *
  // log10(0.5), about -6.02 dB, and the main mixer gets 0.
  s.w.prefs().SetFloat("MVolume", 0.5f);
  s.Load();
  const auto* main = s.w.content()->Find<engine::AudioMixer>("MainMixer");
  const auto* music = s.w.content()->Find<engine::AudioMixer>("MusicMixer");
  ASSERT_TRUE(main && music);
  float volume = 1, musicVolume = 1;
  EXPECT_TRUE(main->GetFloat(s.w, "volume", volume));
  EXPECT_TRUE(music->GetFloat(s.w, "music", musicVolume));
  EXPECT_FLOAT_EQ(volume, 0.f) << "nothing stored: the mixer gets 0";
  EXPECT_NEAR(musicVolume, -6.02f, 0.01f) << "half the slider, in decibels, before the settings panel was ever opened";
  Tap(s, "Canvas/MainMenu/SettingsButton");
  // set_value runs the slider's listeners at once, so the store and the mixer are checked without
  // a step.
  s.At("Canvas/SettingsPanel/VolumeSlider")->GetComponent<engine::Slider>()->set_value(0.4f);
  EXPECT_FLOAT_EQ(s.w.prefs().GetFloat("Volumee"), 0.4f);
  EXPECT_TRUE(main->GetFloat(s.w, "volume", volume));
  EXPECT_FLOAT_EQ(volume, game::VolumeToDecibels(0.4f));
  // The Portuguese button switches the panel's labels and its quality drop-down.
  Tap(s, "Canvas/SettingsPanel/PorButton");
  EXPECT_EQ(s.TextAt("Canvas/SettingsPanel/MusicLabel")->text, "MÚSICA");
  EXPECT_TRUE(Shown(s, "Canvas/SettingsPanel/QualityPor"));
  EXPECT_FALSE(Shown(s, "Canvas/SettingsPanel/QualityRu"));
}

TEST(MenuFlow, PlayLeadsToTheLobbyASecondLater) {
  MenuScene s;
  s.Load();
  Tap(s, "Canvas/MainMenu/PlayButton");
  // The two waits bracket the one-second delay: still in the menu after about 0.8 s, in the lobby
  // after about 1.2 s.
  s.Seconds(0.8f);
  EXPECT_EQ(s.w.activeScene().name, "Menu");
  s.Seconds(0.4f);
  EXPECT_EQ(s.w.activeScene().buildIndex, 1);
}

}  // namespace
