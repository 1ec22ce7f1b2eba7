/*
 * Keeps a tree of poses in which local values are the stored truth and world values are a cache
 * rebuilt on read. Changing a pose or a parent marks the whole subtree dirty, and the next world
 * read derives the stale ancestors from the top down. World setters convert their input through
 * the parent into local values, so they refresh the parent first. Child lists may hold null slots
 * after a detach, so code that indexes them goes through children(), which compacts and renumbers
 * them.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Transform::MarkWorldDirty() {
  if (worldDirty_) return;  // its subtree is dirty already
  std::vector<Transform*> stack{this};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    // A node is marked and its version raised once per clean-to-dirty change, so further moves
    // before the next world read cost nothing below this point.
    if (t->worldDirty_) continue;
    t->worldDirty_ = true;
    ++t->worldVersion_;
    for (Transform* c : t->children_)
      if (c && !c->worldDirty_) stack.push_back(c);
  }
}

// Needs a parent whose world values are already current, since it reads the parent's cache
// directly without refreshing it.
void Transform::ComputeWorldFromParent() const {
  if (!parent_) {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  } else {
    const Transform& p = *parent_;
    worldPosition_ = p.worldPosition_ + p.worldRotation_ * Vector3::Scale(p.worldScale_, localPosition_);
    worldRotation_ = (p.worldRotation_ * localRotation_).normalized();
    worldScale_ = Vector3::Scale(p.worldScale_, localScale_);
  }
  worldDirty_ = false;
}

void Transform::RefreshWorld() const {
  if (!worldDirty_) return;
  if (!parent_ || !parent_->worldDirty_) {
    ComputeWorldFromParent();
    return;
  }
  std::vector<const Transform*> chain;
  for (const Transform* t = this; t && t->worldDirty_; t = t->parent_) chain.push_back(t);
  // The chain was gathered from child to ancestor, so it is walked backwards: each node must find
  // its parent already computed.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ComputeWorldFromParent();
}

Vector3 Transform::position() const {
  RefreshWorld();
  return worldPosition_;
}

void Transform::set_position(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

Quaternion Transform::rotation() const {
  RefreshWorld();
  return worldRotation_;
}

void Transform::set_rotation(Quaternion q) {
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
  Touch();
}

Vector3 Transform::lossyScale() const {
  RefreshWorld();
  return worldScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  RefreshWorld();
  return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

// Undoes TransformPoint in reverse order: offset, rotation, then scale. With no rotation, position
// x 10 and scale x 2, world x 14 gives (14 - 10) / 2 = 2. An axis with zero scale has no inverse
// and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  RefreshWorld();
  Vector3 s = worldScale_;
  Vector3 v = Quaternion::Inverse(worldRotation_) * (world - worldPosition_);
  auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::Translate(Vector3 delta, Space space) {
  set_position(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulers, Space space) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes; multiplying on the left turns
  // about the world's.
  if (space == Space::Self)
    set_localRotation(localRotation_ * q);
  else
    set_rotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (space == Space::Self)
    set_localRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else
    set_rotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
  if (d.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& c = parent_->children_;
  if (siblingIndex_ < c.size() && c[siblingIndex_] == this) {
    // Nulling the slot shifts no sibling, so their stored indices stay exact until the holes are
    // closed.
    c[siblingIndex_] = nullptr;
    ++parent_->holes_;
  } else {
    c.erase(std::remove(c.begin(), c.end(), this), c.end());  // never expected: the slot is kept exact
  }
  parent_ = nullptr;
  MarkWorldDirty();
}

void Transform::AppendChild(Transform* child) {
  child->parent_ = this;
  // The size counts holes too, so this is the real slot; CloseHoles renumbers it later.
  child->siblingIndex_ = children_.size();
  children_.push_back(child);
  child->MarkWorldDirty();
}

void Transform::CloseHoles() const {
  std::erase(children_, nullptr);
  holes_ = 0;
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->siblingIndex_ = i;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  for (Transform* a = p; a; a = a->parent_)
    if (a == this) {
      world().log().Error("SetParent: a transform cannot become a child of itself or its children");
      return;
    }
  // The world pose has to be read before detaching, because it depends on the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  DetachFromParent();
  if (p) p->AppendChild(this);
  if (worldPositionStays) {
    set_position(wp);
    set_rotation(wr);
    Vector3 ps = p ? p->lossyScale() : Vector3::one();
    // World scale 6 under a parent of scale 2 becomes local 3; a zero parent axis keeps the world
    // value instead of dividing.
    auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  Touch();
  world().NoteHierarchyChange();
  gameObject()->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children()[static_cast<std::size_t>(index)];
}

// Takes the first child matching each name and never backtracks, so a same-named later sibling is
// not searched. An empty path gives null, and "A/" gives A.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children())
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  parent_->children();  // closes holes, so the slot is the index
  return static_cast<int>(siblingIndex_);
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  // Closing holes first makes siblingIndex_ a valid position to erase and leaves no null for the
  // renumbering loop.
  parent_->children();
  auto& c = parent_->children_;
  c.erase(c.begin() + static_cast<std::ptrdiff_t>(siblingIndex_));
  // Clamped after the removal: with 4 children, index 10 becomes 3, which is the end.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
  for (std::size_t i = 0; i < c.size(); ++i) c[i]->siblingIndex_ = i;
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace engine
