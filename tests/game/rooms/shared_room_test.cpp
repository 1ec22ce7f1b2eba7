// Two players in one room: both reach the level, each sees the other's character follow its
// owner, and the host alone runs the level's spawners.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/media/animator.h"
#include "engine/physics/rigidbody.h"
#include "game/common/local_player.h"
#include "game/player/custom_character_controller.h"
#include "game/rooms/level_spawners.h"
#include "game/rooms/surprise_spawner.h"
#include "net/network_view.h"
#include "net/stream.h"
#include "tests/game/game_room.h"

namespace {

using engine::Vector3;
using gametest::GameRoom;
using gametest::StickDriver;

// Runs whole clients in one process and compares their worlds, with client 0 as the host. In the
// two-player tests input goes into one world, the room is stepped, and the effect is read from the
// other world's copy, which CopyOf finds by network id. Time has to pass between cause and check,
// because a copy learns of changes only through replication. The spawner tests repeat over many
// seeds or draws, since placement is random. The last test hands one character's stream to another
// directly, without the network.
int CountNamed(engine::World& w, const std::string& name) {
  int n = 0;
  // The whole condition is worked out before it is added, so an object adds 1 or 0.
  for (auto* go : w.AllObjects()) n += go->name() == name && go->activeInHierarchy() && !go->destroyPending();
  return n;
}

// An object has the same view id on every client, so the original's id finds its counterpart here.
// The original must carry a NetworkView; the result is null when this client has no view with that
// id.
engine::GameObject* CopyOf(GameRoom& r, int client, engine::GameObject* original) {
  int id = original->GetComponent<net::NetworkView>()->viewID();
  net::NetworkView* v = r.rep(client).FindView(id);
  return v ? v->gameObject() : nullptr;
}

// Only the host asks for the level, and the guest has to follow it there, which the second wait
// confirms. The half second afterwards gives the objects created on entry time to reach the other
// client.
struct TwoPlayers : ::testing::Test {
  void SetUp() override {
    r.Gather("12345");
    r.levels(0).LoadLevel(3);
    ASSERT_TRUE(r.InLevelWith(0, 2));
    ASSERT_TRUE(r.InLevelWith(1, 2));
    r.Seconds(0.5f);
  }
  // Two clients and a fixed seed, so the random choices are the same in each run.
  GameRoom r{2, 11};
};

TEST_F(TwoPlayers, EachWorldHoldsTwoPlayerManagersAndTwoCharactersOneOfThemItsOwn) {
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(CountNamed(r.w(i), "PlayerManager(Clone)"), 2) << i;
    auto chars = r.w(i).FindGameObjectsWithTag("Player");
    ASSERT_EQ(chars.size(), 2u);
    int mine = 0;
    for (auto* c : chars) mine += c->GetComponent<net::NetworkView>()->IsMine();
    EXPECT_EQ(mine, 1) << i;
  }
  // The camera target of each world is its own character's.
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* target = r.w(i).FindWithTag("CameraTarget");
    ASSERT_NE(target, nullptr);
    // The camera target sits somewhere below the character, so its root is the character itself.
    EXPECT_EQ(target->transform()->root()->gameObject(), game::FindLocalPlayer(r.w(i)));
  }
}

