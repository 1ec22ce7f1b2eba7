// Sign-in: the anonymous account everywhere, and the Apple login decision where it is supported.
#include "game/services/main_menu_auth.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/game_types.h"
#include "platform/apple/fake_apple_sign_in.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/crypto.h"

namespace {

namespace apple = platform::apple;
namespace cloud = platform::cloud;
using Outcome = apple::FakeAppleSignIn::Outcome;

// Each test gets its own world with preferences, account and log of its own. The fake Apple bridge
// is null until WithApple is called, so tests that skip that call must not use it.
struct AuthFixture : ::testing::Test {
  engine::World w;
  std::shared_ptr<apple::FakeAppleSignIn> fake;

  AuthFixture() { game::RegisterGameTypes(); }
  // Has to come before Start, because the component decides on its kind of login during its first
  // frames.
  void WithApple() { fake = apple::FakeAppleSignIn::InstallIn(w); }
  // Creates the component and runs enough frames for its start-up. The returned pointer must not
  // be used when an instance already exists, since the new copy then removes itself.
  game::MainMenuAuth* Start(int frames = 4) {
    auto* auth = w.CreateObject("Auth")->AddComponent<game::MainMenuAuth>();
    Frames(frames);
    return auth;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Step(1.f / 60);
  }
  /// Links finish on a worker thread; their log line lands at the next frame.
  void SettleLinks() {
    // Waiting first and stepping afterwards matters: a frame run before the worker is done would
    // miss its log line.
    cloud::CloudAuth::Of(w).WaitForLinks();
    Frames(1);
  }
};

TEST_F(AuthFixture, WithoutAppleAndWithoutAnAccountExactlyOneAnonymousSignInIsMade) {
  Start();
  auto& auth = cloud::CloudAuth::Of(w);
  // The count covers requests and not successes, so a needless second attempt would show up as 2.
  EXPECT_EQ(auth.signInRequests(), 1);
  ASSERT_TRUE(auth.CurrentUser());
  EXPECT_EQ(game::MainMenuAuth::Instance(w)->_user->UserId, auth.CurrentUser()->UserId);
  EXPECT_EQ(cloud::CloudDatabase::Of(w).subscriptionCount(), 1u);
  EXPECT_FALSE(w.log().Contains("PlayerData Loaded"));  // no record yet
}

TEST_F(AuthFixture, TheRecordsArrivalIsLoggedAndAFailedSignInToo) {
  // Set before Start, because the sign-in request is made while Start runs its frames.
  cloud::CloudAuth::Of(w).FailNextSignIns(1);
  Start();
  EXPECT_TRUE(w.log().Contains("Неудачная авторизация"));
  // Only one failure was ordered, so this second attempt succeeds and gives the user whose ID the
  // record's path needs.
  game::MainMenuAuth::Instance(w)->AuthAnonymosly();
  Frames(2);
  auto user = cloud::CloudAuth::Of(w).CurrentUser();
  ASSERT_TRUE(user);
  cloud::CloudDatabase::Of(w).SetLocalRecord("users/" + user->UserId, {{"coins", 1}});
  Frames(1);
  EXPECT_TRUE(w.log().Contains("PlayerData Loaded"));
}

TEST_F(AuthFixture, ASecondCopyRemovesItselfAfterItsStartUpAndQuitsAreCounted) {
  auto* first = Start();
  // Created directly and not through Start, so that only two frames run and no pointer to the
  // short-lived copy is used.
  auto* second = w.CreateObject("Auth2")->AddComponent<game::MainMenuAuth>();
  (void)second;
  Frames(2);
  EXPECT_EQ(game::MainMenuAuth::Instance(w), first);
  EXPECT_EQ(w.FindObjectsOfType<game::MainMenuAuth>().size(), 1u);
  // Still one subscription: the removed copy must not leave one of its own behind.
  EXPECT_EQ(cloud::CloudDatabase::Of(w).subscriptionCount(), 1u);
  // Starting from 4 shows that the counter is raised and not just set. A second copy still alive
  // would count too and give 6.
  w.prefs().SetInt("Quits", 4);
  w.Quit();
  EXPECT_EQ(w.prefs().GetInt("Quits"), 5);
}

TEST_F(AuthFixture, AppleFirstStartSignsInAnonymouslyThenTheNextStartTriesAQuickLoginAndLinks) {
  WithApple();
  Start();
  // The first start leaves this value behind, and it sends the next start to the quick login. The
  // test of the failed quick login stores it by hand to skip the first start.
  EXPECT_EQ(w.prefs().GetInt("ch1"), 111);
  EXPECT_EQ(fake->quickLogins + fake->fullLogins, 0);
  ASSERT_TRUE(cloud::CloudAuth::Of(w).CurrentUser());

  // The next start of the game: same device, same account.
  w.Destroy(game::MainMenuAuth::Instance(w)->gameObject());
  Frames(1);
  fake->quickLogin = Outcome::Apple("001234.apple");
  auto* auth = Start();
  SettleLinks();
  EXPECT_EQ(fake->quickLogins, 1);
  EXPECT_EQ(w.prefs().GetString("AppleUserId"), "001234.apple");
  // The bridge got the hash of the raw nonce that went to the sign-in service.
  EXPECT_EQ(fake->lastNonce, cloud::Sha256Hex(auth->_rawNonce));
  EXPECT_TRUE(w.log().Contains("Credentials successfully linked"));
  ASSERT_TRUE(auth->_user);
  // The link turned the anonymous account into a permanent one, and the component's own user
  // reflects it.
  EXPECT_FALSE(auth->_user->IsAnonymous);
}

TEST_F(AuthFixture, AFailedQuickLoginFallsBackToTheFullLoginOnce) {
  WithApple();
  w.prefs().SetInt("ch1", 111);
  fake->quickLogin = Outcome::Fail(apple::AuthorizationErrorCode::Canceled, "none stored");
  fake->fullLogin = Outcome::Fail(apple::AuthorizationErrorCode::Failed, "no network");
  Start();
  EXPECT_TRUE(w.log().Contains(engine::LogLevel::Warning, "Quick Login Failed Canceled none stored"));
  EXPECT_TRUE(w.log().Contains(engine::LogLevel::Warning, "Sign in with Apple failed Failed no network"));
  // Exactly one, although the full login fails as well: a failure there must not start another
  // round.
  EXPECT_EQ(fake->fullLogins, 1);
  EXPECT_TRUE(fake->lastOptions.fullName && fake->lastOptions.email);
  EXPECT_FALSE(w.prefs().HasKey("AppleUserId"));
}

TEST_F(AuthFixture, TheStoredAppleIdsStateDecidesWhatHappens) {
  struct Case {
    const char* what;
    std::optional<apple::CredentialState> state;  // none: the query fails
    int fullLogins;
    bool keyKept;
  };
  // Not found and revoked mean that the stored ID is worthless: the key goes and a full login
  // runs. Authorized, transferred and a failed query all keep the key and ask the player nothing,
  // so being offline does not cost the stored login.
  const Case cases[] = {
      {"not found", apple::CredentialState::NotFound, 1, false},
      {"revoked", apple::CredentialState::Revoked, 1, false},
      {"authorized", apple::CredentialState::Authorized, 0, true},
      {"transferred", apple::CredentialState::Transferred, 0, true},
      {"error", std::nullopt, 0, true},
  };
  for (const Case& c : cases) {
    // A world per case instead of the fixture's, so that keys, counters and log lines of one case
    // cannot leak into the next.
    engine::World world;
    auto bridge = apple::FakeAppleSignIn::InstallIn(world);
    // The full login is made to fail so that it cannot store a new ID, which would hide that the
    // old key was deleted.
    bridge->fullLogin = Outcome::Fail(apple::AuthorizationErrorCode::Canceled, "closed");
    world.prefs().SetString("AppleUserId", "000777.apple");
    if (c.state) bridge->states["000777.apple"] = *c.state;
    else bridge->stateErrors["000777.apple"] = {apple::AuthorizationErrorCode::Unknown, "offline"};
    world.CreateObject("Auth")->AddComponent<game::MainMenuAuth>();
    for (int i = 0; i < 4; ++i) world.Step(1.f / 60);
    EXPECT_EQ(bridge->stateQueries, 1) << c.what;
    EXPECT_EQ(bridge->fullLogins, c.fullLogins) << c.what;
    EXPECT_EQ(bridge->quickLogins, 0) << c.what;
    EXPECT_EQ(world.prefs().HasKey("AppleUserId"), c.keyKept) << c.what;
    // The warning must appear exactly when the query fails, so this compares two bools and covers
    // its absence in the other four cases.
    EXPECT_EQ(world.log().Contains(engine::LogLevel::Warning,
                                   "Error while trying to get credential state Unknown offline"),
              !c.state)
        << c.what;
    // No Apple sign-in at start and ch1 was not reached: this component signs in nobody.
    EXPECT_EQ(cloud::CloudAuth::Of(world).signInRequests(), 0) << c.what;
  }
}

TEST_F(AuthFixture, ARevocationDuringPlayRunsTheFullLoginAndDeletesTheKey) {
  WithApple();
  w.prefs().SetString("AppleUserId", "000777.apple");
  fake->states["000777.apple"] = apple::CredentialState::Authorized;
  fake->fullLogin = Outcome::Fail(apple::AuthorizationErrorCode::Canceled, "closed");
  Start();
  // Shows that start-up kept the key, so its absence at the end is due to the revocation.
  ASSERT_TRUE(w.prefs().HasKey("AppleUserId"));
  fake->Revoke("user stopped using Apple ID");
  // The callback's effects are checked after frames have run, not right after Revoke.
  Frames(2);
  EXPECT_TRUE(w.log().Contains("Received revoked callback user stopped using Apple ID"));
  EXPECT_EQ(fake->fullLogins, 1);
  EXPECT_FALSE(w.prefs().HasKey("AppleUserId"));
}

TEST_F(AuthFixture, AFailedLinkKeepsTheAnonymousAccountAndLogsAnError) {
  WithApple();
  Start();
  auto* auth = game::MainMenuAuth::Instance(w);
  auto cred = std::make_shared<apple::AppleIdCredential>();
  cred->User = "000001.apple";
  // The token carries the hash of one nonce while the call below passes another, so the service
  // has to refuse the link.
  cred->IdentityToken = apple::FakeAppleSignIn::TokenFor("000001.apple", cloud::Sha256Hex("the right nonce"));
  auth->SignedWithApple(cred, "a different nonce");
  SettleLinks();
  EXPECT_TRUE(w.log().Contains(engine::LogLevel::Error, "LinkWithCredentialAsync encountered an error"));
  // The failed link must neither sign the player out nor change the account's kind.
  EXPECT_TRUE(cloud::CloudAuth::Of(w).CurrentUser()->IsAnonymous);
}

}  // namespace

namespace {

TEST_F(AuthFixture, ARevocationAfterASecondMenuLoadStillReachesTheSurvivingInstance) {
  WithApple();
  w.prefs().SetString("AppleUserId", "000777.apple");
  fake->states["000777.apple"] = apple::CredentialState::Authorized;
  fake->fullLogin = Outcome::Fail(apple::AuthorizationErrorCode::Canceled, "closed");
  Start();
  Start();  // the copy of a later menu load sets its callback, then removes itself
  EXPECT_EQ(w.FindObjectsOfType<game::MainMenuAuth>().size(), 1u);
  fake->Revoke("gone");
  Frames(2);
  EXPECT_TRUE(w.log().Contains("Received revoked callback gone"));
  // One login shows that a single callback ran: had both the removed copy and the survivor
  // answered, there would be two.
  EXPECT_EQ(fake->fullLogins, 1);
  EXPECT_FALSE(w.prefs().HasKey("AppleUserId"));
}

}  // namespace
