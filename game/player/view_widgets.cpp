/*
 * Holds small interface behaviours that work independently of each other. rotationObject reads one
 * pointer, touch or mouse, and turns its object while a drag lasts. LanguageButtonSwitch rereads
 * the stored language each frame, so a change shows without a reload. The two frame-rate
 * components write the same per-world FrameRate, one on Awake and one on Start, so having both
 * changes nothing.
 */
#include "game/player/view_widgets.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "engine/physics/physics.h"
#include "game/common/preference_keys.h"

namespace game {

namespace {
struct Pointer {
  bool down = false, held = false, up = false;
  engine::Vector2 at;
};

/// The primary pointer: the first touch, else the mouse.
Pointer PrimaryPointer(const engine::Input& in) {
  Pointer p;
  if (in.touchCount() > 0) {
    const engine::Touch& t = in.GetTouch(0);
    p.at = t.position;
    p.down = t.phase == engine::TouchPhase::Began;
    // A cancelled touch counts as a release, so a drag cannot stay active after the system takes
    // the touch away.
    p.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    p.held = !p.up;
    return p;
  }
  p.at = in.mousePosition();
  p.down = in.GetMouseButtonDown(0);
  p.held = in.GetMouseButton(0);
  p.up = in.GetMouseButtonUp(0);
  return p;
}

void Show(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void UnlockFrameRate(engine::World& w) {
  FrameRate& f = w.Shared<FrameRate>();
  f.vSyncCount = 0;
  f.targetFrameRate = 60;
}

void rotationObject::Awake() { m_camera = engine::Camera::main(world()); }

void rotationObject::Update() {
  const Pointer p = PrimaryPointer(world().input());
  // The ray test applies only until a drag begins; after that the pointer may leave the object and
  // the rotation continues.
  if (!touchAnywhere && !m_rotating) {
    // A drag must start on the object.
    if (!m_camera) return;
    const engine::Ray ray = m_camera->ScreenPointToRay(p.at);
    if (!engine::Physics::Raycast(world(), ray.origin, ray.direction, kRayLength, targetLayer)) return;
  }
  // Storing the position on the press makes the first difference below zero, so the object does
  // not jump from where the last drag ended.
  if (p.down) {
    m_rotating = true;
    m_previousX = p.at.x;
    m_previousY = p.at.y;
  }
  if (p.held && m_rotating) {
    // The flags name the drag direction, not the turning axis: xRotation lets sideways movement
    // turn the object about world Y. At rate 3, moving 4 units right gives dx = 12, so a turn of
    // -12, or +12 with invertX.
    const float dy = (p.at.y - m_previousY) * rotationRate;
    const float dx = (p.at.x - m_previousX) * rotationRate;
    const float aboutX = yRotation ? (invertY ? dy : -dy) : 0.f;
    const float aboutY = xRotation ? (invertX ? dx : -dx) : 0.f;
    transform()->Rotate(engine::Vector3{aboutX, aboutY, 0.f}, engine::Space::World);
    m_previousX = p.at.x;
    m_previousY = p.at.y;
  }
  if (p.up) m_rotating = false;
}

void fixedposition::Start() { StartCoroutine(Refresh()); }

engine::Coroutine fixedposition::Refresh() {
  co_await engine::WaitForSeconds(0.06f);
  Show(BUTTONLIST, false);
  // The list ends up shown even if it was hidden before the refresh.
  Show(BUTTONLIST, true);
}

void LanguageButtonSwitch::Update() {
  language = prefs::Language.Get(world().prefs());
  engine::Handle<engine::GameObject>* pick = nullptr;
  // An empty language is treated like "Ru".
  if (language == "Ru" || language.empty()) pick = &dropRu;
  else if (language == "Eng") pick = &dropEu;
  else if (language == "Por") pick = &dropPor;
  else if (language == "Ukr") pick = &dropUkr;
  // An unrecognised language leaves all four buttons as they were.
  if (!pick) return;
  // Compares the addresses of the handles, so one entry at most is switched on; an unset handle is
  // skipped and the others are still hidden.
  for (auto* h : {&dropEu, &dropRu, &dropPor, &dropUkr}) Show(*h, h == pick);
}

void FPSUnlock::Awake() { UnlockFrameRate(world()); }
void fpslock::Start() { UnlockFrameRate(world()); }

void rotationObject::Register(engine::TypeBuilder<rotationObject>& t) {
  using engine::kDump;
  t.field<&rotationObject::targetLayer>("targetLayer")
      .field<&rotationObject::rotationRate>("rotationRate")
      .field<&rotationObject::xRotation>("xRotation")
      .field<&rotationObject::yRotation>("yRotation")
      .field<&rotationObject::invertX>("invertX")
      .field<&rotationObject::invertY>("invertY")
      .field<&rotationObject::touchAnywhere>("touchAnywhere")
      .field<&rotationObject::m_previousX>("m_previousX", kDump)
      .field<&rotationObject::m_previousY>("m_previousY", kDump)
      .field<&rotationObject::m_camera>("m_camera", kDump)
      .field<&rotationObject::m_rotating>("m_rotating", kDump);
}

void fixedposition::Register(engine::TypeBuilder<fixedposition>& t) {
  t.field<&fixedposition::BUTTONLIST>("BUTTONLIST");
}

void LanguageButtonSwitch::Register(engine::TypeBuilder<LanguageButtonSwitch>& t) {
  t.field<&LanguageButtonSwitch::language>("language", engine::kDump)
      .field<&LanguageButtonSwitch::dropEu>("dropEu")
      .field<&LanguageButtonSwitch::dropRu>("dropRu")
      .field<&LanguageButtonSwitch::dropPor>("dropPor")
      .field<&LanguageButtonSwitch::dropUkr>("dropUkr");
}

}  // namespace game
