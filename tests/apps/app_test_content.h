#pragma once
// A small two-scene content set for the script interpreter's tests: a button, an input field,
// a joystick and a look panel on a canvas, a camera facing a tappable crate, and a receiver
// that counts what reached it.
#include <memory>

#include "engine/content/content_library.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/game_types.h"
#include "tests/support/ui_content.h"

namespace lanterns::test {

struct AppTestReceiver : engine::Component {
  int clicks = 0;
  int keyDowns = 0;
  int taps = 0;
  void Clicked() { ++clicks; }
  void Update() override;
  void OnMouseDown() override { ++taps; }
  static void Register(engine::TypeBuilder<AppTestReceiver>& t) {
    t.method<&AppTestReceiver::Clicked>("Clicked")
        .field<&AppTestReceiver::clicks>("clicks", engine::kState)
        .field<&AppTestReceiver::keyDowns>("keyDowns", engine::kState)
        .field<&AppTestReceiver::taps>("taps", engine::kState);
  }
};

inline void AppTestReceiver::Update() {
  if (world().input().GetKeyDown(engine::KeyCode::E)) ++keyDowns;
}

using lanterns::test::CornerRect;

/// Registers the game's types and the receiver, then builds the content: scene 0 "Start" and
/// scene 1 "Other" (which holds one object, "OtherThing").
inline std::shared_ptr<const engine::ContentLibrary> AppTestContent() {
  game::RegisterGameTypes();
  auto& reg = engine::TypeRegistry::Global();
  if (!reg.Find("AppTestReceiver")) reg.Add<AppTestReceiver>("AppTestReceiver");
  nlohmann::json start = {
      {"objects",
       {{{"id", 1},
         {"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"id", 2},
            {"name", "Play"},
            {"components",
             {CornerRect(100, 500, 200, 100),
              {{"type", "Image"}},
              {{"type", "Button"}, {"fields", {{"onClick", {{{"target", {{"ref", 9}}}, {"method", "Clicked"}}}}}}}}}},
           {{"id", 3}, {"name", "Nick"}, {"components", {CornerRect(600, 600, 200, 50), {{"type", "Image"}}, {{"type", "InputField"}}}}},
           {{"id", 4},
            {"name", "Stick"},
            {"components", {CornerRect(0, 0, 300, 300), {{"type", "FixedJoystick"}, {"fields", {{"handleRange", 100}}}}}}},
           {{"id", 5}, {"name", "Look"}, {"components", {CornerRect(700, 0, 580, 400), {{"type", "TouchField"}}}}}}}},
        {{"id", 9}, {"name", "Receiver"}, {"components", {{{"type", "AppTestReceiver"}}}}},
        {{"id", 10},
         {"name", "Eye"},
         {"tag", "MainCamera"},
         {"position", {0, 1, -5}},
         {"components", {{{"type", "Camera"}}}}},
        {{"id", 11},
         {"name", "Crate"},
         {"position", {0, 1, 0}},
         {"components", {{{"type", "BoxCollider"}}, {{"type", "AppTestReceiver"}}}}}}}};
  nlohmann::json other = {{"objects", {{{"id", 1}, {"name", "OtherThing"}}}}};
  auto lib = std::make_shared<engine::ContentLibrary>();
  lib->AddScene(0, "Start", start, "start.json");
  lib->AddScene(1, "Other", other, "other.json");
  return lib;
}


}  // namespace lanterns::test
