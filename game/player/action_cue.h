#pragma once
// A short line on the player's own screen answering what they just did: an item taken, a door or
// chest opened, a reward claimed. It shows an icon in its colour and a caption, stays a moment
// and fades; a new cue takes the place of the one showing.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/color.h"

namespace engine {
class CanvasGroup;
class Sprite;
class Text;
class World;
}  // namespace engine

namespace game {

class ActionCue : public engine::Component {
 public:
  engine::Handle<engine::Text> icon, caption;
  /// Fades the whole cue (alpha 0 while none shows).
  engine::Handle<engine::CanvasGroup> group;
  float holdSeconds = 1.6f, fadeSeconds = 0.3f;

  void Show(const std::string& glyph, engine::Color tint, const std::string& text);
  /// Seconds since the last cue was shown (a large number before any).
  float sinceShown() const { return since_; }
  void Update() override;

  static void Register(engine::TypeBuilder<ActionCue>& t);

 private:
  float since_ = 1e9f;
};

/// Shows a cue on this client's screen, where the level has one (nothing otherwise).
void ShowActionCue(engine::World& w, const std::string& glyph, engine::Color tint, const std::string& text);
/// The same with an item's icon: its glyph, colour and name.
void ShowActionCue(engine::World& w, const engine::Sprite* icon, const std::string& text);

}  // namespace game
