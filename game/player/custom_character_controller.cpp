/*
 * Moves the local player from the joystick and streams the head, aim point and animator values to
 * the remote copies. Update smooths the stick into `horizontal` and `vertical`, then sets speed
 * and animation by mode, turns the body with the camera and places the aim point. FixedUpdate
 * turns those same fields into a rigidbody velocity and uses a held gun. On a remote copy both
 * return at once, and the stream reader sets the head, aim point and animator instead.
 */
#include "game/player/custom_character_controller.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/ik_rig.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/joystick.h"
#include "game/common/equipment_access.h"
#include "game/player/ground_probe.h"
#include "net/network_view.h"
#include "net/stream.h"

namespace game {

using engine::Vector3;

// Dropping the height and normalizing again keeps the walking speed independent of how far the
// camera looks up or down: (0, -0.8, 0.6) becomes (0, 0, 1).
Vector3 FlattenAxis(Vector3 axis) {
  axis.y = 0.f;
  return axis.normalized();
}

// The clamp stops diagonals from being faster: h = v = 1 at speed 2 gives a length of about 2.83,
// cut to 2. A half-pushed stick stays below the limit and keeps its half speed.
Vector3 MoveVector(Vector3 forward, Vector3 right, float h, float v, float speed) {
  Vector3 move = forward * v * speed + right * h * speed;
  return Vector3::ClampMagnitude(move, speed);
}

void CustomCharacterController::Awake() {
  PV = GetComponent<net::NetworkView>();
  // Taken before any crawl lowers the head, because SetCrawling puts the head back to this height
  // when the player stands up.
  if (engine::Transform* h = head.get()) standingHeadHeight_ = h->localPosition().y;
}

// A character without a network view counts as local, so it can be played without a network.
bool CustomCharacterController::IsMine() const {
  net::NetworkView* view = PV.get();
  return !view || view->IsMine();
}

void CustomCharacterController::Start() {
  engine::World& w = world();
  if (engine::GameObject* stick = w.Find("FixedJoystick")) fixedJoystick = stick->GetComponent<engine::FixedJoystick>();
  _isFalling = false;
  const bool mine = IsMine();
  int layer = w.NameToLayer(mine ? "PlayerChar" : "PlayerChar2");
  if (layer < 0) {
    w.log().Warning(std::string("layer ") + (mine ? "PlayerChar" : "PlayerChar2") + " is not named; body parts stay");
  } else {
    // The owner's body parts and those of a remote copy go on different layers, so cameras and
    // rays can tell them apart.
    for (auto* part : {&player1, &player2, &player3, &player4, &player5, &player6, &player7, &player8, &playerText})
      if (engine::GameObject* go = part->get()) go->set_layer(layer);
  }
  if (mine) return;
  // A remote copy follows its owner's streams: no listener, no view camera, no physics body.
  if (myAL) w.Destroy(myAL.get());
  // The camera's whole object goes, while the listener and the rigidbody are removed as single
  // components.
  if (auto* cam = GetComponentInChildren<engine::Camera>()) w.Destroy(cam->gameObject());
  if (rig) w.Destroy(rig.get());
}

void CustomCharacterController::Update() {
  if (!IsMine()) return;
  const float dt = world().time().deltaTime;
  // Smoothing comes first because UpdateMode reads the smoothed axes in the same frame.
  SmoothInput(dt);
  UpdateMode(dt);
  TurnBody();
  PlaceAimTarget();
}

void CustomCharacterController::SmoothInput(float dt) {
  // The share of the remaining gap closed this frame: a multiplier of 10 at 0.02 s closes 0.2 of
  // it. The clamp makes a long frame land on the stick's value instead of overshooting.
  const float t = engine::Mathf::Clamp01(lerpMultiplier * dt);
  // With no joystick in the level the axes ease to zero, so the player comes to rest.
  engine::FixedJoystick* stick = fixedJoystick.get();
  const float h = stick ? stick->Horizontal() : 0.f;
  const float v = stick ? stick->Vertical() : 0.f;
  horizontal += (h - horizontal) * t;
  vertical += (v - vertical) * t;
}

void CustomCharacterController::UpdateMode(float dt) {
  const float k = engine::Mathf::Clamp01(3.f * dt);
  engine::Animator* a = anim.get();
  float x = 0.f, y = 0.f;
  if (_isCrawling) {
    // Crawling has a single animation amount whatever the direction: vertical -0.3 and horizontal
    // 0.2 give 0.5. Anything under 0.1 counts as standing still, which hides the tail of the
    // smoothing.
    float amount = std::min(1.f, std::fabs(vertical) + std::fabs(horizontal));
    x = amount < 0.1f ? 0.f : amount;
    // Set at once, unlike the other two modes, which ease on from whatever speed the crawl leaves
    // here.
    currentSpeed = _crawlingSpeed;
  } else if (_isRunning) {
    // The animation scale and the speed close the same share of their gaps: at 0.02 s, k is 0.06
    // and a scale of 1 moves to 1.03.
    animationInterpolation += (1.5f - animationInterpolation) * k;
    x = animationInterpolation * horizontal;
    y = animationInterpolation * vertical;
    currentSpeed += (runningSpeed - currentSpeed) * k;
  } else {
    animationInterpolation += (1.f - animationInterpolation) * k;
    x = horizontal * 1.5f;
    y = vertical * 1.5f;
    currentSpeed += (walkingSpeed - currentSpeed) * k;
  }
  if (a) {
    a->SetFloat("x", x);
    a->SetFloat("y", y);
  }
}

void CustomCharacterController::TurnBody() {
  engine::Transform* cam = mainCamera.get();
  if (!cam) return;
  Vector3 own = transform()->eulerAngles();
  // Only the camera's yaw is copied; the body keeps its own pitch and roll, so looking up or down
  // does not tilt it.
  transform()->set_rotation(engine::Quaternion::Euler(own.x, cam->eulerAngles().y, own.z));
}

void CustomCharacterController::PlaceAimTarget() {
  engine::Transform* cam = mainCamera.get();
  engine::Camera* view = cam ? cam->gameObject()->GetComponent<engine::Camera>() : nullptr;
  if (!view || !AimTarget) return;
  const auto& in = world().input();
  engine::Ray ray = view->ScreenPointToRay(
      engine::Vector2(static_cast<float>(in.screenWidth() / 2), static_cast<float>(in.screenHeight() / 2)));
  // The aim point sits 0.7 along the ray through the middle of the screen, so it follows the view
  // in both yaw and pitch.
  AimTarget->set_position(ray.origin + ray.direction * 0.7f);
}

void CustomCharacterController::FixedUpdate() {
  if (!IsMine()) return;
  engine::Transform* cam = mainCamera.get();
  // Without a camera both axes are zero and the player gets no horizontal speed.
  Vector3 forward = cam ? FlattenAxis(cam->forward()) : Vector3::zero();
  Vector3 right = cam ? FlattenAxis(cam->right()) : Vector3::zero();
  Vector3 move = MoveVector(forward, right, horizontal, vertical, currentSpeed);
  // A zero speed (a crawl speed of 0 in content) must not put NaN into the animator.
  if (anim) anim->SetFloat("magnitude", currentSpeed > 0.f ? move.magnitude() / currentSpeed : 0.f);
  if (engine::Rigidbody* body = rig.get()) {
    // The vertical speed is carried over so that gravity and jumps keep working. While
    // `_isFalling` is set the horizontal speed is left to physics too.
    if (!_isFalling) body->velocity = Vector3(move.x, body->velocity.y, move.z);
    // Nothing lifts the player faster than its own jump: a monster's body coming up the stairs
    // under it pushes it aside and over, never up into the air.
    const float jumpSpeed = jumpForce / std::max(body->mass, 0.01f);
    // An impulse divided by the mass is the speed it gives: a jumpForce of 300 on a mass of 60
    // caps the rise at 5. The floor of 0.01 above keeps a zero mass from dividing by zero.
    if (body->velocity.y > jumpSpeed) body->velocity.y = jumpSpeed;
    // Collisions must not spin the body; its heading comes from TurnBody.
    body->angularVelocity = Vector3::zero();
  }
  AutoUseGun(world().time().deltaTime);
}

// A held gun needs no fire button: it is used on whatever the middle of the screen points at,
// within 5 units and on `_layerForItem`.
void CustomCharacterController::AutoUseGun(float dt) {
  auto* inventory = dynamic_cast<InventoryAccess*>(_inventory.get());
  if (!inventory) return;
  HeldItemAccess* item = inventory->GetEquipedItem();
  if (!item || !item->IsGun()) return;
  // Set on each step before the aiming checks, so the gun knows its holder even with nothing in
  // its sights.
  item->SetHolder(this, Rig2.get());
  engine::Transform* cam = mainCamera.get();
  engine::Camera* view = cam ? cam->gameObject()->GetComponent<engine::Camera>() : nullptr;
  if (!view) return;
  const auto& in = world().input();
  engine::Ray ray = view->ScreenPointToRay(
      engine::Vector2(static_cast<float>(in.screenWidth() / 2), static_cast<float>(in.screenHeight() / 2)));
  auto hit = engine::Physics::Raycast(world(), ray.origin, ray.direction, 5.f, _layerForItem);
  if (!hit) return;
  // Time counts only while something is in the sights and is kept when the target slips away. A
  // use resets it, so uses are at least about a second apart.
  if (_delay < 1.f) {
    _delay += dt;
  } else {
    _delay = 0.f;
    item->UseItem(hit->transform);
  }
}

// Any component is accepted, but AutoUseGun does nothing unless it implements InventoryAccess.
void CustomCharacterController::SetInventory(engine::Component* inv) { _inventory = inv; }

// Hides the crawl button inside a vent, so the player cannot use it to stand up there. The handle
// is kept after the first successful lookup, and leaving the vent shows the same button again.
void CustomCharacterController::InVent(bool value) {
  if (!_crawlButton) _crawlButton = world().FindWithTag("CrawlButton");
  if (engine::GameObject* button = _crawlButton.get()) button->SetActive(!value);
  _isCrawlingInVent = value;
}

// Crawling wins in UpdateMode, so running switched on during a crawl changes the speed only once
// the crawl ends.
void CustomCharacterController::SetRunning(bool value) {
  _isRunning = value;
  if (anim) anim->SetBool("Running", value);
}

// Sets absolute values rather than changing them step by step, so it can be repeated on every
// physics step without drifting.
void CustomCharacterController::SetCrawling(bool isCrawling, float dir) {
  _isCrawling = isCrawling;
  if (anim) anim->SetBool("Crawling", isCrawling);
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) {
    // The centre is half the height in both poses, which keeps the capsule's bottom at local y =
    // 0: the player shrinks from the top and neither sinks nor hovers.
    capsule->height = isCrawling ? 0.9f : 1.8f;
    capsule->center = Vector3(0.f, isCrawling ? 0.45f : 0.9f, 0.f);
  }
  // Rig1 and Rig2 share one weight and Rig3 takes the rest, so the standing and crawling rigs
  // never pull on the body together.
  const float standing = isCrawling ? 0.f : 1.f;
  if (Rig1) Rig1->weight = standing;
  if (Rig2) Rig2->weight = standing;
  if (Rig3) Rig3->weight = 1.f - standing;
  // The crawl rig's pose brings the head (and the camera target on it) down to the body.
  if (engine::Transform* h = head.get(); h && standingHeadHeight_ >= 0.f) {
    Vector3 p = h->localPosition();
    p.y = isCrawling ? kCrawlingHeadHeight : standingHeadHeight_;
    h->set_localPosition(p);
  }
  _crawlingVertical = dir;
}

