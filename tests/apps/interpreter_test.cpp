/*
 * Runs short scripts against a session and checks what they did to the scene, the dumps and the
 * error stream. Text goes through ParseScript to Interpreter::Run; input commands take effect in
 * the frames after them, dump takes a snapshot and expect reads the latest one. Make has to come
 * first in each test, and frames have to run between an input and the check on it. Two tests call
 * RunCommand directly and step the frames themselves.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "apps/lanterns/lib/interpreter.h"
#include "apps/lanterns/lib/session.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/touch_field.h"
#include "tests/apps/app_test_content.h"

namespace lanterns {
namespace {

class InterpreterTest : public ::testing::Test {
 protected:
  // Preferences stay in memory, so no files carry over between tests. The one step here counts: a
  // script starts at frame 1, which the frame numbers expected below include.
  void Make(int clients) {
    SessionOptions o;
    o.clients = clients;
    o.memoryPrefs = true;
    session = std::make_unique<Session>(o, test::AppTestContent(), out, err);
    session->Step();  // scene 0 in place
    interp = std::make_unique<Interpreter>(*session, out, err);
  }
  // Each call is a script of its own with lines counted from 1, under the name that error messages
  // begin with. errors.front() is evaluated just when the check fails, so an empty list is not
  // read.
  int Run(const std::string& text) {
    std::vector<std::string> errors;
    Script s = ParseScript(text, "t.txt", session->size(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return interp->Run(s);
  }
  // Null when either the object or the component is absent. The tests use the result unchecked, so
  // the names must exist in the test content.
  template <class T> T* Find(const char* object, int client = 1) {
    engine::GameObject* go = session->world(client).Find(object);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Declared first and so destroyed last: the session and the interpreter are both given these
  // streams, and the interpreter the session.
  std::ostringstream out, err;
  std::unique_ptr<Session> session;
  std::unique_ptr<Interpreter> interp;
};

TEST_F(InterpreterTest, ClickTypeKeyAndTapReachTheScene) {
  Make(1);
  ASSERT_EQ(Run("click Play\n"
                "frames 2\n"
                "type Nick Anna Maria\n"
                "key E press\n"
                "tap Crate\n"
                "frames 2\n"
                "dump Receiver\n"
                "expect /objects/0/components/AppTestReceiver/clicks == 1\n"
                "expect /objects/0/components/AppTestReceiver/keyDowns == 1\n"
                "dump Crate\n"
                "expect /objects/0/components/AppTestReceiver/taps == 1\n"),
            kExitOk)
      << err.str();
  EXPECT_EQ(Find<engine::InputField>("Nick")->text(), "Anna Maria");
}

// Of several objects by one name, a tap goes to the nearest one in view: the first by that
// name stands behind the camera, another far off and a third close by.
TEST_F(InterpreterTest, TapOfASharedNameGoesToTheNearestOneOnScreen) {
  Make(1);
  engine::World& w = session->world(1);
  test::AppTestReceiver* twins[3];
  // Neither shortcut passes: the first one created is behind the camera, and the first one in
  // view, at z 10, is farther than the last, at z -2.
  const engine::Vector3 spots[3] = {{0, 1, -10}, {3, 1, 10}, {-1, 1, -2}};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* go = w.CreateObject("Twin");
    go->transform()->set_position(spots[i]);
    go->AddComponent<engine::BoxCollider>();
    twins[i] = go->AddComponent<test::AppTestReceiver>();
  }
  ASSERT_EQ(Run("tap Twin\nframes 2\n"), kExitOk) << err.str();
  EXPECT_EQ(twins[0]->taps, 0);
  EXPECT_EQ(twins[1]->taps, 0) << "the far one is not the one in front of the player";
  EXPECT_EQ(twins[2]->taps, 1);

  // With none of them on screen, the tap reports the first one.
  w.Destroy(twins[1]->gameObject());
  w.Destroy(twins[2]->gameObject());
  // The destroyed twins are gone after this frame; their pointers must not be used again.
  session->Step();
  EXPECT_EQ(Run("tap Twin\n"), kExitScriptError);
  EXPECT_NE(err.str().find("\"Twin\" is behind the camera"), std::string::npos) << err.str();
}

TEST_F(InterpreterTest, InputWaitsForTheNextFrame) {
  Make(1);
  std::string e;
  ASSERT_TRUE(interp->RunCommand({1, 1, false, "click", {"Play"}, ""}, e)) << e;
  EXPECT_EQ(Find<test::AppTestReceiver>("Receiver")->clicks, 0) << "nothing happens before a frame runs";
  session->Step();
  session->Step();
  EXPECT_EQ(Find<test::AppTestReceiver>("Receiver")->clicks, 1);
}

TEST_F(InterpreterTest, JoystickHoldsUntilChangedAndZeroReleases) {
  Make(1);
  auto* stick = Find<engine::FixedJoystick>("Stick");
  ASSERT_EQ(Run("joystick 1 0\nframes 2\n"), kExitOk) << err.str();
  EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-4);
  EXPECT_NEAR(stick->Vertical(), 0.f, 1e-4);
  ASSERT_EQ(Run("frames 30\n"), kExitOk);
  EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-4) << "held while the script waits";
  ASSERT_EQ(Run("joystick -0.5 0.5\nframes 1\n"), kExitOk);
  EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-4);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4);
  ASSERT_EQ(Run("joystick 0 0\nframes 1\n"), kExitOk);
  EXPECT_FALSE(stick->pressed());
  EXPECT_EQ(stick->Direction(), (engine::Vector2{}));
}

TEST_F(InterpreterTest, DragMovesAFingerEvenlyAcrossTheLookPanel) {
  Make(1);
  auto* look = Find<engine::TouchField>("Look");
  std::string e;
  ASSERT_TRUE(interp->RunCommand({1, 1, false, "drag", {"800", "200", "1100", "200", "0.5"}, ""}, e)) << e;
  float total = 0, largest = 0;
  // 0.5 s at 60 frames a second is 30 frames of 10 px; the other ten steps leave room for the
  // finger to lift. The sum would miss a jump in one frame, and the largest step would miss lost
  // pixels, so both are checked.
  for (int i = 0; i < 40; ++i) {
    session->Step();
    total += look->TouchDist.x;
    largest = std::max(largest, look->TouchDist.x);
  }
  EXPECT_NEAR(total, 300.f, 1e-2) << "every pixel of the drag reaches the panel";
  EXPECT_NEAR(largest, 10.f, 1e-3) << "300 px over 30 frames";
  EXPECT_FALSE(look->Pressed) << "the finger lifted";
}

TEST_F(InterpreterTest, AtKAddressesOneClientAndExpectReadsTheLastDump) {
  Make(2);
  int status = Run("@2 pref set Nick string \"Bob Lee\"\n"
                   "@2 dump none\n"
                   "expect /prefs/Nick == Bob Lee\n"
                   "expect /client == 2\n"
                   "dump none\n"
                   "expect /prefs/Nick == Bob Lee\n"
                   "@2 expect /prefs/Nick == Bob Lee\n");
  EXPECT_EQ(status, kExitExpectFailed);
  EXPECT_EQ(interp->failedExpects(), 1);
  EXPECT_NE(err.str().find("t.txt:6: expect failed: /prefs/Nick == Bob Lee; saw (missing)"), std::string::npos)
      << err.str();
  EXPECT_EQ(session->world(2).prefs().GetString("Nick"), "Bob Lee");
  EXPECT_FALSE(session->world(1).prefs().HasKey("Nick"));
}

TEST_F(InterpreterTest, FailedExpectsLetTheScriptRunOnAndSayWhatTheySaw) {
  Make(1);
  // A dump runs no frame, so the first reads frame 1, 99 away from 100 with 5 allowed. Ten frames
  // later it is 11, and that passing check does not clear the failed status.
  int status = Run("dump none\n"
                   "expect /frame ~ 100 5\n"
                   "frames 10\n"
                   "dump none\n"
                   "expect /frame == 11\n");
  EXPECT_EQ(status, kExitExpectFailed);
  EXPECT_NE(err.str().find("t.txt:2: expect failed: /frame ~ 100 5; saw 1"), std::string::npos) << err.str();
  EXPECT_EQ(interp->lastDump()->at("frame"), 11) << "the script went on after the failure";
}

TEST_F(InterpreterTest, FramesAndSecondsStepEveryClientTogether) {
  Make(2);
  ASSERT_EQ(Run("frames 5\nseconds 0.5\n@2 dump none\n"), kExitOk);
  // 1 from Make, 5 from frames and 30 from half a second: 36, or 0.6 s.
  EXPECT_EQ(session->world(1).time().frameCount, 36);
  EXPECT_EQ(interp->lastDump(2)->at("frame"), 36);
  EXPECT_NEAR(interp->lastDump(2)->at("time").get<double>(), 36 / 60.0, 1e-4);
}

TEST_F(InterpreterTest, PrefsSetAndDeleteShowInTheDump) {
  Make(1);
  ASSERT_EQ(Run("pref set coinsFinal int 25\n"
                "pref set Sens float 0.75\n"
                "pref set Language string Eng\n"
                "pref set Gone int 1\n"
                "pref delete Gone\n"
                "dump none\n"
                "expect /prefs/coinsFinal == 25\n"
                "expect /prefs/Sens == 0.75\n"
                "expect /prefs/Language == Eng\n"),
            kExitOk)
      << err.str();
  // Checked outside the script, since expect fails on a missing value with != too.
  EXPECT_FALSE(interp->lastDump()->at("prefs").contains("Gone"));
}

TEST_F(InterpreterTest, SceneWaitsUntilTheSceneHasLoaded) {
  Make(1);
  // No frames command follows scene, so the dump would show the old scene if the command returned
  // early.
  ASSERT_EQ(Run("scene Other\n"
                "dump OtherThing\n"
                "expect /scene/name == Other\n"
                "expect /objects/0/name == OtherThing\n"
                "scene 0\n"
                "dump Play\n"
                "expect /scene/index == 0\n"
                "expect /objects/0/active == true\n"),
            kExitOk)
      << err.str();
}

struct RuntimeError {
  const char* line;
  const char* message;
};

TEST_F(InterpreterTest, ARuntimeErrorStopsTheScriptAndNamesItsLine) {
  const RuntimeError cases[] = {
      {"click Nowhere", "no active object \"Nowhere\""},
      {"click Receiver", "\"Receiver\" is not a UI element"},
      {"tap Nowhere", "no active object"},
      {"type Play hello", "\"Play\" has no input field"},
      {"scene Attic", "no scene \"Attic\""},
      {"expect /frame == 1", "expect before any dump"},
      {"join @1", "client 1 is in no room to join"},
  };
  for (const RuntimeError& c : cases) {
    out.str("");
    err.str("");
    // A fresh session and cleared streams for each case: an earlier dump would spoil the case of
    // expect before any dump, and an old message could pass for a new one.
    Make(1);
    long before = session->frames();
    EXPECT_EQ(Run(std::string("frames 1\n") + c.line + "\nframes 100\n"), kExitScriptError) << c.line;
    EXPECT_NE(err.str().find(std::string("t.txt:2: ") + c.message), std::string::npos) << c.line << " -> " << err.str();
    EXPECT_EQ(session->frames(), before + 1) << "the line after the error did not run: " << c.line;
  }
}

TEST_F(InterpreterTest, JoystickNeedsOneInTheScene) {
  Make(1);
  ASSERT_EQ(Run("scene Other\njoystick 0 1\n"), kExitScriptError);
  EXPECT_NE(err.str().find("t.txt:2: there is no on-screen joystick"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace lanterns
