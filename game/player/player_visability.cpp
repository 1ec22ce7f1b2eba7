#include "game/player/player_visability.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/ik_rig.h"
#include "net/network_view.h"

namespace game {

void PlayerVisability::Start() {
  auto* view = GetComponentInParent<net::NetworkView>();
  if (!view || view->IsMine()) return;
  gameObject()->set_layer(kRemoteLayer);
  if (_canvas) _canvas->set_layer(kRemoteLayer);
  for (auto& part : _renderComponents)
    if (part) part->set_layer(kRemoteLayer);
}

void PlayerVisability::Register(engine::TypeBuilder<PlayerVisability>& t) {
  t.field<&PlayerVisability::_layer>("_layer")
      .field<&PlayerVisability::_renderComponents>("_renderComponents")
      .field<&PlayerVisability::_canvas>("_canvas");
}

void LeftHandRigWiring::Start() {
  // The character's own hand first: with four players the level holds four of them.
  engine::GameObject* hand = nullptr;
  for (engine::Transform* t : transform()->root()->GetComponentsInChildren<engine::Transform>(true))
    if (t->name() == "rightHand") {
      hand = t->gameObject();
      break;
    }
  if (!hand) hand = world().Find("rightHand");
  if (!hand) {
    world().log().Warning(name() + ": no rightHand to reach for");
    return;
  }
  camtarget = hand->transform();
  if (leftHandIk) leftHandIk->target = camtarget;
  if (rigBuilder) rigBuilder->Build();
}

void LeftHandRigWiring::Register(engine::TypeBuilder<LeftHandRigWiring>& t) {
  t.field<&LeftHandRigWiring::leftHandIk>("leftHandIk")
      .field<&LeftHandRigWiring::rigBuilder>("rigBuilder")
      .field<&LeftHandRigWiring::camtarget>("camtarget", engine::kDump);
}

}  // namespace game
