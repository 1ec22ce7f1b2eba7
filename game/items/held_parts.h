#pragma once
// What the held item's lamp and gun behaviours offer the inventory panel. The lamp and weapon
// components (derived from Item) implement these; the panel reaches them by a cast, so a held
// object without them (a key, a first-aid kit) simply has neither.
namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

/// A held lamp: its seconds of light and the slider that shows them.
class HeldLamp {
 public:
  virtual ~HeldLamp() = default;
  /// Seconds of light left.
  virtual int GetTimeLeft() const = 0;
  virtual void SetTimeLeft(int seconds) = 0;
  /// The panel's time-left slider the lamp keeps up to date while held.
  virtual void SetTimeLeftSlider(engine::Slider* slider) = 0;
};

/// A held gun: its loaded rounds and the text that shows them.
class HeldGun {
 public:
  virtual ~HeldGun() = default;
  /// Rounds loaded.
  virtual int GetAmmo() const = 0;
  virtual void SetAmmo(int rounds) = 0;
  /// The panel's ammunition text the gun writes.
  virtual void SetAmmoLeftText(engine::Text* text) = 0;
  /// Redraws the ammunition text.
  virtual void UpdateUI() = 0;
};

}  // namespace game
