#pragma once
// The one currency ("exp"): a count per running game, kept under "coinsFinal", and the counter
// label that runs towards it by 50 a frame.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace engine {
class World;
}

namespace game {

class MoneyManager : public engine::Component {
 public:
  /// How far the shown value moves towards the count in one frame.
  static constexpr std::int32_t kStepPerFrame = 50;

  /// The count of one running game; it outlives scene loads. Reach it through the functions below.
  struct Statics {
    std::int32_t coinsCount = 0;
    /// Whether the stored count has been read into `coinsCount` yet.
    bool loaded = false;
  };
  /// The count of `w` (the stored one, read on first use, 0 on a fresh install).
  static std::int32_t coinsCount(engine::World& w);
  /// Sets the count and stores it at once, so no later counter start can bring back an older value.
  static void SetCoins(engine::World& w, std::int32_t value);
  /// Adds `delta` (negative to spend), saturating at the 32-bit limits, and stores the result.
  static void AddCoins(engine::World& w, std::int32_t delta);

  /// The label showing the animated value.
  engine::Handle<engine::Text> coins;
  /// The value shown now.
  std::int32_t cos = 0;

  /// Takes the stored count (when there is one) for the count and the shown value.
  void Start() override;
  /// Moves the shown value towards the count, writes the label and stores the count.
  void Update() override;
  /// Writes the count to "coinsFinal" (only when the stored value differs or is absent).
  void SavePlayer();
  /// Adds `count` to the currency; for controls bound in content.
  void IncrementPoint2AfterAds(int count);

  static void Register(engine::TypeBuilder<MoneyManager>& t);
};

}  // namespace game
