#pragma once
// The look-sensitivity slider: shows the stored "Sens" and stores the player's changes; the
// level's look panel reads it when it starts.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Slider;
}

namespace game {

class sensivitysettings : public engine::Component {
 public:
  /// False until the start-up step is done, so the slider's own start-up change is not stored.
  bool initialized = false;
  engine::Handle<engine::Slider> mouseSensitivitySlider;

  /// Clears the carried-equipment flags, shows the stored sensitivity and starts listening.
  void Start() override;
  /// Stores `val` under "Sens" once started.
  void SetMouseSensitivity(float val);

  static void Register(engine::TypeBuilder<sensivitysettings>& t);
};

}  // namespace game
