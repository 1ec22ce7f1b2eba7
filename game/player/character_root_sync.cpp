#include "game/player/character_root_sync.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
// Enough for a couple of seconds at the default send rate; older snapshots are never shown.
constexpr std::size_t kMaxSnapshots = 32;
}  // namespace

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
  Snapshot s{};
  if (!stream.Read(time) || !stream.Read(s.position) || !stream.Read(s.rotation)) return;
  s.time = time;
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

  // An owner clock that went back (a rejoin) or a long jump (a revival) starts afresh.
  if (!snaps_.empty() && (s.time <= snaps_.back().time ||
                          Vector3::Distance(s.position, snaps_.back().position) > snapDistance))
    snaps_.clear();
  const bool first = snaps_.empty();
  snaps_.push_back(s);
  while (snaps_.size() > kMaxSnapshots) snaps_.pop_front();
  lastArrival_ = world().time().unscaledTime;
  if (first) Show(s.position, s.rotation);
  Reanchor(s);
}

void CharacterRootSync::Reanchor(const Snapshot& owner) {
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
  if (snaps_.empty() || IsMine()) return;
  const double now = world().time().unscaledTime;
  const double latest = snaps_.back().time;
  double shown = latest + (now - lastArrival_) - interpolationDelay;
  if (shown > latest) shown = latest;  // no guessing ahead of the last pose received
  while (snaps_.size() >= 2 && snaps_[1].time <= shown) snaps_.pop_front();
  const Snapshot& a = snaps_.front();
  if (snaps_.size() == 1 || shown <= a.time) {
    Show(a.position, a.rotation);
    return;
  }
  const Snapshot& b = snaps_[1];
  const float f = static_cast<float>((shown - a.time) / (b.time - a.time));
  Show(Vector3::LerpUnclamped(a.position, b.position, f), Quaternion::Slerp(a.rotation, b.rotation, f));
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
