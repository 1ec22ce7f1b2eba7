#pragma once
// Moves the player's character: the owner's copy reads the on-screen joystick and drives the
// physics body relative to the view camera's yaw (walk, run, crawl, jump), aims a held gun along
// the screen centre and streams head, aim point and animation values; remote copies only read
// that stream.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"
#include "net/room_callbacks.h"

namespace engine {
class Animator;
class AudioListener;
class FixedJoystick;
class Rig;
class Rigidbody;
class Transform;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class CustomCharacterController : public engine::Component, public net::StreamCallback {
 public:
  /// Standing body (1, 2) and crawling body (3) IK layers; Rig2 is also a held gun's hand.
  engine::Handle<engine::Rig> Rig1, Rig2, Rig3;
  /// The inventory panel bound to this player (an InventoryAccess), set by the panel.
  engine::Handle<engine::Component> _inventory;
  /// Seconds towards the next automatic shot of a held gun.
  float _delay = 0.f;
  /// Layers the automatic gun use aims at (a mask).
  int _layerForItem = 0;
  bool _isCrawling = false;
  bool _isCrawlingInVent = false;
  /// The crawl button, found by the tag "CrawlButton" when first needed.
  engine::Handle<engine::GameObject> _crawlButton;
  bool _isRunning = false;
  /// Metres per second while crawling.
  float _crawlingSpeed = 2.f;
  /// The last crawl direction handed in (1, 0 or -1); stored only.
  float _crawlingVertical = 0.f;
  /// A vent drop is under way: velocity is left to physics.
  bool _isFalling = false;
  engine::Handle<engine::Animator> anim;
  engine::Handle<engine::Rigidbody> rig;
  /// The view camera; its yaw steers the body and its axes orient the motion.
  engine::Handle<engine::Transform> mainCamera;
  float jumpForce = 3.5f;
  float walkingSpeed = 5.f;
  float runningSpeed = 8.f;
  /// The speed in use, eased towards the mode's target.
  float currentSpeed = 0.f;
  /// Eased animation scale: towards 1.5 running, 1 walking.
  float animationInterpolation = 1.f;
  engine::Handle<engine::FixedJoystick> fixedJoystick;
  /// Smoothed joystick input, each -1..1.
  float horizontal = 0.f, vertical = 0.f;
  /// Smoothing rate of the joystick input, per second.
  float lerpMultiplier = 7.f;
  /// Removed on remote copies.
  engine::Handle<engine::AudioListener> myAL;
  /// The point in front of the view that the body's IK looks and aims at.
  engine::Handle<engine::Transform> AimTarget;
  engine::Handle<engine::Transform> head;
  engine::Handle<net::NetworkView> PV;
  engine::Handle<engine::GameObject> player;
  engine::Handle<engine::GameObject> player1, player2, player3, player4, player5, player6, player7, player8;
  /// The floating name label.
  engine::Handle<engine::GameObject> playerText;

  void SetInventory(engine::Component* inv);
  void SetFalling(bool value) { _isFalling = value; }
  bool GetCrawling() const { return _isCrawling; }
  bool GetVentCheck() const { return _isCrawlingInVent; }
  /// Hides the crawl button inside a vent (true) and shows it again outside (false).
  void InVent(bool value);
  void SetRunning(bool value);
  /// Crawl mode on or off: the animator bool, the capsule's shape and the rig weights.
  void SetCrawling(bool isCrawling, float dir);
  /// An upward impulse of jumpForce on the body, only while it stands on the ground (and not
  /// again within kJumpCooldown of the last jump, before the body has left the floor).
  void Jump();

  /// Whether this copy is the one this client controls (no view counts as a local body).
  bool IsMine() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnSerializeView(net::StreamWriter& stream) override;
  void OnSerializeView(net::StreamReader& stream) override;

  static void Register(engine::TypeBuilder<CustomCharacterController>& t);

 private:
  /// Game time of the last jump.
  double lastJumpTime_ = -1e9;
  /// The head's standing height above the root, taken at creation (negative until then).
  float standingHeadHeight_ = -1.f;

  void SmoothInput(float dt);
  void UpdateMode(float dt);
  void TurnBody();
  void PlaceAimTarget();
  void AutoUseGun(float dt);
};

/// The head's height above the root while crawling: the view goes down with it, under a duct's
/// 1.05 m roof.
inline constexpr float kCrawlingHeadHeight = 0.6f;

/// The shortest time between two jumps, in seconds.
inline constexpr double kJumpCooldown = 0.25;

/// A camera axis flattened onto the ground: vertical part dropped, then normalised (zero when
/// the axis points straight up or down).
engine::Vector3 FlattenAxis(engine::Vector3 axis);
/// The motion of one physics step: forward times vertical plus right times horizontal, each
/// at `speed`, clamped to `speed`.
engine::Vector3 MoveVector(engine::Vector3 forward, engine::Vector3 right, float horizontal, float vertical,
                           float speed);

}  // namespace game
