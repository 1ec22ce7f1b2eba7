#pragma once
// A group of targets a camera can frame: members with a weight and a radius. Its own position
// follows the members' weighted centre every LateUpdate.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"

namespace engine {

struct TargetGroupMember {
  Handle<Transform> target;
  float weight = 1.f;
  float radius = 0.f;
};

class TargetGroup : public Component {
 public:
  std::vector<TargetGroupMember> members;

  /// Adds a member (or updates the weight and radius of one already there).
  void AddMember(Transform* t, float weight, float radius);
  void RemoveMember(Transform* t);
  /// The member's index, or -1.
  int FindMember(const Transform* t) const;
  /// True when no member with a positive weight is alive.
  bool IsEmpty() const;
  /// The weighted centre of the live members (its own position when empty).
  Vector3 Center() const;

  void LateUpdate() override;
  static void Register(TypeBuilder<TargetGroup>& t);
};

/// Content: {"target": {"ref": 4}, "weight": 1, "radius": 0}.
template <> struct FieldTraits<TargetGroupMember> {
  static constexpr FieldKind kind = FieldKind::List;
  static std::string detail() { return "target group member"; }
  static bool Read(const nlohmann::json& j, TargetGroupMember& v, ReferenceResolver& r);
  static void Write(const TargetGroupMember& v, nlohmann::json& out);
};

}  // namespace engine
