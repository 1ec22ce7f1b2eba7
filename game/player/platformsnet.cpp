/*
 * Sends and receives a pose as two values, position and then rotation. Both overloads must keep
 * this order, as each Read takes the next value in the stream.
 */
#include "game/player/platformsnet.h"

#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace game {

void platformsnet::Awake() { PV = GetComponent<net::NetworkView>(); }
void platformsnet::Start() { anim = GetComponent<engine::Animator>(); }

void platformsnet::OnSerializeView(net::StreamWriter& stream) {
  stream.Send(transform()->position());
  stream.Send(transform()->rotation());
}

void platformsnet::OnSerializeView(net::StreamReader& stream) {
  engine::Vector3 p;
  engine::Quaternion q = engine::Quaternion::identity();
  // Reading into locals first keeps the stored pose whole: if the rotation fails to read, the new
  // position is dropped too.
  if (!stream.Read(p) || !stream.Read(q)) return;
  realPosition = p;
  realRotation = q;
}

void platformsnet::Register(engine::TypeBuilder<platformsnet>& t) {
  t.field<&platformsnet::realPosition>("realPosition", engine::kDump)
      .field<&platformsnet::realRotation>("realRotation", engine::kDump)
      .field<&platformsnet::anim>("anim", engine::kDump)
      .field<&platformsnet::PV>("PV", engine::kDump);
}

}  // namespace game
