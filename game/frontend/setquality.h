#pragma once
// The quality drop-down of the settings panel, shown in the player's language, and its three
// entries, which set the graphics quality level for the run.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class World;
}

namespace game {

/// The graphics quality level of one running game, 0 to 2; not stored between runs. A run starts
/// at Medium, which software GL draws at a playable rate; High is there for a real GPU.
struct QualityLevel {
  static constexpr int kLow = 0, kMedium = 1, kHigh = 2;
  int level = kMedium;
  /// The level of `w`.
  static int Get(engine::World& w);
};

class setquality : public engine::Component {
 public:
  /// The last code read.
  std::string language;
  /// The drop-down in English, Russian, Portuguese and Ukrainian.
  engine::Handle<engine::GameObject> dropEu, dropRu, dropPor, dropUkr;

  /// Shows the drop-down of the current language only; another code changes nothing.
  void Update() override;
  /// The entries; the index the drop-down passes is not needed.
  void Low(int qualityIndex);
  void Medium(int qualityIndex);
  void High(int qualityIndex);
  /// A drop-down's choice by its entry index: 0 Low, 1 Medium, 2 High; another index is ignored.
  void SetQuality(int qualityIndex);

  static void Register(engine::TypeBuilder<setquality>& t);
};

}  // namespace game
