// Hiding in the school level: a tap in the locker makes its camera the view that is drawn and
// heard, with the other player still in the room; a tap on it brings the player's own view back.
#include <gtest/gtest.h>

#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "tests/game/level/level_fixture.h"

namespace {

TEST(HidingView, TheLockersCameraIsTheDrawnAndHeardViewWhileHiding) {
  leveltest::Level level{2};
  engine::World& w = level.w(1);  // the joining player hides
  engine::Transform* own = level.me(1)->transform()->Find("ViewCamera");
  engine::GameObject* locker = w.Find("Locker");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(locker, nullptr);
  auto tap = [&] {
    w.input().TouchDown(0, {640, 360});
    level.Frame();
    w.input().TouchUp(0);
    level.Frames(3);
  };
  ASSERT_EQ(engine::Camera::main(w)->transform(), own);

  level.Stand(locker->transform()->position() + engine::Vector3{0, 0.05f, 0}, 1);
  tap();
  engine::GameObject* hiding = w.Find("Locker/HidingCamera");
  ASSERT_NE(hiding, nullptr) << "the tap in the locker shows its camera";
  const engine::Vector3 spot = hiding->transform()->position();
  EXPECT_EQ(engine::Camera::main(w)->gameObject(), hiding);
  EXPECT_EQ(engine::AudioListener::Ears(w), hiding->transform());
  EXPECT_FALSE(w.Find("Canvas")) << "the controls hide with the player";
  level.Seconds(1.f);
  EXPECT_EQ((hiding->transform()->position() - spot).magnitude(), 0.f) << "the player's look does not move it";

  tap();
  EXPECT_FALSE(w.Find("Locker/HidingCamera"));
  EXPECT_EQ(engine::Camera::main(w)->transform(), own);
  EXPECT_EQ(engine::AudioListener::Ears(w), own);
  EXPECT_TRUE(w.Find("Canvas"));
  // The other client's view never changed.
  EXPECT_EQ(engine::Camera::main(level.w(0))->transform(), level.me(0)->transform()->Find("ViewCamera"));
}

}  // namespace
