#include "game/player/character_root_sync.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

bool CharacterRootSync::IsMine() const {
  auto* view = GetComponent<net::NetworkView>();
  return !view || view->IsMine();
}

void CharacterRootSync::Start() {
  if (IsMine()) return;
  if (cameraTarget) cameraTarget->set_tag("Untagged");
  // A copy only follows its owner, a fraction of a second late: as a solid it would shove the
  // local body about (two players can start on the same spawn point). Rays still hit it.
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->isTrigger = true;
}

void CharacterRootSync::OnSerializeView(net::StreamWriter& stream) {
  stream.Send(static_cast<float>(world().time().unscaledTime));
  stream.Send(transform()->position());
  stream.Send(transform()->rotation());
  stream.Send(anim ? anim->GetBool("Crawling") : false);
  stream.Send(anim ? anim->GetBool("Running") : false);
  // One-shot clips (a door push) replay on the copies, so their events run there too.
  stream.Send(anim ? anim->oneShotsStarted() : 0);
  stream.Send(anim ? anim->lastOneShot() : std::string());
}

void CharacterRootSync::OnSerializeView(net::StreamReader& stream) {
  float time = 0.f;
  net::PoseBuffer::Pose s{};
  if (!stream.Read(time) || !stream.Read(s.position) || !stream.Read(s.rotation)) return;
  bool crawling = false, running = false;
  if (stream.Read(crawling) && anim) anim->SetBool("Crawling", crawling);
  if (stream.Read(running) && anim) anim->SetBool("Running", running);
  int oneShots = 0;
  std::string lastOneShot;
  if (stream.Read(oneShots) && stream.Read(lastOneShot) && anim) {
    // The first count read is where the owner was when this copy arrived: nothing to replay.
    if (oneShotsSeen_ >= 0 && oneShots > oneShotsSeen_ && !lastOneShot.empty()) anim->Play(lastOneShot);
    oneShotsSeen_ = oneShots;
  }

  const net::PoseBuffer::Added added = poses_.Add(time, s, world().time().unscaledTime, snapDistance);
  if (added == net::PoseBuffer::Added::Rejected) return;
  if (added == net::PoseBuffer::Added::First) Show(s.position, s.rotation);
  Reanchor(s);
}

void CharacterRootSync::Reanchor(const net::PoseBuffer::Pose& owner) {
  const Vector3 shownPos = transform()->position();
  const Quaternion shownRot = transform()->rotation();
  const Quaternion toShown = shownRot * Quaternion::Inverse(owner.rotation);
  for (auto& h : anchored) {
    engine::Transform* t = h.get();
    if (!t) continue;
    t->SetPositionAndRotation(shownPos + toShown * (t->position() - owner.position), toShown * t->rotation());
  }
}

void CharacterRootSync::Update() {
  if (poses_.empty() || IsMine()) return;
  if (auto pose = poses_.Shown(world().time().unscaledTime, interpolationDelay)) Show(pose->position, pose->rotation);
}

void CharacterRootSync::Show(Vector3 position, Quaternion rotation) {
  transform()->SetPositionAndRotation(position, rotation);
}

void CharacterRootSync::Register(engine::TypeBuilder<CharacterRootSync>& t) {
  t.field<&CharacterRootSync::interpolationDelay>("interpolationDelay")
      .field<&CharacterRootSync::snapDistance>("snapDistance")
      .field<&CharacterRootSync::anim>("anim")
      .field<&CharacterRootSync::cameraTarget>("cameraTarget")
      .field<&CharacterRootSync::anchored>("anchored");
}

}  // namespace game
