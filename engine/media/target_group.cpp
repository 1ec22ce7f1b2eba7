#include "engine/media/target_group.h"

namespace engine {

int TargetGroup::FindMember(const Transform* t) const {
  for (std::size_t i = 0; i < m_Targets.size(); ++i)
    if (t && m_Targets[i].target.get() == t) return static_cast<int>(i);
  return -1;
}

void TargetGroup::AddMember(Transform* t, float weight, float radius) {
  if (!t) return;
  if (int i = FindMember(t); i >= 0) {
    m_Targets[static_cast<std::size_t>(i)].weight = weight;
    m_Targets[static_cast<std::size_t>(i)].radius = radius;
    return;
  }
  m_Targets.push_back({t, weight, radius});
}

void TargetGroup::RemoveMember(Transform* t) {
  if (int i = FindMember(t); i >= 0) m_Targets.erase(m_Targets.begin() + i);
}

bool TargetGroup::IsEmpty() const {
  for (const auto& m : m_Targets)
    if (m.target && m.weight > 0) return false;
  return true;
}

Vector3 TargetGroup::Center() const {
  Vector3 sum;
  float w = 0;
  for (const auto& m : m_Targets)
    if (Transform* t = m.target.get(); t && m.weight > 0) {
      sum += t->position() * m.weight;
      w += m.weight;
    }
  return w > 0 ? sum / w : transform()->position();
}

void TargetGroup::LateUpdate() {
  if (!IsEmpty()) transform()->set_position(Center());
}

void TargetGroup::Register(TypeBuilder<TargetGroup>& t) { t.field<&TargetGroup::m_Targets>("m_Targets"); }

}  // namespace engine