TEST_F(TwoPlayers, TheOwnersWalkMovesItsCharacterAndTheOtherCopyFollowsWithinAFewTenthsOfAMetre) {
  engine::GameObject* mine = game::FindLocalPlayer(r.w(0));
  ASSERT_NE(mine, nullptr);
  engine::GameObject* copy = CopyOf(r, 1, mine);
  ASSERT_NE(copy, nullptr);
  const Vector3 start = mine->transform()->position();
  auto* ownerAnim = mine->GetComponent<engine::Animator>();
  auto* copyAnim = copy->GetComponent<engine::Animator>();
  ownerAnim->SetFloat("Blend", 0.42f);  // only streamed, so only the stream can bring it over

  StickDriver stick{r.w(0)};
  stick.Press();
  stick.Hold(0, 1);
  r.Seconds(1.5f);
  EXPECT_GT(Vector3::Distance(mine->transform()->position(), start), 5.f);
  // While walking: the copy trails by about its interpolation delay, never far.
  EXPECT_LT(Vector3::Distance(mine->transform()->position(), copy->transform()->position()), 2.f);
  // Being near the owner is not enough; the copy must also have left the start, which one that
  // never moved would fail.
  EXPECT_GT(Vector3::Distance(copy->transform()->position(), start), 4.f);
  EXPECT_NEAR(copyAnim->GetFloat("y"), ownerAnim->GetFloat("y"), 0.01f);
  EXPECT_NEAR(copyAnim->GetFloat("magnitude"), 1.f, 0.01f);
  EXPECT_NEAR(copyAnim->GetFloat("x"), 0.f, 0.01f);
  EXPECT_FLOAT_EQ(copyAnim->GetFloat("Blend"), 0.42f);
  stick.Release();
  // Stopped once the released input has decayed; half a second later the copy is there.
  ASSERT_TRUE(r.Until([&] {
    // Vertical speed is left out, so only the walk decides when the body counts as stopped.
    Vector3 v = mine->GetComponent<engine::Rigidbody>()->velocity;
    return Vector3(v.x, 0, v.z).magnitude() < 0.02f;
  }, 3));
  r.Seconds(0.5f);
  EXPECT_LT(Vector3::Distance(mine->transform()->position(), copy->transform()->position()), 0.3f);
  auto* own = mine->GetComponent<game::CustomCharacterController>();
  auto* other = copy->GetComponent<game::CustomCharacterController>();
  // The head and the aim point travel in the controller's own stream and not with the body's
  // position, so they are checked separately.
  EXPECT_LT(Vector3::Distance(own->head->position(), other->head->position()), 0.3f);
  EXPECT_LT(Vector3::Distance(own->AimTarget->position(), other->AimTarget->position()), 0.3f);
  EXPECT_LT(engine::Quaternion::Angle(mine->transform()->rotation(), copy->transform()->rotation()), 2.f);
}

TEST_F(TwoPlayers, RunningAndCrawlingReachTheCopysAnimator) {
  engine::GameObject* mine = game::FindLocalPlayer(r.w(0));
  engine::GameObject* copy = CopyOf(r, 1, mine);
  ASSERT_NE(copy, nullptr);
  // No Up follows, so the button stays pressed for the rest of the test.
  gametest::Finger(r.w(0), "RunButton", 4).Down();  // the run button, held
  r.Seconds(0.3f);
  EXPECT_TRUE(copy->GetComponent<engine::Animator>()->GetBool("Running"));
  EXPECT_FALSE(copy->GetComponent<engine::Animator>()->GetBool("Crawling"));
  // Changed on the owner's object alone; the copy hears of it over the network, hence another 0.3
  // s before the check.
  mine->GetComponent<game::CustomCharacterController>()->SetCrawling(true, 0);
  r.Seconds(0.3f);
  EXPECT_TRUE(copy->GetComponent<engine::Animator>()->GetBool("Crawling"));
}

TEST_F(TwoPlayers, ThisClientsTouchControlsDriveOnlyItsOwnCharacter) {
  engine::GameObject* mine = game::FindLocalPlayer(r.w(1));
  engine::GameObject* hostCopy = CopyOf(r, 1, game::FindLocalPlayer(r.w(0)));
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(hostCopy, nullptr);
  const Vector3 copyAt = hostCopy->transform()->position();
  auto* ownAnim = mine->GetComponent<engine::Animator>();
  auto* copyAnim = hostCopy->GetComponent<engine::Animator>();
  // The guest walks and drags the look panel; the host stands still.
  StickDriver stick{r.w(1)};
  stick.Press();
  stick.Hold(1, 0);
  gametest::Finger look(r.w(1), "LookPanel", 2);
  look.Down();
  float ownTurn = 0.f, copyTurn = 0.f;
  for (int i = 1; i <= 30; ++i) {
    // The offset grows with i, so the finger keeps moving in every frame of the loop.
    look.MoveBy({8.f * static_cast<float>(i), 0});
    r.h.Step(gametest::kFrame);
    ownTurn = std::max(ownTurn, ownAnim->GetFloat("MouseX"));
    // The copy is measured by absolute value, so a turn to either side would break the zero check.
    // Peaks are kept because the value can drop back once the finger rests.
    copyTurn = std::max(copyTurn, std::fabs(copyAnim->GetFloat("MouseX")));
  }
  look.Up();
  r.Seconds(0.5f);
  // Shows that the drag really reached the look panel; without it a zero on the copy would prove
  // nothing.
  EXPECT_GT(ownTurn, 1.f);
  EXPECT_EQ(copyTurn, 0.f);
  EXPECT_EQ(copyAnim->GetFloat("x"), 0.f);
  EXPECT_LT(Vector3::Distance(hostCopy->transform()->position(), copyAt), 0.05f);
}

