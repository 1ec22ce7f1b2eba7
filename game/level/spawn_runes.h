#pragma once
// The runes: the room host scatters five over the level's spots at the start, away from the
// spots its device used in its last three games (a ring of 15 stored spot numbers), and a
// collected rune is removed on every client.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"

namespace engine {
class GameObject;
class Random;
}

namespace game {

class SpawnRunes : public engine::Component {
 public:
  /// Runes placed at the start of a game, and by a top-up.
  static constexpr int kStartRunes = 5;
  static constexpr int kRespawnRunes = 3;
  /// The ring: three blocks of five spot numbers, one block per game.
  static constexpr int kBlocks = 3;
  static constexpr int kBlockSize = 5;
  /// Draws for one rune before the pass gives up drawing and picks from what is left.
  static constexpr int kMaxDrawsPerRune = 200;

  /// [0] at spots whose name begins with "Dool", [1] everywhere else.
  std::vector<engine::TemplateRef> _runeTemplates;
  /// The spots: this object's children in order; a spot's index is its number.
  std::vector<engine::Handle<engine::GameObject>> _runes;
  /// Runes this client created that still exist.
  std::vector<engine::Handle<engine::GameObject>> _spawnedRunes;
  /// Spot numbers of the last three passes on this device.
  std::array<int, kBlocks * kBlockSize> _previousPositions{};
  /// The block the next pass writes, 0..2.
  int _runePosIndex = 0;
  /// Runes placed so far in the current pass.
  int count = 0;

  /// On the room host: reads the ring and places the game's five runes.
  void Start() override;
  /// Forgets runes that have been destroyed.
  void FixedUpdate() override;
  /// Tops the level up with three runes when two or fewer remain.
  void RespawnRunes();

  static void Register(engine::TypeBuilder<SpawnRunes>& t);

 private:
  void PlacementPass(int n);
  /// A spot for the next rune when random draws found none: a free spot if any is left, else
  /// one of the oldest block's spots, else any spot this pass has not used; -1 when none is.
  int FallbackSpot(engine::Random& rng) const;
  bool Usable(int i) const;
  bool InRing(int i) const;
  bool UsedThisPass(int i) const;
  void Place(int i);
  /// Passes run by this spawner, so each draws its own spots.
  int _passes = 0;
};

/// A rune in the level; collecting it removes it for everybody.
class Rune : public engine::Component {
 public:
  /// Sends "DestroyRuneRPC" to every client, this one included.
  void DestroyRune();
  /// Destroys this client's copy.
  void DestroyRuneRPC();

  static void Register(engine::TypeBuilder<Rune>& t);
};

}  // namespace game
