#pragma once
// Makes remote copies of a character follow their owner smoothly: the owner streams its root
// position and rotation with its clock, the "Crawling"/"Running" bools and its animator's
// one-shot clips (a door push, replayed on the copies so its events run there); a copy shows
// the pose of `interpolationDelay` seconds ago, interpolated between the two snapshots around
// that moment. Transforms streamed in world space by other components (head, aim point) are
// re-anchored to the shown body so they do not run ahead of it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/media/animator.h"
#include "net/pose_buffer.h"
#include "net/room_callbacks.h"

namespace net {
class NetworkView;
}

namespace game {

class CharacterRootSync : public engine::Component, public net::StreamCallback {
 public:
  /// How far behind its owner a remote copy is shown, seconds (1.5 send intervals at 10/s).
  float interpolationDelay = 0.15f;
  /// A move longer than this between two snapshots is a teleport: the copy jumps.
  float snapDistance = 5.f;
  engine::Handle<engine::Animator> anim;
  /// The character's camera target; remote copies drop its tag so the camera follows the
  /// local character. Remote copies also make the root's capsule a trigger.
  engine::Handle<engine::GameObject> cameraTarget;
  /// Transforms whose world pose arrives earlier in the same stream (head, aim point).
  std::vector<engine::Handle<engine::Transform>> anchored;

  void Start() override;
  void Update() override;
  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;

  /// Snapshots held (remote copies).
  std::size_t bufferedSnapshots() const { return poses_.size(); }

  static void Register(engine::TypeBuilder<CharacterRootSync>& t);

 private:
  bool IsMine() const;
  void Reanchor(const net::PoseBuffer::Pose& owner);
  void Show(engine::Vector3 position, engine::Quaternion rotation);

  net::PoseBuffer poses_;
  int oneShotsSeen_ = -1;  // the owner's one-shot count last read, -1 before the first
};

}  // namespace game