TEST_F(TwoPlayers, OnlyTheHostsSpawnersPlaceAndTheGuestSeesWhatTheyPlaced) {
  const char* props[] = {"SchoolBag(Clone)", "Doll(Clone)", "Bucket(Clone)", "Globe(Clone)"};
  int placed = 0;
  for (const char* p : props) placed += CountNamed(r.w(0), p);
  int onGuest = 0;
  for (const char* p : props) onGuest += CountNamed(r.w(1), p);
  // How many props are placed depends on the seed, so the two worlds are compared with each other
  // and not with a fixed number.
  EXPECT_EQ(onGuest, placed);
  // An empty controller means that this spawner placed nothing; the guest's props must all have
  // come from the host.
  for (auto* s : r.w(1).FindObjectsOfType<game::SpawnG>()) EXPECT_FALSE(s->controller);
  for (auto* s : r.w(1).FindObjectsOfType<game::SurpriseSpawner>()) EXPECT_FALSE(s->controller);
  for (auto* s : r.w(1).FindObjectsOfType<game::SpawnG3>()) EXPECT_FALSE(s->controller);
  for (auto* s : r.w(1).FindObjectsOfType<game::SpawnG4>()) EXPECT_FALSE(s->controller);
  for (const char* p : props)
    for (auto* go : r.w(1).AllObjects())
      if (go->name() == p) {
        EXPECT_FALSE(go->GetComponent<net::NetworkView>()->IsMine());
      }
}

TEST(TwoPlayersOverALaggyLink, EachLoadsTheLevelOnceAndTheCopyStillCatchesUp) {
  GameRoom r(2, 5, server::LinkConditions{0.08, 0.03, 0});
  r.Gather("23456");
  r.levels(0).LoadLevel(3);
  ASSERT_TRUE(r.InLevelWith(0, 2));
  ASSERT_TRUE(r.InLevelWith(1, 2));
  r.Seconds(1.f);
  for (int i = 0; i < 2; ++i) {
    // A level loaded twice on the slow link would leave extra managers or characters here.
    EXPECT_EQ(CountNamed(r.w(i), "PlayerManager(Clone)"), 2) << i;
    EXPECT_EQ(r.w(i).FindGameObjectsWithTag("Player").size(), 2u) << i;
  }
  // The guest walks and the host watches, the opposite direction to the walk in the fixture's
  // test.
  engine::GameObject* mine = game::FindLocalPlayer(r.w(1));
  engine::GameObject* copy = CopyOf(r, 0, mine);
  ASSERT_NE(copy, nullptr);
  StickDriver stick{r.w(1)};
  stick.Press();
  stick.Hold(0.3f, 1);
  r.Seconds(1.f);
  stick.Release();
  // The copy gets time to cover what the delay held back before the two positions are compared.
  r.Seconds(1.5f);
  EXPECT_LT(Vector3::Distance(mine->transform()->position(), copy->transform()->position()), 0.3f);
}

// Two runs of the same room with the same seeds end in the same state, to the bit: nothing of a
// client hides outside its world.
TEST(TwoPlayersRunTwice, EndInTheSameState) {
  auto run = [] {
    GameRoom r(2, 21);
    r.Gather("34567");
    r.levels(0).LoadLevel(3);
    // ASSERT_TRUE cannot be used here: it returns without a value, and this lambda returns a
    // vector.
    EXPECT_TRUE(r.InLevelWith(1, 2));
    StickDriver a{r.w(0)}, b{r.w(1)};
    a.Press();
    b.Press();
    a.Hold(0.5f, 1);
    b.Hold(-0.2f, 0.8f);
    r.Seconds(1.5f);
    a.Release();
    r.Seconds(0.5f);
    std::vector<float> state;
    for (int i = 0; i < 2; ++i)
      for (auto* go : r.w(i).AllObjects()) {
        Vector3 p = go->transform()->position();
        // Positions are added in the order the world lists its objects, so a different number or
        // order of objects also breaks the comparison.
        state.insert(state.end(), {p.x, p.y, p.z});
      }
    return state;
  };
  std::vector<float> first = run(), second = run();
  // Two empty lists would compare equal, so the first must hold something.
  ASSERT_FALSE(first.empty());
  // Exact equality is intended: even a difference in the last bit means that the two runs
  // diverged.
  EXPECT_EQ(first, second);
}

