#include "game/player/player_visability.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/ik_rig.h"
#include "engine/physics/rigidbody.h"
#include "game/player/custom_character_controller.h"
#include "net/network_view.h"

namespace game {

void PlayerVisability::Start() {
  auto* view = GetComponentInParent<net::NetworkView>();
  // A body without a network view counts as local and keeps its layers.
  if (!view || view->IsMine()) return;
  gameObject()->set_layer(kRemoteLayer);
  if (_canvas) _canvas->set_layer(kRemoteLayer);
  for (auto& part : _renderComponents)
    if (part) part->set_layer(kRemoteLayer);
}

bool PlayerVisability::hidden() const { return !gameObject()->activeSelf(); }

void PlayerVisability::SetHidden(bool hide, net::RemoteTarget target) {
  auto* view = GetComponent<net::NetworkView>();
  if (view && !view->IsMine()) return;
  if (hide == hidden() && target == net::RemoteTarget::All) return;
  if (view) view->Call<&PlayerVisability::HideRPC>(target, hide);
  else HideRPC(hide);
}

// The root goes inactive: monsters find players by tag and by their presence in sight
// volumes, and an inactive object is in neither. It does not move meanwhile, so it comes back
// where it went in.
void PlayerVisability::HideRPC(bool hide) {
  if (hide) {
    // Whatever way it was going when it went in is forgotten: it comes out standing.
    if (auto* controller = GetComponent<CustomCharacterController>()) {
      controller->horizontal = controller->vertical = 0.f;
      if (engine::Rigidbody* body = controller->rig.get()) body->velocity = engine::Vector3::zero();
    }
  }
  gameObject()->SetActive(!hide);
}

void PlayerVisability::Register(engine::TypeBuilder<PlayerVisability>& t) {
  t.field<&PlayerVisability::_layer>("_layer")
      .field<&PlayerVisability::_renderComponents>("_renderComponents")
      .field<&PlayerVisability::_canvas>("_canvas")
      .rpc<&PlayerVisability::HideRPC>("HideRPC", engine::RpcCaller::Owner);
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