void CustomCharacterController::Jump() {
  engine::Rigidbody* body = rig.get();
  if (!body) return;
  // A jump pushes off the floor: none in mid-air, and a second press in the same moment (the
  // body has not left the floor yet) is the same jump.
  const double now = world().time().time;
  if (now - lastJumpTime_ < kJumpCooldown) return;
  if (!StandsOnGround(world(), *transform(), GetComponent<engine::CapsuleCollider>())) return;
  // Stamped only after the ground check, so a press in mid-air does not delay the jump after
  // landing.
  lastJumpTime_ = now;
  // From rest this gives jumpForce / mass, exactly the cap in FixedUpdate, so an ordinary jump is
  // not cut short.
  body->AddForce(Vector3::up() * jumpForce, engine::ForceMode::Impulse);
}

// The order and types must match the reader below. A missing head, aim point or animator still
// sends a neutral value, so the later values keep their places.
void CustomCharacterController::OnSerializeView(net::StreamWriter& stream) {
  engine::Animator* a = anim.get();
  engine::Transform* h = head.get();
  engine::Transform* aim = AimTarget.get();
  stream.Send(h ? h->position() : Vector3::zero());
  stream.Send(h ? h->rotation() : engine::Quaternion::identity());
  stream.Send(aim ? aim->position() : Vector3::zero());
  stream.Send(aim ? aim->rotation() : engine::Quaternion::identity());
  for (const char* name : {"Blend", "x", "y", "magnitude"}) stream.Send(a ? a->GetFloat(name) : 0.f);
}

