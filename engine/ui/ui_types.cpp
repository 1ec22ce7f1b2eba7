/*
 * Binds the UI component classes to the string names under which the type registry knows them.
 * RegisterUiTypes works only on the registry it is given and keeps no state of its own, and each
 * name is spelled exactly like its class.
 */
#include "engine/ui/ui_types.h"

#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/fill_trail.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/touch_field.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& r) {
  r.Add<RectTransform>("RectTransform");
  r.Add<Canvas>("Canvas");
  r.Add<CanvasGroup>("CanvasGroup");
  r.Add<Graphic>("Graphic");
  r.Add<Image>("Image");
  r.Add<Text>("Text");
  r.Add<Selectable>("Selectable");
  r.Add<Button>("Button");
  r.Add<Toggle>("Toggle");
  r.Add<Slider>("Slider");
  r.Add<InputField>("InputField");
  r.Add<Dropdown>("Dropdown");
  r.Add<ScrollRect>("ScrollRect");
  r.Add<EventTrigger>("EventTrigger");
  r.Add<LayoutGroup>("LayoutGroup");
  r.Add<LinearLayoutGroup>("LinearLayoutGroup");
  // The callback declares LinearLayoutGroup as the base of this type, and the next line does so
  // for the vertical group. The base itself is added just before both.
  r.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup", [](auto& t) { t.template base<LinearLayoutGroup>(); });
  r.Add<VerticalLayoutGroup>("VerticalLayoutGroup", [](auto& t) { t.template base<LinearLayoutGroup>(); });
  r.Add<GridLayoutGroup>("GridLayoutGroup");
  r.Add<FixedJoystick>("FixedJoystick");
  r.Add<TouchField>("TouchField");
  r.Add<FillTrail>("FillTrail");
}

}  // namespace engine
