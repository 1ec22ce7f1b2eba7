#pragma once
// The second, simpler character chooser: arrows through `AllCharacters` and a select button;
// its choice is stored under "CurrentCharacter", which nothing else reads.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace game {

/// (Scenes know it as "vuborpersonaja".)
class SimpleCharacterChooser : public engine::Component {
 public:
  /// The position browsed and the one chosen.
  std::int32_t i = 0;
  std::int32_t currentCharacter = 0;
  /// One model per position (content).
  std::vector<engine::Handle<engine::GameObject>> AllCharacters;
  engine::Handle<engine::GameObject> ArrowToLeft, ArrowToRight, ButtonSelectCharacter, TextSelectCharacter;

  void Start() override;
  /// The next position, when there is one.
  void ArrowRight();
  /// The previous position, when there is one.
  void ArrowLeft();
  /// Chooses the browsed position.
  void SelectCharacter();

  static void Register(engine::TypeBuilder<SimpleCharacterChooser>& t);

 private:
  int last() const { return static_cast<int>(AllCharacters.size()) - 1; }
  void ShowModel(int position, bool shown);
  /// The select button for a position not chosen, the chosen marker for the chosen one.
  void ShowChoiceControls();
};
/// The design's name for it, which scenes and templates also use.
using vuborpersonaja = SimpleCharacterChooser;

}  // namespace game
