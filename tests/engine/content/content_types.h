/*
 * Defines the asset and the component that content tests fill from JSON, and registers them as
 * Test.Item and Test.Door. Registration ties member fields to content keys and methods to names,
 * which lets bound events call them. The door copies part of its state in Awake, so a test can
 * tell whether loading had set the fields by then. Content can name these types once
 * RegisterContentTestTypes has run.
 */
#pragma once
// Component and asset types the content tests build scenes from.
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/method_binding.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace lanterns::test {

enum class KeyColour { Red, Green, Blue };

}  // namespace lanterns::test

// The strings follow the order of the enumerators, so a new colour needs its name at the same
// position.
LANTERNS_ENUM(lanterns::test::KeyColour, "Red", "Green", "Blue");

namespace lanterns::test {

/// An item definition: a shared read-only record.
class TestItem : public engine::Asset {
 public:
  int itemId = 0;
  std::string title;
};

/// A door with one field of each kind content can set.
class TestDoor : public engine::Component {
 public:
  bool locked = false;
  int code = 0;
  float speed = 1.f;
  std::string caption;
  engine::Vector3 offset;
  engine::Quaternion turn;
  engine::Color tint;
  KeyColour colour = KeyColour::Red;
  std::vector<int> steps;
  engine::Handle<engine::GameObject> target;
  engine::Handle<TestDoor> partner;
  engine::TemplateRef spawn;
  const TestItem* key = nullptr;
  engine::MethodEvent onOpen;
  int opened = 0;
  // Starts at -1, so a call to SetVolume shows even when it passes 0.
  float volume = -1.f;
  // What the fields held when Awake ran.
  int codeAtAwake = -1;
  bool targetAtAwake = false;

  void Awake() override {
    codeAtAwake = code;
    targetAtAwake = static_cast<bool>(target);
  }
  void Open() { ++opened; }
  void SetVolume(float v) { volume = v; }

  // The two Awake snapshots and volume are not registered, so they have no content key. The opened
  // counter is registered with kState, unlike the other fields.
  static void Register(engine::TypeBuilder<TestDoor>& t) {
    t.field<&TestDoor::locked>("locked")
        .field<&TestDoor::code>("code")
        .field<&TestDoor::speed>("speed")
        .field<&TestDoor::caption>("caption")
        .field<&TestDoor::offset>("offset")
        .field<&TestDoor::turn>("turn")
        .field<&TestDoor::tint>("tint")
        .field<&TestDoor::colour>("colour")
        .field<&TestDoor::steps>("steps")
        .field<&TestDoor::target>("target")
        .field<&TestDoor::partner>("partner")
        .field<&TestDoor::spawn>("spawn")
        .field<&TestDoor::key>("key")
        .field<&TestDoor::onOpen>("onOpen")
        .field<&TestDoor::opened>("opened", engine::kState)
        .method<&TestDoor::Open>("Open")
        .method<&TestDoor::SetVolume>("SetVolume");
  }
};

// The registry is global and each library builder may call this again, so call_once limits the
// adding to the first call.
inline void RegisterContentTestTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& r = engine::TypeRegistry::Global();
    r.Add<TestItem>("Test.Item", [](engine::TypeBuilder<TestItem>& t) {
      t.field<&TestItem::itemId>("itemId").field<&TestItem::title>("title");
    });
    r.Add<TestDoor>("Test.Door");
  });
}

}  // namespace lanterns::test
