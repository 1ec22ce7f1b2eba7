/*
 * Streams the ghost's pose and five animator values from its owner to the other clients. The
 * writer and the reader must handle the same seven values in the same order and types, since the
 * stream carries no names.
 */
#include "game/monsters/weepersyncanimation.h"

#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace game {

void weepersyncanimation::Awake() {
  if (!anim) anim = GetComponent<engine::Animator>();
  PV = GetComponent<net::NetworkView>();
}

void weepersyncanimation::OnSerializeView(net::StreamWriter& stream) {
  engine::Animator* a = anim.get();
  stream.Send(transform()->position());
  stream.Send(transform()->rotation());
  // Without an animator, default values are still sent, so the count and order the reader expects
  // stay the same.
  stream.Send(a ? a->GetBool("Turn Left") : false);
  stream.Send(a ? a->GetBool("Turn Right") : false);
  stream.Send(a ? a->GetFloat("Speed") : 0.f);
  stream.Send(a ? a->GetFloat("AngularSpeed") : 0.f);
  stream.Send(a ? a->GetFloat("Direction") : 0.f);
}

void weepersyncanimation::OnSerializeView(net::StreamReader& stream) {
  if (!stream.Read(realPosition) || !stream.Read(realRotation)) return;
  bool left = false, right = false;
  float speed = 0.f, angular = 0.f, direction = 0.f;
  // All five values are read into locals before the animator is touched, so a short stream leaves
  // the animator as it was, though the pose read above is kept.
  if (!stream.Read(left) || !stream.Read(right) || !stream.Read(speed) || !stream.Read(angular) ||
      !stream.Read(direction))
    return;
  engine::Animator* a = anim.get();
  if (!a) return;
  a->SetBool("Turn Left", left);
  a->SetBool("Turn Right", right);
  a->SetFloat("Speed", speed);
  a->SetFloat("AngularSpeed", angular);
  a->SetFloat("Direction", direction);
}

void weepersyncanimation::Register(engine::TypeBuilder<weepersyncanimation>& t) {
  t.field<&weepersyncanimation::realPosition>("realPosition", engine::kDump)
      .field<&weepersyncanimation::realRotation>("realRotation", engine::kDump)
      .field<&weepersyncanimation::anim>("anim")
      .field<&weepersyncanimation::PV>("PV", engine::kDump);
}

}  // namespace game
