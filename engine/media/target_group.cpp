/*
 * Keeps a weighted list of transforms and moves its own object to their centre each LateUpdate.
 * Members are held by handle, so one whose target is gone is skipped rather than removed. The
 * field traits at the end convert a member to and from JSON.
 */
#include "engine/media/target_group.h"

#include "engine/core/field_json.h"

namespace engine {

// A null argument gives -1; without that test it would match a member whose target is gone.
int TargetGroup::FindMember(const Transform* t) const {
  for (std::size_t i = 0; i < members.size(); ++i)
    if (t && members[i].target.get() == t) return static_cast<int>(i);
  return -1;
}

void TargetGroup::AddMember(Transform* t, float weight, float radius) {
  if (!t) return;
  if (int i = FindMember(t); i >= 0) {
    members[static_cast<std::size_t>(i)].weight = weight;
    members[static_cast<std::size_t>(i)].radius = radius;
    return;
  }
  members.push_back({t, weight, radius});
}

void TargetGroup::RemoveMember(Transform* t) {
  if (int i = FindMember(t); i >= 0) members.erase(members.begin() + i);
}

bool TargetGroup::IsEmpty() const {
  for (const auto& m : members)
    if (m.target && m.weight > 0) return false;
  return true;
}

Vector3 TargetGroup::Center() const {
  // Members at x = 0 with weight 1 and x = 4 with weight 3 give 12 / 4 = 3. The radius plays no
  // part.
  Vector3 sum;
  float w = 0;
  for (const auto& m : members)
    if (Transform* t = m.target.get(); t && m.weight > 0) {
      sum += t->position() * m.weight;
      w += m.weight;
    }
  return w > 0 ? sum / w : transform()->position();
}

void TargetGroup::LateUpdate() {
  // An empty group stays where it last was.
  if (!IsEmpty()) transform()->set_position(Center());
}

void TargetGroup::Register(TypeBuilder<TargetGroup>& t) { t.field<&TargetGroup::members>("members"); }

bool FieldTraits<TargetGroupMember>::Read(const nlohmann::json& j, TargetGroupMember& v, ReferenceResolver& r) {
  // The target is required; a missing weight or radius leaves the value already in v.
  if (!j.is_object() || !j.contains("target")) return false;
  if (!FieldTraits<Handle<Transform>>::Read(j["target"], v.target, r)) return false;
  if (j.contains("weight") && !FieldTraits<float>::Read(j["weight"], v.weight, r)) return false;
  if (j.contains("radius") && !FieldTraits<float>::Read(j["radius"], v.radius, r)) return false;
  return true;
}

void FieldTraits<TargetGroupMember>::Write(const TargetGroupMember& v, nlohmann::json& out) {
  nlohmann::json target;
  FieldTraits<Handle<Transform>>::Write(v.target, target);
  out = {{"target", std::move(target)}, {"weight", v.weight}, {"radius", v.radius}};
}

}  // namespace engine
