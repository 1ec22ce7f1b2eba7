#pragma once
// The fortune wheel of the menu: ten sectors, spun for 200 currency or for a watched rewarded
// video, turning in 18-degree steps that slow towards the end; the sector it stops on pays
// currency or items.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"
#include "game/meta/meta_records.h"

namespace engine {
class Text;
class World;
}  // namespace engine

namespace game {

class Inventory;

class FortuneWheel : public engine::Component {
 public:
  /// The price of a paid spin.
  static constexpr std::int32_t kSpinCost = 200;
  /// Degrees of one step; two steps make a sector.
  static constexpr float kStepDegrees = 18.f;
  /// Steps of a spin: from this many inclusive...
  static constexpr int kMinSteps = 60;
  /// ...to this many exclusive.
  static constexpr int kMaxSteps = 100;
  static constexpr int kSectors = 10;

  /// The registered wheel of one world.
  struct Statics {
    engine::Handle<FortuneWheel> Instance;
  };
  static FortuneWheel* Instance(engine::World& w);

  /// Given instead of a pistol, or a flashlight, the player already owns.
  engine::TemplateRef _ammoTemplate, _batteryTemplate;
  /// False while a spin runs.
  bool _isAbleToSpin = false;
  /// The gate of the advertisement spin; opened at start.
  bool _isAbleToSpinForAd = false;
  /// Receives item prizes.
  engine::Handle<Inventory> _inventory;
  /// The ten sectors, index 0 to 9.
  std::vector<WheelSlot> _winSlots;
  /// The two spin buttons; the wheel does not touch them.
  engine::Handle<engine::GameObject> _spinForAdButton, _spinForExpButton;
  /// Shows "Exp: " and the currency.
  engine::Handle<engine::Text> _expText;
  /// The running spin: its steps, the current step's delay and the step reached.
  std::int32_t _steps = 0;
  float _delay = 0.f;
  std::int32_t _step = 0;

  void Start() override;
  void Update() override;
  /// A spin cut short by closing the wheel's screen turns its remaining steps at once and pays.
  void OnDisable() override;

  /// Pays 200 and spins, when the wheel is idle and the player has 200.
  void SpinForExp();
  /// Asks for a rewarded video; the spin starts when the video pays.
  void SpinForAd();
  /// Starts the spin sequence (nothing while one runs).
  void StartSpin();
  /// Pays one sector.
  void GetWin(const WheelSlot& slot);

  /// The wait after step `k` of a spin of `n` steps whose delay so far is `current`.
  static float StepDelay(int n, int k, float current);
  /// The sector a rounded angle selects, or -1 for an angle between sectors.
  static int SectorAt(int roundedAngle);

  static void Register(engine::TypeBuilder<FortuneWheel>& t);

 private:
  /// Takes the wheel for a spin and draws its steps; false while one runs.
  bool BeginSpin();
  engine::Coroutine Spin();
  /// Turns the steps not yet turned, settles on a sector and pays it.
  void FinishSpin();
  /// The wheel's local z angle, rounded to whole degrees (half to even).
  int RoundedAngle() const;
  bool duplicate_ = false;
  bool spinning_ = false;
};

}  // namespace game
