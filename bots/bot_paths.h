#pragma once
// A bot's way through the level: paths on the navigation mesh that do not cross a shut door
// (the mesh runs through them) and go around the rooms where the level throws players out.
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace lanterns::bots {

class PathPlanner {
 public:
  explicit PathPlanner(engine::World& world) : world_(&world) {}
  void SetWorld(engine::World& world) { world_ = &world; }

  /// Reads the shut doors and the rooms to keep out of, once per plan round.
  void Refresh();
  /// The corners of a way from `from` to the mesh point nearest `to` (within `search` metres),
  /// empty when there is none. A shut door counts as open when it is `target`.
  std::vector<engine::Vector3> Plan(engine::Vector3 from, engine::Vector3 to, const engine::GameObject* target,
                                    float search = 2.5f) const;

 private:
  // Handles, not pointers: a level loaded again (a bot back in the room) frees the old doors
  // before the next refresh.
  struct Box {
    engine::Handle<engine::GameObject> object;
    engine::Handle<engine::Transform> transform;
    engine::Handle<engine::BoxCollider> box;
  };
  bool Crosses(const std::vector<engine::Vector3>& corners, const Box& b, float grow) const;
  const Box* Hazard(const std::vector<engine::Vector3>& corners) const;
  bool ThroughShutDoor(const std::vector<engine::Vector3>& corners, const engine::GameObject* target) const;
  std::vector<engine::Vector3> Direct(engine::Vector3 from, engine::Vector3 to) const;

  engine::World* world_;
  std::vector<Box> doors_, hazards_;
};

/// Whether the floor segment ab passes through the box grown by `grow` metres, seen from above
/// in the box's own frame.
bool SegmentCrossesBox(const engine::Transform& t, const engine::BoxCollider& box, engine::Vector3 a, engine::Vector3 b,
                       float grow);

}  // namespace lanterns::bots
