/*
 * Charges for or arranges a spin, turns the wheel and pays the sector it lands on. SpinForExp
 * takes the currency and goes straight to StartSpin, while SpinForAd only requests a video and
 * StartSpin is reached through the callback registered in Start. BeginSpin draws the step count,
 * Spin turns one step per wait, and FinishSpin settles the angle and hands a slot to GetWin. The
 * progress lives in members rather than in the coroutine, so OnDisable can finish an interrupted
 * spin.
 */
#include "game/meta/fortune_wheel.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/ui/graphic.h"
#include "game/items/inventory.h"
#include "game/items/item.h"
#include "game/items/item_names.h"
#include "game/items/item_scriptable.h"
#include "game/items/template_items.h"
#include "game/meta/money_manager.h"
#include "game/services/mobile_ads.h"

namespace game {

FortuneWheel* FortuneWheel::Instance(engine::World& w) { return w.Shared<Statics>().Instance.get(); }

// The first wheel to start becomes the world's instance. A later one marks itself as a duplicate,
// which Update and StartSpin check, and returns before registering with the ads, so it does not
// put its own callback there.
void FortuneWheel::Start() {
  auto& s = world().Shared<Statics>();
  if (s.Instance && s.Instance.get() != this) {
    duplicate_ = true;
    world().Destroy(this);
    return;
  }
  s.Instance = this;
  _isAbleToSpin = true;
  _isAbleToSpinForAd = true;
  // The callback holds a handle rather than a raw pointer, so a reward arriving after the wheel is
  // gone does nothing.
  engine::Handle<FortuneWheel> self(this);
  MobileAds::RegisterFortuneWheel(world(), this, [self] {
    if (self) self->StartSpin();
  });
}

void FortuneWheel::Update() {
  if (duplicate_) return;
  if (_expText) _expText->text = "Exp: " + std::to_string(MoneyManager::coinsCount(world()));
}

void FortuneWheel::SpinForExp() {
  // The idle test comes before the charge because StartSpin silently refuses a busy wheel, and the
  // price would be taken for nothing.
  if (!_isAbleToSpin || MoneyManager::coinsCount(world()) < kSpinCost) return;
  MoneyManager::AddCoins(world(), -kSpinCost);
  StartSpin();
}

void FortuneWheel::SpinForAd() {
  if (!_isAbleToSpin || !_isAbleToSpinForAd) return;
  MobileAds* ads = MobileAds::Instance(world());
  if (!ads) {
    world().log().Warning("no ad component to show the spin video");
    return;
  }
  ads->Show_RewardVideo(MobileAds::kSpinReason);
}

void FortuneWheel::StartSpin() {
  if (duplicate_ || !BeginSpin()) return;
  // A video that pays after its screen was closed still owes the player the spin's prize.
  if (!gameObject()->activeInHierarchy()) FinishSpin();
  else StartCoroutine(Spin());
}

// The tests run from the latest threshold down, since a late step passes all three. For n = 60 the
// thresholds are 54, 42 and 30: steps 0 to 30 keep the starting 0.01, 31 to 42 wait 0.02, 43 to 54
// wait 0.035 and 55 to 59 wait 0.06.
float FortuneWheel::StepDelay(int n, int k, float current) {
  // The thresholds round the single-precision product, half to even: R(0.7 * 65) = R(45.5) = 46.
  const auto R = [n](float factor) { return engine::Mathf::RoundToInt(factor * static_cast<float>(n)); };
  if (k > R(0.9f)) return 0.06f;
  if (k > R(0.7f)) return 0.035f;
  if (k > R(0.5f)) return 0.02f;
  return current;
}

int FortuneWheel::SectorAt(int roundedAngle) {
  // A wheel a hair short of a full turn rounds to 360, which is sector 0's angle.
  if (roundedAngle == 360) roundedAngle = 0;
  // 108 gives sector 3, while 54 lies between sectors and gives -1.
  if (roundedAngle < 0 || roundedAngle >= 360 || roundedAngle % 36 != 0) return -1;
  return roundedAngle / 36;
}

int FortuneWheel::RoundedAngle() const { return engine::Mathf::RoundToInt(transform()->localEulerAngles().z); }

bool FortuneWheel::BeginSpin() {
  if (!_isAbleToSpin) return false;
  _isAbleToSpin = false;
  spinning_ = true;
  _steps = world().random().Range(kMinSteps, kMaxSteps);
  _delay = 0.01f;
  _step = 0;
  return true;
}

engine::Coroutine FortuneWheel::Spin() {
  while (_step < _steps) {
    transform()->Rotate(engine::Vector3{0.f, 0.f, kStepDegrees});
    _delay = StepDelay(_steps, _step, _delay);
    ++_step;
    co_await engine::WaitForSeconds(_delay);
  }
  FinishSpin();
}

void FortuneWheel::FinishSpin() {
  // Both Spin and OnDisable end here; the flag lets only the first call after BeginSpin turn and
  // pay.
  if (!spinning_) return;
  spinning_ = false;
  for (; _step < _steps; ++_step) transform()->Rotate(engine::Vector3{0.f, 0.f, kStepDegrees});
  // A sector is two steps wide, so the wheel can stop halfway: from angle 0, 61 steps end at 18
  // degrees, and one more step reaches 36, sector 1.
  if (RoundedAngle() % 36 != 0) transform()->Rotate(engine::Vector3{0.f, 0.f, kStepDegrees});
  const int sector = SectorAt(RoundedAngle());
  if (sector >= 0 && static_cast<std::size_t>(sector) < _winSlots.size()) GetWin(_winSlots[static_cast<std::size_t>(sector)]);
  else world().log().Warning("the wheel stopped where no sector pays");
  _isAbleToSpin = true;
}

void FortuneWheel::OnDisable() {
  // Closing the screen ends the spin's sequence; the player paid for it, so it ends here.
  FinishSpin();
}

void FortuneWheel::GetWin(const WheelSlot& slot) {
  world().log().Info(slot.WinName);
  if (slot.IsExp) {
    MoneyManager::AddCoins(world(), slot.ExpWin);
    return;
  }
  Inventory* inventory = _inventory.get();
  if (!inventory) {
    world().log().Warning("the wheel has no inventory for its item prize");
    return;
  }
  for (const auto& tpl : slot.Items) {
    Item* item = TemplateItem(world(), tpl);
    if (!item || !item->ItemTemplate) continue;
    const std::string& name = item->ItemTemplate->ItemName;
    // An owned pistol or flashlight is swapped for its supply template; other items are passed on
    // even when already owned.
    if (name == items::kPistol && inventory->FindItemByName(name)) item = TemplateItem(world(), _ammoTemplate);
    else if (name == items::kFlashLight && inventory->FindItemByName(name)) item = TemplateItem(world(), _batteryTemplate);
    inventory->AddItem(item);
  }
}

void FortuneWheel::Register(engine::TypeBuilder<FortuneWheel>& t) {
  t.field<&FortuneWheel::_ammoTemplate>("_ammoTemplate", engine::kRequiredRef)
      .field<&FortuneWheel::_batteryTemplate>("_batteryTemplate", engine::kRequiredRef)
      .field<&FortuneWheel::_isAbleToSpin>("_isAbleToSpin", engine::kState)
      .field<&FortuneWheel::_isAbleToSpinForAd>("_isAbleToSpinForAd", engine::kState)
      .field<&FortuneWheel::_inventory>("_inventory", engine::kRequiredRef)
      .field<&FortuneWheel::_winSlots>("_winSlots", engine::kRequiredRef)
      .field<&FortuneWheel::_spinForAdButton>("_spinForAdButton")
      .field<&FortuneWheel::_spinForExpButton>("_spinForExpButton")
      .field<&FortuneWheel::_expText>("_expText", engine::kRequiredRef)
      .field<&FortuneWheel::_steps>("_steps", engine::kState)
      .field<&FortuneWheel::_delay>("_delay", engine::kState)
      .field<&FortuneWheel::_step>("_step", engine::kState)
      .method<&FortuneWheel::SpinForExp>("SpinForExp")
      .method<&FortuneWheel::SpinForAd>("SpinForAd")
      .method<&FortuneWheel::StartSpin>("StartSpin");
}

}  // namespace game
