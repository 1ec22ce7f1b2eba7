#pragma once
// Monster spawning: the rat and the slime at their fixed points on level start (room host),
// the crawler at a random point but the last (a dead player's advertisement revival), and the
// point registries the safe zones draw ghosts from.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

class SpawnMonsters : public engine::Component {
 public:
  engine::TemplateRef _rat, _slime;
  engine::Handle<engine::Transform> _ratPos, _slimePos;

  /// The room host places the rat, then the slime.
  void Start() override;
  static void Register(engine::TypeBuilder<SpawnMonsters>& t);
};

class SpawnCrawler : public engine::Component {
 public:
  engine::TemplateRef _crawler;
  std::vector<engine::Handle<engine::Transform>> _spawnPoints;

  /// Places one crawler at a random point other than the last, on this client's behalf.
  void Spawn();
  static void Register(engine::TypeBuilder<SpawnCrawler>& t);
};

/// A per-world single instance registered when enabled, unless a live one exists.
template <class Self> class SelfRegistering : public engine::Component {
 public:
  struct Statics {
    engine::Handle<Self> Instance;
  };
  static Self* Instance(engine::World& w) { return w.Shared<Statics>().Instance.get(); }
  void OnEnable() override {
    auto& s = world().template Shared<Statics>();
    if (!s.Instance) s.Instance = static_cast<Self*>(this);
  }
};

/// The two point sets of the safe zones' ghosts.
class SpawnGameManagerMonster : public SelfRegistering<SpawnGameManagerMonster> {
 public:
  std::vector<engine::Handle<engine::Transform>> spawnPoints, spawnPoints2;
  static void Register(engine::TypeBuilder<SpawnGameManagerMonster>& t);
};

/// Monster spawn points kept for later use; nothing reads them yet.
class SpawnAI : public SelfRegistering<SpawnAI> {
 public:
  std::vector<engine::Handle<engine::Transform>> spawnPoints;
  static void Register(engine::TypeBuilder<SpawnAI>& t);
};

/// Markers left in the level by its authors; they do nothing.
class spawnWeeper : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<spawnWeeper>&) {}
};
class spawnMonsterM : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<spawnMonsterM>&) {}
};
class MonsterManager : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<MonsterManager>&) {}
};

}  // namespace game
