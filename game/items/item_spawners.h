#pragma once
// The room host's item spawners, each acting once when the level starts: fixed items at fixed
// spots, one flashlight at a random spot, and the coloured keys at random free spots. Other
// clients create nothing; they receive the host's objects over the network.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"

namespace engine {
class Transform;
}

namespace game {

/// Places template i at the i-th child of its object and makes it collectable.
class SpawnItems : public engine::Component {
 public:
  std::vector<engine::TemplateRef> _items;
  /// What it created, in creation order.
  std::vector<engine::Handle<engine::GameObject>> _spawnedItems;

  void Start() override;
  static void Register(engine::TypeBuilder<SpawnItems>& t);
};

/// Places the flashlight at a random child of its object, never the last one.
class SpawnFlashLight : public engine::Component {
 public:
  engine::TemplateRef _flashlight;

  void Start() override;
  static void Register(engine::TypeBuilder<SpawnFlashLight>& t);
};

/// Places two yellow keys, and a brown and a gray key, at random free spots (an inactive spot
/// object is free) of each colour's container; the last spot of a container is never chosen.
class SpawnKeys : public engine::Component {
 public:
  engine::TemplateRef _yellowKey, _brownKey, _grayKey;
  engine::Handle<engine::Transform> _yellowKeysContainer, _brownKeysContainer, _grayKeysContainer;

  /// Draws of a yellow spot before the spawner stops drawing and takes the free spots in order.
  static constexpr int kMaxYellowDraws = 1000;

  void Start() override;
  static void Register(engine::TypeBuilder<SpawnKeys>& t);

 private:
  void PlaceYellow();
  void PlaceOne(const engine::TemplateRef& key, engine::Transform* container);
};

}  // namespace game
