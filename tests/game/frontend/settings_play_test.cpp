// The menu's settings in the real game: the volume sliders touched at their ends and middle,
// and damaged or wrongly typed stored values met at start-up.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/audio_mixer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

// Opens the menu's settings in the real game by script, drags the sliders with a finger and
// compares the stored values with what the mixers hold. OpenSettings has to come first in each
// case, since the other helpers look up objects of the session and scene it sets up. The two flags
// here mark a returning player, which keeps the first-run window from covering the panel.
constexpr const char* kReturning = "pref set IsNewPlayer int 1\npref set ChooseLanguage int 1\n";

class SettingsPlay : public test::RealContentRun {
 protected:
  engine::World& w() { return session->world(1); }
  void Script(const std::string& text) { ASSERT_EQ(Run(text), kExitOk) << err.str(); }
  void OpenSettings(const std::string& prefs = "pref set Language string Eng\n") {
    Make(1);
    // The preferences go in ahead of the scene change, so the menu meets them as it starts.
    Script(std::string(kReturning) + prefs + "scene Menu\nseconds 0.5\nclick SettingsButton\nframes 2\n");
  }
  /// A finger from the slider's middle to `fraction` of its width (past an end for 0 and 1).
  void DragSlider(const std::string& path, float fraction) {
    engine::Rect r = engine::RectTransform::RectOf(*w().Find(path));
    // Going 40 past an end makes sure the slider reaches its limit. With x 100 and width 200,
    // fraction 0 ends at 60, 0.5 at 200 and 1 at 340.
    float x = fraction <= 0 ? r.x - 40 : fraction >= 1 ? r.x + r.width + 40 : r.x + r.width * fraction;
    float y = r.y + r.height / 2;
    Script("drag " + std::to_string(r.x + r.width / 2) + " " + std::to_string(y) + " " + std::to_string(x) + " " +
           std::to_string(y) + " 0.2\nseconds 0.4\n");
  }
  float Mixer(const char* asset, const char* parameter) {
    // Starts at a level no check here expects, so a failed read can't look like silence or full
    // volume.
    float v = 99;
    EXPECT_TRUE(w().content()->Find<engine::AudioMixer>(asset)->GetFloat(w(), parameter, v));
    return v;
  }
  float SliderValue(const char* path) { return w().Find(path)->GetComponent<engine::Slider>()->value(); }
  int WarningsAbout(const std::string& key) {
    int n = 0;
    for (const auto& l : w().log().lines())
      n += l.level == engine::LogLevel::Warning && l.text.find("\"" + key + "\"") != std::string::npos;
    return n;
  }
};

TEST_F(SettingsPlay, EachVolumeSliderRunsFromSilenceAtItsLeftEndToFullVolumeAtItsRight) {
  OpenSettings();
  struct Case {
    const char* slider;
    const char* key;
    const char* mixer;
    const char* parameter;
  };
  for (const Case& c : {Case{"Canvas/SettingsPanel/VolumeSlider", "Volumee", "MainMixer", "volume"},
                        Case{"Canvas/SettingsPanel/MusicSlider", "MVolume", "MusicMixer", "music"}}) {
    SCOPED_TRACE(c.slider);
    DragSlider(c.slider, 0.f);
    EXPECT_NEAR(w().prefs().GetFloat(c.key), 0.f, 0.01f) << "the store keeps the slider's position";
    EXPECT_LE(Mixer(c.mixer, c.parameter), -80.f) << "silence";
    // This drag starts and ends at the middle, so the touch itself must bring the slider back from
    // the left end.
    DragSlider(c.slider, 0.5f);
    // Half amplitude is 20 * log10(0.5), about -6.02 dB; the tolerance allows positions from
    // roughly 0.47 to 0.53.
    EXPECT_NEAR(Mixer(c.mixer, c.parameter), -6.f, 0.5f) << "half the slider is half the amplitude";
    DragSlider(c.slider, 1.f);
    EXPECT_NEAR(w().prefs().GetFloat(c.key), 1.f, 0.01f);
    EXPECT_NEAR(Mixer(c.mixer, c.parameter), 0.f, 0.1f) << "full volume";
  }
}

TEST_F(SettingsPlay, DamagedOrWronglyTypedValuesReadAsTheDefaultWithOneWarningAKey) {
  struct Case {
    const char* stored;
    const char* key;
  };
  // Sens is tried as text, as a huge number and as a negative one; Language is stored as a number
  // each time.
  for (const Case& c : {Case{"pref set Sens string fast\npref set Language int 3\n", "Sens"},
                        Case{"pref set Sens float 1e30\npref set Language int 3\n", "Sens"},
                        Case{"pref set Sens float -40\npref set Language float 1.5\n", "Sens"}}) {
    SCOPED_TRACE(c.stored);
    OpenSettings(c.stored);
    // Another second of frames gives a warning repeated on every read the time to show up in the
    // counts.
    Script("seconds 1\n");
    EXPECT_FLOAT_EQ(SliderValue("Canvas/SettingsPanel/SensSlider"), 60.f) << "the slider keeps its own value";
    EXPECT_EQ(WarningsAbout("Sens"), 1);
    EXPECT_EQ(WarningsAbout("Language"), 1) << "every text reads the language every frame, one warning";
    EXPECT_EQ(w().Find("Canvas/SettingsPanel/Title")->GetComponent<engine::Text>()->text, "НАСТРОЙКИ")
        << "a code of another type reads as the empty code, Russian";
  }
}

}  // namespace
}  // namespace lanterns