TEST(Spawners, EachPlacesItsObjectWithProbabilityOneHalf) {
  int trials = 0, placed = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    GameRoom r(1, seed);
    r.Solo();
    ASSERT_TRUE(r.InLevelWith(0, 1));
    r.Seconds(0.1f);
    // Generic because the four spawner types come in lists of different types; all they need to
    // share is a controller member.
    auto count = [&](auto spawners) {
      for (auto* s : spawners) {
        ++trials;
        placed += static_cast<bool>(s->controller);
      }
    };
    count(r.w().FindObjectsOfType<game::SpawnG>());
    count(r.w().FindObjectsOfType<game::SurpriseSpawner>());
    count(r.w().FindObjectsOfType<game::SpawnG3>());
    count(r.w().FindObjectsOfType<game::SpawnG4>());
  }
  // 40 seeds with one spawner of each of the four types make 160 trials. A level with more or
  // fewer spawners would make the limits below wrong.
  ASSERT_EQ(trials, 160);
  // Four standard deviations around 80.
  EXPECT_GT(placed, 55);
  EXPECT_LT(placed, 105);
}

// Finds the point on which an object was placed, or -1 when it lies on none. The 1 cm limit suits
// objects set exactly on a point and still lying there; the world must have its SpawnGameManager1.
int PointIndex(engine::World& w, engine::GameObject* placed) {
  auto* points = game::SpawnGameManager1::Instance(w);
  for (int k = 0; k < points->count(); ++k)
    if (Vector3::Distance(points->Point(k)->position(), placed->transform()->position()) < 0.01f) return k;
  return -1;
}

TEST(Spawners, OverManyDrawsAHostsSpawnerPlacesHalfOfTheTime) {
  GameRoom r(1, 5);
  r.Solo();
  ASSERT_TRUE(r.InLevelWith(0, 1));
  auto* spawner = r.w().FindObjectOfType<game::SpawnG>();
  ASSERT_NE(spawner, nullptr);
  constexpr int kDraws = 1000;
  int placed = 0;
  for (int i = 0; i < kDraws; ++i) {
    // Cleared before each draw, so a controller found afterwards comes from this draw and not from
    // an earlier one.
    spawner->controller = nullptr;
    spawner->SpawnGg();
    if (engine::GameObject* go = spawner->controller.get()) {
      ++placed;
      // Removed at once, so that hundreds of placed objects do not pile up in the level.
      r.w().Destroy(go);
    }
    // A step every 50 draws, 20 in all, lets the pending removals take place without the cost of a
    // frame for each draw.
    if (i % 50 == 0) r.h.Step(gametest::kFrame);
  }
  // About five standard deviations (16 draws) each side of 500: a fixed seed keeps it stable,
  // and a probability off by a tenth lands a hundred draws away.
  EXPECT_GT(placed, 420);
  EXPECT_LT(placed, 580);
}

TEST(Spawners, TheSurpriseShowsOnlyOnTheHostAndOnlyForPointTwo) {
  bool sawPointTwo = false, sawOtherPoint = false, sawNothing = false;
  // Seeds are tried until all three outcomes have been seen, 80 at most, so the test usually ends
  // early and its length depends on the draws.
  for (std::uint64_t seed = 1; seed <= 80 && !(sawPointTwo && sawOtherPoint && sawNothing); ++seed) {
    GameRoom r(2, seed);
    // Gives each seed a five-digit room name of its own: seed 1 makes "51001" and seed 80 makes
    // "51080".
    r.Gather("5" + std::to_string(1000 + seed));
    r.levels(0).LoadLevel(3);
    ASSERT_TRUE(r.InLevelWith(0, 2));
    ASSERT_TRUE(r.InLevelWith(1, 2));
    r.Seconds(0.2f);
    auto* spawner = r.w(0).FindObjectOfType<game::SurpriseSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_TRUE(spawner->pashalkafun);
    const bool shown = spawner->pashalkafun->activeSelf();
    // The guest never shows it.
    auto* guests = r.w(1).FindObjectOfType<game::SurpriseSpawner>();
    ASSERT_TRUE(guests->pashalkafun);
    // Checked for every seed, whatever the host drew, so it also covers the rounds in which the
    // host shows it.
    EXPECT_FALSE(guests->pashalkafun->activeSelf()) << seed;
    if (!spawner->controller) {
      EXPECT_FALSE(shown) << seed;
      sawNothing = true;
    } else if (PointIndex(r.w(0), spawner->controller.get()) == 2) {
      EXPECT_TRUE(shown) << seed;
      sawPointTwo = true;
    } else {
      EXPECT_FALSE(shown) << seed;
      sawOtherPoint = true;
    }
  }
  // Without these three checks a run that never met one of the outcomes would pass with that rule
  // untested.
  EXPECT_TRUE(sawPointTwo);
  EXPECT_TRUE(sawOtherPoint);
  EXPECT_TRUE(sawNothing);
}

