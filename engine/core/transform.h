#pragma once
// Position, rotation and scale in a parent hierarchy. Every object has exactly one.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
 public:
  // Local pose, relative to the parent.
  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p) { localPosition_ = p; Touch(); }
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q) { localRotation_ = q.normalized(); Touch(); }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s) { localScale_ = s; Touch(); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

  // World pose, derived from the parents.
  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q) { set_position(p); set_rotation(q); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulers, Space space = Space::Self);
  /// Turns about `axis` by `degrees`; the axis is in local space for Space::Self.
  void Rotate(Vector3 axis, float degrees, Space space);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents (null = root). Keeps the world pose unless `worldPositionStays` is false.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void set_parent(Transform* p) { SetParent(p, true); }
  int childCount() const { return static_cast<int>(children_.size() - holes_); }
  /// Child by index, or null when out of range.
  Transform* GetChild(int index) const;
  /// The children in order. Copy it before running anything that may re-parent or destroy.
  const std::vector<Transform*>& children() const {
    if (holes_) CloseHoles();
    return children_;
  }
  /// A direct child by name, or a path of names separated by '/'; inactive children too.
  Transform* Find(std::string_view nameOrPath) const;
  Transform* root() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;

  /// Increments whenever this transform's local pose changes (physics uses it to notice moves).
  unsigned long version() const { return version_; }
  /// Changes whenever the world pose may have changed (its own move, a parent's, a re-parent).
  unsigned long worldPoseKey() const {
    RefreshWorld();  // a key is only taken from an up-to-date pose, so the next change shows
    return worldVersion_;
  }

 private:
  friend class GameObject;
  friend class World;
  void Touch() {
    ++version_;
    MarkWorldDirty();
  }
  /// The world pose of this subtree must be derived again (a local pose or a parent changed).
  void MarkWorldDirty();
  /// Brings the cached world pose up to date, walking up only as far as the first clean parent.
  void RefreshWorld() const;
  void ComputeWorldFromParent() const;
  void DetachFromParent();
  void AppendChild(Transform* child);
  void CloseHoles() const;

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  // A detached child leaves a hole that is closed on the next read of the list, so taking
  // many children away costs one pass, not one per child.
  mutable std::vector<Transform*> children_;
  mutable std::size_t holes_ = 0;
  mutable std::size_t siblingIndex_ = 0;  // slot in the parent's list
  unsigned long version_ = 0;
  // World pose, derived on demand; dirty implies every descendant is dirty too.
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable Vector3 worldScale_{1, 1, 1};
  mutable bool worldDirty_ = true;
  unsigned long worldVersion_ = 0;  // bumped each time the world pose goes out of date
};

}  // namespace engine
