/*
 * Sends an IK pose as five values in a fixed order and applies it on the receiving side: three
 * weights, a position, then a rotation. Both OnSerializeView overloads must keep the same order
 * and types, or a value would land in the wrong variable.
 */
#include "game/player/sync_players.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/media/ik_rig.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace game {

namespace {
float WeightOf(const engine::Handle<engine::Rig>& r) { return r ? r->weight : 0.f; }
void Apply(const engine::Handle<engine::Rig>& r, float w) {
  // std::clamp lets NaN through, so the finite test comes first: 1.7 is stored as 1, while NaN or
  // infinity leaves the old weight.
  if (r && std::isfinite(w)) r->weight = std::clamp(w, 0.f, 1.f);
}
}  // namespace

void SyncPlayers::OnSerializeView(net::StreamWriter& stream) {
  stream.Send(WeightOf(_rig1));
  stream.Send(WeightOf(_rig2));
  stream.Send(WeightOf(_rig3));
  // Without a hand target a default pose is still sent, so the reader always finds five values.
  stream.Send(_handIK ? _handIK->position() : engine::Vector3{});
  stream.Send(_handIK ? _handIK->rotation() : engine::Quaternion::identity());
}

void SyncPlayers::OnSerializeView(net::StreamReader& stream) {
  float w1 = 0.f, w2 = 0.f, w3 = 0.f;
  engine::Vector3 p;
  engine::Quaternion q = engine::Quaternion::identity();
  // Reading into locals first means a stream that ends early changes nothing, rather than half the
  // pose.
  if (!stream.Read(w1) || !stream.Read(w2) || !stream.Read(w3) || !stream.Read(p) || !stream.Read(q)) return;
  Apply(_rig1, w1);
  Apply(_rig2, w2);
  Apply(_rig3, w3);
  if (_handIK && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) _handIK->SetPositionAndRotation(p, q);
}

void SyncPlayers::Register(engine::TypeBuilder<SyncPlayers>& t) {
  t.field<&SyncPlayers::_rig1>("_rig1")
      .field<&SyncPlayers::_rig2>("_rig2")
      .field<&SyncPlayers::_rig3>("_rig3")
      .field<&SyncPlayers::_handIK>("_handIK");
}

void HandNetChecker::Register(engine::TypeBuilder<HandNetChecker>& t) { t.field<&HandNetChecker::PV>("PV"); }

}  // namespace game
