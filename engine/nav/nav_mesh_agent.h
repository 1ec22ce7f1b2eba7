#pragma once
// An agent that walks its object over the navigation mesh, avoiding other agents.
#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"

namespace engine {

class NavMeshAgent : public Component {
 public:
  /// Top speed, metres per second.
  float speed = 3.5f;
  /// Metres per second squared.
  float acceleration = 8.f;
  /// Degrees per second the object turns towards its movement.
  float angularSpeed = 120.f;
  /// The agent brakes and stops this far from its destination.
  float stoppingDistance = 0.f;
  float radius = 0.5f;
  float height = 2.f;
  /// Height of the object's origin above the mesh.
  float baseOffset = 0.f;
  /// Turns the object towards its movement.
  bool updateRotation = true;

  /// Asks for a path; true when the destination is near the mesh. pathPending holds until the
  /// next navigation update.
  bool SetDestination(Vector3 target);
  Vector3 destination() const { return destination_; }
  /// Along the path from the agent to its destination; infinity while a path is pending or none.
  float remainingDistance() const;
  bool pathPending() const { return pathPending_; }
  bool hasPath() const { return hasPath_; }
  /// Metres per second, world space.
  Vector3 velocity() const { return velocity_; }
  /// Stopped agents stand still (and are still avoided); resuming continues to the destination.
  bool isStopped() const { return isStopped_; }
  void set_isStopped(bool stopped);
  /// Clears the destination; the agent brakes to a stop.
  void ResetPath();
  /// Moves the agent (and its object) to the mesh point nearest `p`; false when none is near.
  bool Warp(Vector3 p);
  /// Whether the agent stands on the mesh.
  bool isOnNavMesh() const { return agentIndex_ >= 0; }
  /// The agent's position on the mesh.
  Vector3 nextPosition() const { return position_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Register(TypeBuilder<NavMeshAgent>& t);

  // Kept by the navigation world.
  int agentIndex_ = -1;
  bool placeWarned_ = false;     // a failure to place it was logged
  bool wantsMove_ = false;       // a destination is set
  bool moveRequested_ = false;   // SetDestination since the last update
  bool pathPending_ = false;
  bool hasPath_ = false;
  bool isStopped_ = false;
  bool stopChanged_ = false;
  Vector3 destination_;
  Vector3 target_;  // the destination snapped onto the mesh
  Vector3 velocity_;
  Vector3 position_;
  bool arrived_ = false;  // stopped within the stopping distance
  unsigned long writtenVersion_ = 0;  // transform version after the last move we made
  Vector3 writtenPosition_;
  mutable long remainingFrame_ = -1;
  mutable float remaining_ = std::numeric_limits<float>::infinity();
  // The mesh polygon under the snapped destination, found again only when it or the mesh changes.
  mutable std::uint32_t targetPoly_ = 0;
  mutable Vector3 targetOnPoly_, targetPolyFor_;
  mutable unsigned long targetPolyMesh_ = 0;
  // The last searched remaining distance and what it was searched for (agent spot, destination, mesh).
  mutable float searched_ = 0.f;
  mutable Vector3 searchedFrom_, searchedTo_;
  mutable unsigned long searchedMesh_ = 0;
};

}  // namespace engine
