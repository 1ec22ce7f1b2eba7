#pragma once
// Marks a language button as the chosen one: its mark shows while the stored language is the
// button's (no language stored counts as Russian, as everywhere).
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine { class GameObject; }

namespace game {

class LanguageChoiceMark : public engine::Component {
 public:
  /// The button's language code ("Ru", "Eng", "Por", "Ukr"; content).
  std::string code;
  /// Shown while that language is chosen (content).
  engine::Handle<engine::GameObject> mark;

  void Update() override;
  static void Register(engine::TypeBuilder<LanguageChoiceMark>& t);
};

}  // namespace game
