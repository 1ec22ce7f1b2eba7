// Cloud start-up: the app-open event on every creation, one registered instance that keeps an
// account and the device counters; the analytics component's once-per-install rule.
#include "game/services/data_save.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/game_types.h"
#include "game/services/analytics_event1.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/cloud_auth.h"

namespace {

namespace cloud = platform::cloud;

void Frames(engine::World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step(1.f / 60);
}

TEST(DataSave, AFirstStartSignsInOnceZeroesTheCountersAndLaterStateChangesRaiseOpens) {
  game::RegisterGameTypes();
  engine::World w;
  for (const char* key : {"Opens", "Quits", "ClickerCount", "LevelsPlayed"}) w.prefs().SetInt(key, 7);
  auto* go = w.CreateObject("DataSave");
  auto* label = go->AddComponent<engine::Text>();
  go->AddComponent<game::DataSave>()->_text = label;
  Frames(w, 3);
  auto& auth = cloud::CloudAuth::Of(w);
  EXPECT_EQ(auth.signInRequests(), 1);
  for (const char* key : {"Opens", "Quits", "ClickerCount", "LevelsPlayed"}) EXPECT_EQ(w.prefs().GetInt(key, -1), 0) << key;
  EXPECT_EQ(label->text, "level_startapp_open");
  EXPECT_EQ(cloud::Analytics::Of(w).Count("app_open"), 1u);

  // Signed out, and the sign-in that follows fails: Opens keeps its raise, and the failure is logged.
  auth.FailNextSignIns(1);
  auth.SignOut();
  Frames(w, 2);
  EXPECT_EQ(w.prefs().GetInt("Opens"), 1);
  EXPECT_TRUE(w.log().Contains("Неудачная авторизация"));
  // Another sign-in changes the state again: Opens rises, and with an account there no third
  // request is made; the counters stay, since this component did not sign in.
  auth.SignInAnonymouslyAsync({});
  Frames(w, 2);
  EXPECT_EQ(auth.signInRequests(), 3);
  EXPECT_TRUE(auth.CurrentUser());
  EXPECT_EQ(w.prefs().GetInt("Opens"), 2);
}

TEST(DataSave, ASecondMenuLoadLogsAppOpenAgainWithoutASecondSubscription) {
  game::RegisterGameTypes();
  engine::World w;
  w.CreateObject("DataSave")->AddComponent<game::DataSave>();
  Frames(w, 3);
  auto& auth = cloud::CloudAuth::Of(w);
  EXPECT_EQ(auth.stateListenerCount(), 1u);
  auto* again = w.CreateObject("DataSave")->AddComponent<game::DataSave>();
  Frames(w, 2);
  EXPECT_EQ(cloud::Analytics::Of(w).Count("app_open"), 2u);
  EXPECT_EQ(auth.stateListenerCount(), 1u);
  EXPECT_NE(game::DataSave::DataSaver(w), again);
  EXPECT_EQ(auth.signInRequests(), 1);
}

TEST(AnalyticsEvent1, FirstStartEventsAreLoggedOncePerInstallWithTheStartRoomEvent) {
  game::RegisterGameTypes();
  engine::World w;
  auto* events = w.CreateObject("Analytics")->AddComponent<game::AnalyticsEvent1>();
  events->SetLog("first_start_online");
  events->SetLog("first_start_online");
  events->SetLog("first_start_offline");
  events->SetLog("opened_shop");
  events->SetLog("");
  EXPECT_EQ(cloud::Analytics::Of(w).Names(),
            (std::vector<std::string>{"spawned_in_startroom", "first_start_online", "first_start_offline", "opened_shop"}));
  for (const char* key : {"spawned_in_startroom", "first_start_online", "first_start_offline", "opened_shop"})
    EXPECT_EQ(w.prefs().GetInt(key), 1) << key;
  EXPECT_FALSE(w.prefs().HasKey(""));
}

}  // namespace
