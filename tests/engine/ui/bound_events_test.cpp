/*
 * Loads a small scene from JSON and checks that events bound in content reach a method of a
 * component elsewhere in that scene. The fixture registers the receiving type, instantiates the
 * scene and steps once before looking up the receiver. The tests then drive a button, a slider and
 * an input field through simulated touches, so a value travels from touch to control to reflected
 * method, and is read back from the receiver's plain fields.
 */
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "tests/support/harness.h"
#include "tests/support/ui_content.h"

using namespace engine;

namespace {

// The numbers start at -1, which no bound call here passes, so a call that did not happen can be
// told from one that did.
struct UiTestReceiver : Component {
  int picked = -1;
  float volume = -1;
  std::string name;
  void Pick(int v) { picked = v; }
  void SetVolume(float v) { volume = v; }
  void SetName(std::string v) { name = std::move(v); }
  static void Register(TypeBuilder<UiTestReceiver>& t) {
    t.method<&UiTestReceiver::Pick>("Pick").method<&UiTestReceiver::SetVolume>("SetVolume").method<&UiTestReceiver::SetName>(
        "SetName");
  }
};

using lanterns::test::CornerRect;

class BoundEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lanterns::test::Harness warm;  // registers the engine's types
    // The registry is global and outlives one test, while SetUp runs before each of them, so the
    // type is added just the first time.
    if (!TypeRegistry::Global().Find("UiTestReceiver")) TypeRegistry::Global().Add<UiTestReceiver>("UiTestReceiver");
    // The bindings refer to object 9, which comes after them in the document, so loading has to
    // resolve references to objects listed later. The button's binding carries its own argument,
    // 7; the slider's and the input field's have none and pass on the control's value.
    nlohmann::json doc = {
        {"objects",
         {{{"id", 1},
           {"name", "Canvas"},
           {"components", {{{"type", "Canvas"}}}},
           {"children",
            {{{"id", 2},
              {"name", "Play"},
              {"components",
               {CornerRect(100, 100, 200, 100),
                {{"type", "Image"}},
                {{"type", "Button"},
                 {"fields", {{"onClick", {{{"target", {{"ref", 9}}}, {"method", "Pick"}, {"arg", 7}}}}}}}}}},
             {{"id", 3},
              {"name", "Volume"},
              {"components",
               {CornerRect(100, 300, 400, 40),
                {{"type", "Image"}},
                {{"type", "Slider"},
                 {"fields",
                  {{"maxValue", 10},
                   {"minValue", 0},
                   {"value", 20},
                   {"onValueChanged", {{{"target", {{"ref", 9}}}, {"method", "SetVolume"}}}}}}}}}},
             {{"id", 4},
              {"name", "Nick"},
              {"components",
               {CornerRect(600, 100, 200, 50),
                {{"type", "Image"}},
                {{"type", "InputField"},
                 {"fields", {{"onEndEdit", {{{"target", {{"ref", 9}}}, {"method", "SetName"}}}}}}}}}}}}},
          {{"id", 9}, {"name", "Receiver"}, {"components", {{{"type", "UiTestReceiver"}}}}}}}};
    lib.AddScene(0, "UiTest", doc, "ui_test.json");
    std::string err;
    ASSERT_TRUE(lib.InstantiateScene(w, 0, "", err)) << err;
    ASSERT_EQ(w.log().Count(LogLevel::Error), 0u) << (w.log().lines().empty() ? "" : w.log().lines().back().text);
    h.Step();
    receiver = w.Find("Receiver")->GetComponent<UiTestReceiver>();
  }
  void Tap(Vector2 p) {
    w.input().TouchDown(0, p);
    h.Step();
    w.input().TouchUp(0);
    h.Step();
  }

  // The order of these members matters: w is a reference taken from h, so h must be constructed
  // first.
  lanterns::test::Harness h;
  World& w = h.world();
  ContentLibrary lib;
  UiTestReceiver* receiver = nullptr;
};

TEST_F(BoundEventsTest, ButtonRunsItsBoundMethodWithTheFixedArgument) {
  Tap({150, 150});
  EXPECT_EQ(receiver->picked, 7);
  // The same tap is repeated with the button switched off. The receiver is reset first, or the 7
  // from the earlier tap would hide a missing change.
  w.Find("Play")->GetComponent<Button>()->interactable = false;
  receiver->picked = -1;
  Tap({150, 150});
  EXPECT_EQ(receiver->picked, -1);
}

TEST_F(BoundEventsTest, SliderGivesItsValueToABoundMethodWithoutArgument) {
  auto* slider = w.Find("Volume")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 10.f) << "content's value is clamped to its range whatever the key order";
  // The slider spans x from 100 to 500, so x = 200 gives (200 - 100) / 400 = 0.25, and 0.25 of the
  // range 0 to 10 is 2.5.
  Tap({200, 320});  // a quarter along
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  EXPECT_FLOAT_EQ(receiver->volume, 2.5f);
  // The slider moves to 4 but the receiver still holds 2.5 from the tap, which shows that no event
  // was sent.
  slider->SetValueWithoutNotify(4.f);
  EXPECT_FLOAT_EQ(receiver->volume, 2.5f);
}

TEST_F(BoundEventsTest, InputFieldEndsEditingWhenThePlayerPressesElsewhere) {
  auto* field = w.Find("Nick")->GetComponent<InputField>();
  Tap({650, 120});
  EXPECT_TRUE(field->isFocused());
  field->TypeText("Lamplighter");
  EXPECT_EQ(receiver->name, "") << "still editing";
  Tap({10, 10});  // nothing there
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(receiver->name, "Lamplighter");
}

}  // namespace