TEST(CharacterStream, HeadAimPointAndTheFourAnimatorFloatsTravelInThatOrder) {
  GameRoom r;
  r.Solo();
  ASSERT_TRUE(r.InLevelWith(0, 1));
  engine::GameObject* mine = game::FindLocalPlayer(r.w());
  auto* owner = mine->GetComponent<game::CustomCharacterController>();
  // All the numbers written differ from each other, so two values swapped in the stream would be
  // noticed.
  owner->head->SetPositionAndRotation({1, 2, 3}, engine::Quaternion::Euler(0, 30, 0));
  owner->AimTarget->SetPositionAndRotation({4, 5, 6}, engine::Quaternion::Euler(10, 0, 0));
  auto* a = owner->anim.get();
  a->SetFloat("Blend", 0.1f);
  a->SetFloat("x", 0.2f);
  a->SetFloat("y", 0.3f);
  a->SetFloat("magnitude", 0.4f);
  net::StreamWriter out;
  owner->OnSerializeView(out);
  // Position and rotation of the head are values 0 and 1, those of the aim point 2 and 3, and the
  // four floats 4 to 7.
  ASSERT_EQ(out.values().size(), 8u);
  EXPECT_LT(Vector3::Distance(std::get<Vector3>(out.values()[0]), Vector3(1, 2, 3)), 1e-4f);
  EXPECT_LT(Vector3::Distance(std::get<Vector3>(out.values()[2]), Vector3(4, 5, 6)), 1e-4f);
  const float floats[] = {0.1f, 0.2f, 0.3f, 0.4f};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(std::get<float>(out.values()[4 + k]), floats[k]);

  // A copy this client does not own reads the same values into the same places.
  engine::GameObject* copy =
      r.w().Instantiate(*gametest::Content()->FindTemplate("Character1"), Vector3{5, 0.1f, 0}, {});
  auto* reader = copy->GetComponent<game::CustomCharacterController>();
  net::StreamReader in(out.values(), &r.w().log(), "test");
  // The overload that takes a reader must consume the values in the order in which the writer's
  // overload produced them.
  reader->OnSerializeView(in);
  EXPECT_LT(Vector3::Distance(reader->head->position(), Vector3(1, 2, 3)), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(reader->head->rotation(), engine::Quaternion::Euler(0, 30, 0)), 0.01f);
  EXPECT_LT(Vector3::Distance(reader->AimTarget->position(), Vector3(4, 5, 6)), 1e-4f);
  EXPECT_FLOAT_EQ(reader->anim->GetFloat("Blend"), 0.1f);
  EXPECT_FLOAT_EQ(reader->anim->GetFloat("x"), 0.2f);
  EXPECT_FLOAT_EQ(reader->anim->GetFloat("y"), 0.3f);
  EXPECT_FLOAT_EQ(reader->anim->GetFloat("magnitude"), 0.4f);

  // A short stream is logged and its rest skipped; nothing crashes.
  std::vector<engine::Value> shortStream(out.values().begin(), out.values().begin() + 3);
  // The fourth value should be the aim point's rotation but is a string, so reading fails there,
  // before any of the floats.
  shortStream.push_back(std::string("not a quaternion"));
  net::StreamReader bad(shortStream, &r.w().log(), "test");
  // 0.9 is neither the 0.2 read before nor a zero, so either of them written over it would show.
  reader->anim->SetFloat("x", 0.9f);
  reader->OnSerializeView(bad);
  EXPECT_FLOAT_EQ(reader->anim->GetFloat("x"), 0.9f);
  // Looks for the name that was given to the reader, which the warning carries.
  EXPECT_TRUE(r.w().log().Contains(engine::LogLevel::Warning, "test"));
}

}  // namespace
