#pragma once
// Building blocks for UI tests: a canvas, elements at exact screen rectangles, a recorder.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"

namespace uitest {

/// A top-level canvas object.
inline engine::GameObject* MakeCanvas(engine::World& w, const std::string& name = "Canvas", int order = 0) {
  engine::GameObject* go = w.CreateObject(name);
  go->AddComponent<engine::Canvas>()->sortingOrder = order;
  return go;
}

/// An object whose rectangle is (x, y, width, height) inside its parent's rectangle.
inline engine::GameObject* MakeRect(engine::World& w, const std::string& name, engine::GameObject* parent, float x,
                                    float y, float width, float height) {
  engine::GameObject* go = w.CreateObject(name, parent->transform());
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->anchoredPosition = {x, y};
  rt->sizeDelta = {width, height};
  return go;
}

/// The same with an Image that takes pointers.
inline engine::GameObject* MakeImage(engine::World& w, const std::string& name, engine::GameObject* parent, float x,
                                     float y, float width, float height) {
  engine::GameObject* go = MakeRect(w, name, parent, x, y, width, height);
  go->AddComponent<engine::Image>();
  return go;
}

/// Writes every pointer event it gets as "kind:pointer:hit-object".
struct PointerRecorder : engine::Component {
  std::vector<std::string> events;
  void Add(const char* kind, engine::PointerEventData& e) {
    auto* hit = e.pointerCurrentRaycast.gameObject;
    events.push_back(std::string(kind) + ":" + std::to_string(e.pointerId) + ":" + (hit ? hit->name() : "-"));
  }
  void OnPointerDown(engine::PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(engine::PointerEventData& e) override { Add("up", e); }
  void OnPointerClick(engine::PointerEventData& e) override { Add("click", e); }
  void OnBeginDrag(engine::PointerEventData& e) override { Add("begin", e); }
  void OnDrag(engine::PointerEventData& e) override { Add("drag", e); }
  void OnEndDrag(engine::PointerEventData& e) override { Add("end", e); }
};

}  // namespace uitest
