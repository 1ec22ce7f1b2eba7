// What the level's interface shows as the game answers a player, on the drawn frame: after a
// hit the health bar drops at once and a pale trail shows what was lost until it drains away.
// With LANTERNS_DOCS_DIR set, the frame is also written there.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "game/common/local_player.h"
#include "platform/npc/player_health.h"
#include "tests/render/game_render_fixture.h"

namespace rendertest {
namespace {

class HudFeedbackRenderTest : public GameRenderTest {
 protected:
  Picture Frame() {
    presenter->Render(world());
    Picture p;
    p.rgba = presenter->renderer().ReadPixels(p.width, p.height);
    return p;
  }
  /// Pixels in the part of the bar from `from` to `to` (fractions of its width) that are pale
  /// (the trail), red (the bar) or neither.
  struct Shares {
    int pale = 0, red = 0, other = 0;
  };
  Shares Along(const Picture& p, float from, float to) {
    engine::Rect bar = engine::RectTransform::RectOf(*world().Find("MonsterCanvas/HealthBar"));
    Shares s;
    for (int x = static_cast<int>(bar.x + bar.width * from) + 2; x < static_cast<int>(bar.x + bar.width * to) - 2; ++x)
      for (int y = static_cast<int>(bar.y) + 4; y < static_cast<int>(bar.y + bar.height) - 4; ++y) {
        const std::uint8_t* px = p.At(x, y);
        if (px[0] > 180 && px[1] > 140 && px[2] > 90) ++s.pale;
        else if (px[0] > 120 && px[1] < 60 && px[2] < 60) ++s.red;
        else ++s.other;
      }
    return s;
  }
};

TEST_F(HudFeedbackRenderTest, AHitLeavesAPaleTrailOnTheHealthBarThatDrainsAway) {
  Run("pref set IsNewPlayer int 1\npref set ChooseLanguage int 1\nsolo\nseconds 1\n");
  engine::GameObject* me = game::FindLocalPlayer(world());
  ASSERT_NE(me, nullptr);
  me->GetComponent<npc::PlayerHealth>()->TakeDamage(40, "Rat");
  Run("seconds 0.25\n");
  Picture hit = Frame();
  Keep("hud-hit.png");
  Shares front = Along(hit, 0.f, 0.6f), lost = Along(hit, 0.6f, 1.f);
  EXPECT_GT(front.red, front.pale + front.other) << "the health left is red";
  EXPECT_GT(lost.pale, lost.red + lost.other) << "the health just lost is the pale trail";
  Run("seconds 1.5\n");
  Shares later = Along(Frame(), 0.6f, 1.f);
  EXPECT_EQ(later.pale, 0) << "the trail has drained down to the bar";
  EXPECT_EQ(later.red, 0) << "and the rest is the empty track";
}

}  // namespace
}  // namespace rendertest
