// A swaying part follows the animator above it, whichever that is now: a held item's parts move
// with the hand that holds it, and lose it when it goes.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/media/animator.h"
#include "engine/render/sway.h"
#include "tests/support/harness.h"

namespace {

using namespace engine;

TEST(Sway, FollowsTheAnimatorAboveItAfterEveryMoveAddAndDestroy) {
  lanterns::test::Harness h;
  World& w = h.world();
  auto hand = [&](const char* name, bool crawling) {
    GameObject* go = w.CreateObject(name);
    go->AddComponent<Animator>()->SetBool("Crawl", crawling);
    return go;
  };
  GameObject* standing = hand("Standing", false);
  GameObject* crawling = hand("Crawling", true);
  GameObject* item = w.CreateObject("Item", standing->transform());
  GameObject* part = w.CreateObject("Part", item->transform());
  auto* sway = part->AddComponent<Sway>();
  sway->tiltWhen = "Crawl";
  sway->tiltAxis = {1, 0, 0};
  sway->tiltDegrees = 90;
  auto tilt = [&] { return Quaternion::Angle(Quaternion::identity(), part->transform()->localRotation()); };
  h.Seconds(2.f);
  EXPECT_LT(tilt(), 1.f) << "held by a standing hand";
  item->transform()->SetParent(crawling->transform());
  h.Seconds(2.f);
  EXPECT_GT(tilt(), 89.f) << "moved to a crawling hand";
  w.Destroy(crawling->GetComponent<Animator>());
  h.Seconds(2.f);
  EXPECT_LT(tilt(), 1.f) << "that hand's animator gone";
  item->AddComponent<Animator>()->SetBool("Crawl", true);
  h.Seconds(2.f);
  EXPECT_GT(tilt(), 89.f) << "an animator added on the way up";
}

}  // namespace
