// Two players by the school's wardrobe: the one who taps to hide sees the hall through the
// wardrobe's camera, and the other no longer sees its body. With LANTERNS_DOCS_DIR set, the three
// frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/common/local_player.h"
#include "game/player/hiding.h"
#include "tests/game/game_room.h"
#include "tests/render/game_render_fixture.h"

namespace rendertest {
namespace {

class HidingRenderTest : public GameRenderTest {
 protected:
  void SetUp() override {
    GameRenderTest::SetUp();
    if (IsSkipped()) return;
    session.reset();  // the fixture's own client is not needed: two in a room instead
    r = std::make_unique<gametest::GameRoom>(2, 21);
    for (int k = 0; k < 2; ++k) r->w(k).input().SetScreenSize(width, height);
    r->Gather("54321");
    r->levels(0).LoadLevel(3);
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(r->InLevelWith(k, 2));
  }
  void Frames(int n) { r->h.Frames(n, gametest::kFrame); }
  std::unique_ptr<gametest::GameRoom> r;
};

TEST_F(HidingRenderTest, TheHiderSeesFromTheWardrobeAndTheOtherPlayerNoLongerSeesItsBody) {
  engine::World& watcher = r->w(0);
  engine::World& hider = r->w(1);
  engine::GameObject* a = game::FindLocalPlayer(watcher);
  engine::GameObject* b = game::FindLocalPlayer(hider);
  ASSERT_TRUE(a && b);
  // Both face east as they spawned: the watcher by the hall's west wall, the hider before the
  // wardrobe, in its volume.
  a->transform()->set_position({60.9f, 0.05f, 9.7f});
  b->transform()->set_position({64.f, 0.05f, 9.7f});
  Frames(30);
  auto* spot = hider.Find("Wardrobe")->GetComponent<game::Hiding_System>();
  ASSERT_TRUE(spot->text && spot->text->activeInHierarchy()) << "the hint is up";
  Picture seen = Draw(watcher);
  Keep("hiding-seen.png");
  Draw(hider);
  Keep("hiding-hint.png");
  hider.input().TouchDown(3, {960, 360});
  Frames(1);
  hider.input().TouchUp(3);
  Frames(10);
  Picture inside = Draw(hider);
  Keep("hiding-inside.png");
  EXPECT_TRUE(spot->HidingCamera->activeInHierarchy());
  EXPECT_FALSE(hider.Find("Canvas")) << "no controls while hiding";
  Picture gone = Draw(watcher);
  Keep("hiding-gone.png");
  EXPECT_GT(ChangedPixels(seen, gone), width * height / 200) << "the body is no longer drawn for the watcher";
}

}  // namespace
}  // namespace rendertest