void CustomCharacterController::OnSerializeView(net::StreamReader& stream) {
  Vector3 headPos, aimPos;
  engine::Quaternion headRot, aimRot;
  // A short or mistyped stream fails every later read, so its rest is skipped.
  if (stream.Read(headPos) && head) head->set_position(headPos);
  // The read comes before the null check, so the value is consumed even when this copy has no head
  // and the next read stays in step.
  if (stream.Read(headRot) && head) head->set_rotation(headRot);
  if (stream.Read(aimPos) && AimTarget) AimTarget->set_position(aimPos);
  if (stream.Read(aimRot) && AimTarget) AimTarget->set_rotation(aimRot);
  // The same names in the same order as the writer; the values carry no name in the stream.
  for (const char* name : {"Blend", "x", "y", "magnitude"}) {
    float v = 0.f;
    if (stream.Read(v) && anim) anim->SetFloat(name, v);
  }
}

void CustomCharacterController::Register(engine::TypeBuilder<CustomCharacterController>& t) {
  using C = CustomCharacterController;
  using engine::kDump;
  t.field<&C::Rig1>("Rig1")
      .field<&C::Rig2>("Rig2")
      .field<&C::Rig3>("Rig3")
      .field<&C::_inventory>("_inventory", kDump)
      .field<&C::_delay>("_delay", kDump)
      .field<&C::_layerForItem>("_layerForItem")
      .field<&C::_isCrawling>("_isCrawling", kDump)
      .field<&C::_isCrawlingInVent>("_isCrawlingInVent", kDump)
      .field<&C::_crawlButton>("_crawlButton", kDump)
      .field<&C::_isRunning>("_isRunning", kDump)
      .field<&C::_crawlingSpeed>("_crawlingSpeed")
      .field<&C::_crawlingVertical>("_crawlingVertical", kDump)
      .field<&C::_isFalling>("_isFalling", kDump)
      .field<&C::anim>("anim")
      .field<&C::rig>("rig")
      .field<&C::mainCamera>("mainCamera")
      .field<&C::jumpForce>("jumpForce")
      .field<&C::walkingSpeed>("walkingSpeed")
      .field<&C::runningSpeed>("runningSpeed")
      .field<&C::currentSpeed>("currentSpeed")
      .field<&C::animationInterpolation>("animationInterpolation")
      .field<&C::fixedJoystick>("fixedJoystick", kDump)
      .field<&C::horizontal>("horizontal", kDump)
      .field<&C::vertical>("vertical", kDump)
      .field<&C::lerpMultiplier>("lerpMultiplier")
      .field<&C::myAL>("myAL")
      .field<&C::AimTarget>("AimTarget")
      .field<&C::head>("head")
      .field<&C::PV>("PV", kDump)
      .field<&C::player>("player")
      .field<&C::player1>("player1")
      .field<&C::player2>("player2")
      .field<&C::player3>("player3")
      .field<&C::player4>("player4")
      .field<&C::player5>("player5")
      .field<&C::player6>("player6")
      .field<&C::player7>("player7")
      .field<&C::player8>("player8")
      .field<&C::playerText>("playerText")
      .method<&C::Jump>("Jump")
      .method<&C::SetRunning>("SetRunning")
      .method<&C::SetFalling>("SetFalling")
      .method<&C::InVent>("InVent");
}

}  // namespace game
