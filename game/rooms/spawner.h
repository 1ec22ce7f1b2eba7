#pragma once
// What SpawnG, SurpriseSpawner, SpawnG3 and SpawnG4 share: the room host asks every client to run
// SpawnGg once at level start; on the host it places entry `i` of its templates at a random
// point of its own point list with probability one half.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"
#include "engine/core/world.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

template <class Points> class Spawner : public engine::Component {
 public:
  engine::Handle<net::NetworkView> PV;
  /// Which entry of AllCharacters is placed.
  int i = 0;
  std::vector<engine::TemplateRef> AllCharacters;
  /// What this spawner placed, if anything.
  engine::Handle<engine::GameObject> controller;

  /// The room host sends SpawnGg to all; other clients do nothing at start.
  void Start() override {
    if (!net::RoomSession::Of(world()).IsHost()) return;
    if (auto* view = GetComponent<net::NetworkView>()) view->template Call<&Spawner::SpawnGg>(net::RemoteTarget::All);
  }

  /// Draws a point; where the view is mine, places the template there half of the time.
  void SpawnGg() {
    engine::World& w = world();
    PV = GetComponent<net::NetworkView>();
    Points* points = Points::Instance(w);
    int a = w.random().Range(0, points ? points->count() : 0);
    if (!PV || !PV->IsMine() || !(w.random().value() > 0.5f)) return;
    engine::Transform* point = points ? points->Point(a) : nullptr;
    if (!point) {
      w.log().Warning(name() + ": no point to place at");
      return;
    }
    if (i < 0 || i >= static_cast<int>(AllCharacters.size())) {
      w.log().Warning(name() + ": no template at " + std::to_string(i));
      return;
    }
    // The room's, not the host's: what the level lays out stays when the host leaves.
    controller = net::Replication::Of(w).InstantiateRoomObject(AllCharacters[static_cast<std::size_t>(i)].name,
                                                              point->position(), point->rotation());
    if (controller) OnPlaced(a);
  }

  template <class T> static void RegisterSpawner(engine::TypeBuilder<T>& t) {
    t.template field<&Spawner::PV>("PV", engine::kDump)
        .template field<&Spawner::i>("i")
        .template field<&Spawner::AllCharacters>("AllCharacters")
        .template field<&Spawner::controller>("controller", engine::kDump)
        .template rpc<&Spawner::SpawnGg>("SpawnGg", engine::RpcCaller::Host);
  }

 protected:
  /// The host placed its object at point `a`.
  virtual void OnPlaced(int /*a*/) {}
};

}  // namespace game
