#include "game/frontend/sensivitysettings.h"

#include <charconv>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "game/common/preference_keys.h"

namespace game {

namespace {
// The shortest text that reads back as the same float ("0.5", "1", "2.25").
std::string Shortest(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

void sensivitysettings::Start() {
  auto& p = world().prefs();
  for (const prefs::IntKey* k : {&prefs::PLAYER1, &prefs::PLAYER2, &prefs::PLAYER3, &prefs::DiePlayer1, &prefs::DiePlayer2,
                                 &prefs::DiePlayer3})
    k->Delete(p);
  // A damaged value (another type, not a number, outside the slider) keeps the slider's own.
  if (prefs::Sens.Has(p) && mouseSensitivitySlider) {
    float v = prefs::Sens.Get(p, mouseSensitivitySlider->value());
    engine::Slider& s = *mouseSensitivitySlider;
    if (prefs::Sens.HasOwnType(p) && (!std::isfinite(v) || v < s.minValue() || v > s.maxValue()))
      world().log().Warning("preference \"Sens\" holds " + Shortest(v) + ", outside the slider's " + Shortest(s.minValue()) +
                            " to " + Shortest(s.maxValue()) + ": keeping " + Shortest(s.value()));
    else if (prefs::Sens.HasOwnType(p))
      s.set_value(v);
  }
  initialized = true;
}

void sensivitysettings::SetMouseSensitivity(float val) {
  // The game is always running here: there is no editor mode to guard against.
  if (!initialized || !std::isfinite(val)) return;
  prefs::Sens.Set(world().prefs(), val);
  world().log().Info("Set sens to " + Shortest(val));
}

void sensivitysettings::Register(engine::TypeBuilder<sensivitysettings>& t) {
  t.field<&sensivitysettings::initialized>("initialized", engine::kState)
      .field<&sensivitysettings::mouseSensitivitySlider>("mouseSensitivitySlider")
      .method<&sensivitysettings::SetMouseSensitivity>("SetMouseSensitivity");
}

}  // namespace game
