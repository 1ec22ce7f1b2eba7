/*
 * Finds a character's arm rig by starting from the tagged hand targets and climbing the hierarchy.
 * HandRigOf collects the parts around one target, and the two searches return the first rig whose
 * character has a matching network view.
 */
#include "game/items/hand_rig.h"

#include "engine/core/world.h"
#include "engine/media/ik_rig.h"
#include "net/network_view.h"

namespace game {

engine::Transform* HandRig::hand() const { return constraint ? constraint->tip.get() : nullptr; }

net::NetworkView* HandRig::view() const {
  return character ? character->GetComponent<net::NetworkView>() : nullptr;
}

// Fills `out` before the constraint is checked, so its contents count only when the result is
// true. Even then `rig` can be null.
bool HandRigOf(engine::GameObject& handTarget, HandRig& out) {
  engine::Transform* target = handTarget.transform();
  engine::Transform* arm = target->parent();
  engine::Transform* rig = arm ? arm->parent() : nullptr;
  engine::Transform* character = rig ? rig->parent() : nullptr;
  if (!character) return false;
  out.target = target;
  out.constraint = arm->gameObject()->GetComponent<engine::TwoBoneIKConstraint>();
  out.rig = rig->gameObject()->GetComponent<engine::Rig>();
  out.character = character->gameObject();
  return out.constraint != nullptr;
}

namespace {
template <class Match> bool FindHandRig(engine::World& world, HandRig& out, Match match) {
  for (engine::GameObject* go : world.FindGameObjectsWithTag(kHandTargetTag)) {
    // A local copy keeps the caller's `out` unchanged when no rig matches.
    HandRig r;
    if (!HandRigOf(*go, r)) continue;
    if (net::NetworkView* v = r.view(); v && match(*v)) {
      out = r;
      return true;
    }
  }
  return false;
}
}  // namespace

bool FindLocalHandRig(engine::World& world, HandRig& out) {
  return FindHandRig(world, out, [](const net::NetworkView& v) { return v.IsMine(); });
}

bool FindHandRigOfView(engine::World& world, int viewId, HandRig& out) {
  // Id 0 never matches, even if a view reports 0 itself.
  return FindHandRig(world, out, [viewId](const net::NetworkView& v) { return viewId != 0 && v.viewID() == viewId; });
}

}  // namespace game
