#include "engine/ui/pointer_router.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/core/world.h"
#include "engine/input/pointer_capture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/screen_turn.h"
#include "engine/ui/touch_field.h"
#include "engine/ui/ui_selection.h"

namespace engine {
namespace {

// Engine components that never react to pointers, so they do not stop an event on its way up.
bool IsPassiveEngineType(const Component& c) {
  // Matched by exact type name. A component that is neither listed here nor a UiBehaviour nor a
  // Transform counts as unknown in Handles, and so takes presses on its own object.
  static constexpr std::array<std::string_view, 21> kPassive = {
      "Animator", "Animation", "AudioSource", "AudioListener", "ParticleSystem", "Light", "PostProcessVolume",
      "Rig", "TwoBoneIKConstraint", "RigBuilder", "VirtualCamera", "TargetGroup", "Outline", "BrushSplash",
      "Camera", "BoxCollider", "SphereCollider", "CapsuleCollider", "Rigidbody", "Look", "RenderSettings"};
  if (dynamic_cast<const Transform*>(&c)) return true;
  const TypeInfo* t = c.typeInfo();
  return t && std::find(kPassive.begin(), kPassive.end(), t->name) != kPassive.end();
}

// What a live component on `go` does with `event`: 1 handles it, 0 not, -1 unknown (a game
// component: it may override any pointer callback).
int Handles(const Component& c, unsigned event) {
  // A UiBehaviour answers through its event mask and is never unknown, even when a game derives
  // from it.
  if (auto* u = dynamic_cast<const UiBehaviour*>(&c)) return (u->handledPointerEvents() & event) ? 1 : 0;
  return IsPassiveEngineType(c) ? 0 : -1;
}

// Sibling-index path from `top` down to `go`: later paths draw on top.
std::vector<int> PathFrom(const GameObject& top, const GameObject& go) {
  // Child 0 of the top's child 2 gets {2, 0}. Its parent's path {2} is a prefix and compares
  // lower, so children rank above their parents, and the top itself has the empty path.
  std::vector<int> path;
  for (Transform* t = go.transform(); t && t != top.transform(); t = t->parent()) path.push_back(t->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

PointerRouter& PointerRouter::Ensure(World& world) {
  if (auto* r = world.GetSystem<PointerRouter>()) return *r;
  return world.AddSystem<PointerRouter>(world);
}

GameObject* PointerRouter::FindHandler(GameObject* go, unsigned event) {
  // Set only for drags, when the hit object has a component of unknown type; the climb then goes
  // on and any UI handler found on the way up wins over it.
  GameObject* fallback = nullptr;
  for (GameObject* o = go; o; o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr) {
    for (const auto& c : o->components()) {
      if (c->destroyPending() || !c->isActiveAndEnabled()) continue;
      int h = Handles(*c, event);
      if (h == 1) return o;
      // A game component counts on the object that was hit itself; for drags only when nothing
      // above takes them, so a look area's own script does not steal drags from a scroll view.
      if (h == -1 && o == go) {
        if (!(event & (kBeginDrag | kDrag | kEndDrag))) return o;
        fallback = o;
      }
    }
  }
  return fallback;
}

GameObject* PointerRouter::Raycast(Vector2 screen) {
  // The world keeps its UI elements indexed as they come and go; a touch tests each one's
  // rectangle and climbs the hierarchy only for the few under the pointer.
  struct Hit {
    UiBehaviour* element;
    int order, canvasId;
    std::vector<int> path;
  };
  std::optional<Hit> best;
  for (Component* c : world_.ComponentsOfType<UiBehaviour>()) {
    auto* u = static_cast<UiBehaviour*>(c);
    if (u->destroyPending() || !u->isActiveAndEnabled() || !u->IsRaycastTarget()) continue;
    // A turned element takes the pointer where it is drawn: the point goes back through its turn.
    if (!u->screenRect().Contains(ScreenTurn::Of(*u->gameObject()).Unapply(screen))) continue;
    const GameObject& go = *u->gameObject();
    if (!Canvas::Visible(go) || !CanvasGroup::AllowsRaycasts(go)) continue;
    Canvas* sc = Canvas::SortingCanvas(go);
    Hit h{u, sc->sortingOrder, sc->GetInstanceID(), PathFrom(*sc->gameObject(), go)};
    if (!best || std::tie(h.order, h.canvasId, h.path) > std::tie(best->order, best->canvasId, best->path))
      best = std::move(h);
  }
  return best ? best->element->gameObject() : nullptr;
}

// Reflects where the press landed, not where the pointer is now: one dragged off its element still
// counts, and one that went down beside the UI does not count when it slides over it.
bool PointerRouter::IsPointerOverUi(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.onUi;
}

PointerEventData PointerRouter::MakeData(int id, const Pointer& p, Vector2 delta, GameObject* current) const {
  // Button stays at its default Left, as only touches and the primary mouse button are routed, and
  // clickCount stays 0 until Release reports a click.
  PointerEventData d;
  d.pointerId = id;
  d.position = p.position;
  d.delta = delta;
  d.pressPosition = p.pressPosition;
  d.pointerCurrentRaycast = {current, p.position};
  d.pointerPressRaycast = {p.rawPress.get(), p.pressPosition};
  d.pointerPress = p.press.get();
  d.rawPointerPress = p.rawPress.get();
  d.pointerDrag = p.drag.get();
  d.dragging = p.dragging;
  d.eligibleForClick = p.eligibleForClick;
  return d;
}

// Takes exactly one event bit; a combined mask would match no case. Every live component on the
// object gets the callback, not just the one that made FindHandler choose it, and they share
// `data`, so a change made by one is seen by the next.
void PointerRouter::Send(GameObject* go, unsigned event, PointerEventData& data) {
  if (!go || !go->activeInHierarchy()) return;
  // Handlers may add or remove components while the event runs.
  std::vector<Handle<Component>> comps;
  for (const auto& c : go->components()) comps.emplace_back(c.get());
  for (auto& h : comps) {
    Component* c = h.get();
    // Checked right before each call, because an earlier callback in this loop may have destroyed
    // or disabled the component.
    if (!c || c->destroyPending() || !c->isActiveAndEnabled()) continue;
    switch (event) {
      case kPointerDown: c->OnPointerDown(data); break;
      case kPointerUp: c->OnPointerUp(data); break;
      case kPointerClick: c->OnPointerClick(data); break;
      case kBeginDrag: c->OnBeginDrag(data); break;
      case kDrag: c->OnDrag(data); break;
      case kEndDrag: c->OnEndDrag(data); break;
      default: break;
    }
  }
}

bool PointerRouter::PressList(int id, Vector2 pos) {
  for (Dropdown* d : world_.FindObjectsOfType<Dropdown>()) {
    if (!d->isActiveAndEnabled() || !Canvas::Visible(*d->gameObject())) continue;
    int row = d->OptionAt(pos);
    if (row < 0) continue;
    // No press or drag target is set, so Move only updates the position. The non-negative option
    // is what tells Release to treat this pointer as a list pick.
    Pointer p;
    p.position = p.pressPosition = pos;
    p.onUi = true;
    p.list = d;
    p.option = row;
    pointers_[id] = p;
    return true;
  }
  return false;
}

void PointerRouter::Press(int id, Vector2 pos) {
  // Before the selection moves: leaving the drop-down would shut its list.
  if (PressList(id, pos)) return;
  Pointer p;
  p.position = p.pressPosition = pos;
  GameObject* hit = Raycast(pos);
  p.onUi = hit != nullptr;
  p.rawPress = hit;
  // A press anywhere but on the selected object (or inside it) ends its selection.
  if (GameObject* sel = UiSelection::Get(world_); sel && !(hit && hit->transform()->IsChildOf(*sel->transform())))
    UiSelection::Set(world_, nullptr);
  GameObject* down = FindHandler(hit, kPointerDown);
  // Without a pointer-down handler the click handler owns the press. It gets no pointer-down, but
  // Release still sends it the pointer-up and the click.
  p.press = down ? down : FindHandler(hit, kPointerClick);
  p.eligibleForClick = true;
  // One UI component on the drag target that takes drags and declines the threshold is enough to
  // start the drag on the first movement.
  GameObject* drag = FindHandler(hit, kDrag);
  p.drag = drag;
  if (drag)
    for (auto* u : drag->GetComponents<UiBehaviour>())
      if ((u->handledPointerEvents() & kDrag) && !u->usesDragThreshold()) p.useThreshold = false;
  // Stored before the callback runs, so a handler that asks IsPointerOverUi already sees this
  // press.
  pointers_[id] = p;
  PointerEventData d = MakeData(id, p, {}, hit);
  Send(down, kPointerDown, d);
}

void PointerRouter::Move(int id, Vector2 pos) {
  // The id must be tracked, as at() throws otherwise; callers check first.
  Pointer& p = pointers_.at(id);
  Vector2 delta = pos - p.position;
  p.position = pos;
  if (delta == Vector2{}) return;
  GameObject* drag = p.drag.get();
  if (!drag || !drag->activeInHierarchy()) return;
  GameObject* current = Raycast(pos);
  if (!p.dragging) {
    // Measured from the press point, not from the last frame. Pressed at (100, 100), a move to
    // (106, 100) covers 6 pixels and waits; going on to (106, 108) makes it 10 and starts the
    // drag. The event carries only the last step, (0, 8).
    if (p.useThreshold && (pos - p.pressPosition).magnitude() < kDragThreshold) return;
    p.dragging = true;
    PointerEventData b = MakeData(id, p, delta, current);
    Send(drag, kBeginDrag, b);
    // Dragging something other than what was pressed lets go of the press: no click follows.
    if (GameObject* press = p.press.get(); press != drag) {
      PointerEventData u = MakeData(id, p, delta, current);
      Send(press, kPointerUp, u);
      p.eligibleForClick = false;
      // Cleared so that Release does not send a second pointer-up.
      p.press = nullptr;
    }
  }
  // Built anew because the press may have been dropped above. The frame that begins a drag
  // therefore sends both begin and drag, with the same delta.
  PointerEventData d = MakeData(id, p, delta, current);
  Send(p.drag.get(), kDrag, d);
}

void PointerRouter::Release(int id, Vector2 pos, bool canceled) {
  if (pointers_.find(id) == pointers_.end()) return;
  // Copied and erased before any callback, so handlers run with the pointer already gone and
  // IsPointerOverUi false for it.
  Pointer p = pointers_.at(id);
  pointers_.erase(id);
  p.position = pos;
  if (p.option >= 0) {
    // Picks the row only if the pointer is still on the one it pressed; sliding to another row or
    // a cancel chooses nothing. No pointer callbacks are sent for a list press.
    auto* d = dynamic_cast<Dropdown*>(p.list.get());
    if (d && !canceled && d->OptionAt(pos) == p.option) d->Choose(p.option);
    return;
  }
  GameObject* current = Raycast(pos);
  GameObject* press = p.press.get();
  PointerEventData d = MakeData(id, p, {}, current);
  Send(press, kPointerUp, d);
  // The click handler under the release point must be the very object that owns the press. A
  // cancelled pointer still gets its pointer-up, and its end-drag below if it was dragging, but no
  // click.
  if (!canceled && press && p.eligibleForClick && FindHandler(current, kPointerClick) == press) {
    d.clickCount = 1;
    Send(press, kPointerClick, d);
  }
  if (p.dragging) {
    PointerEventData e = MakeData(id, p, {}, current);
    Send(p.drag.get(), kEndDrag, e);
  }
}

void PointerRouter::OnFrameStart() {
  // The capture describes this frame alone, so it is emptied before any pointer is handled.
  auto& cap = world_.Shared<PointerCapture>();
  cap.frame = world_.time().frameCount;
  cap.touchesTaken.clear();
  cap.mouseTaken = false;
  auto take = [&](int id) {
    if (!IsPointerOverUi(id)) return;
    if (id == kMousePointerId) cap.mouseTaken = true;
    else cap.touchesTaken.insert(id);
  };
  for (auto& [id, p] : pointers_) p.seen = false;

  const Input& in = world_.input();
  for (const Touch& t : in.touches()) {
    bool tracked = pointers_.count(t.fingerId) != 0;
    switch (t.phase) {
      case TouchPhase::Began:
        // A new touch under an id still tracked means its end was not seen, so the old press is
        // cancelled first.
        if (tracked) Release(t.fingerId, t.position, true);
        Press(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (tracked) Move(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (tracked) {
          // The final movement is delivered before the release, and take must come before Release
          // because it looks up the entry that Release erases.
          Move(t.fingerId, t.position);
          take(t.fingerId);
          Release(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
          continue;
        }
        break;
    }
    if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) {
      it->second.seen = true;
      take(t.fingerId);
    }
  }

  const int m = kMousePointerId;
  Vector2 mp = in.mousePosition();
  if (in.GetMouseButtonDown(0)) {
    if (pointers_.count(m)) Release(m, mp, true);
    Press(m, mp);
  } else if (pointers_.count(m) && (in.GetMouseButton(0) || in.GetMouseButtonUp(0))) {
    Move(m, mp);
  }
  if (pointers_.count(m)) {
    pointers_.at(m).seen = true;
    take(m);
    // A button pressed and released within one frame gets both its press and its release here. A
    // button found up without an up event is also released normally, not cancelled.
    if (in.GetMouseButtonUp(0) || !in.GetMouseButton(0)) Release(m, mp, false);
  }

  // A pointer that vanished without ending (its world lost the touch) is let go.
  std::vector<int> gone;
  // Ids are collected first because Release erases from the map being walked.
  for (auto& [id, p] : pointers_)
    if (!p.seen) gone.push_back(id);
  for (int id : gone) Release(id, pointers_.at(id).position, true);

  // Comes last, after this frame's presses, moves and releases have been sent.
  world_.Shared<PressedTouchFields>().RefreshAll();
}

}  // namespace engine
