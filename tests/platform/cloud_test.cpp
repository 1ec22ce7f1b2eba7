// The local cloud backend: the account kept in the profile folder, links checked against the
// nonce, the database record, the analytics events file and the services settings.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "platform/cloud/analytics.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/cloud_services.h"
#include "platform/cloud/crypto.h"
#include "platform/cloud/service_settings.h"

namespace {

namespace cloud = platform::cloud;
namespace fs = std::filesystem;

// The path joins the process id and the running test's name, so two test processes or two tests do
// not share a folder. The name comes from current_test_info(), so build one only inside a running
// test. The tests declare it before the world, which makes the world go first and the folder after
// it.
struct TempFolder {
  fs::path path;
  TempFolder() {
    path = fs::temp_directory_path() / ("lanterns-cloud-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() { fs::remove_all(path); }
};

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The result does not come inside the call, so two steps are run to let it arrive. An empty return
// means the callback had not fired by then.
std::optional<cloud::AuthResult> SignIn(engine::World& w) {
  std::optional<cloud::AuthResult> out;
  cloud::CloudAuth::Of(w).SignInAnonymouslyAsync([&](const cloud::AuthResult& r) { out = r; });
  w.Step(1.f / 60);
  w.Step(1.f / 60);
  return out;
}

TEST(CloudAccount, TheAnonymousAccountIsKeptInTheProfileFolderForTheNextStart) {
  TempFolder dir;
  std::string id;
  {
    // The inner scope ends this world before the next one starts, so only the folder can carry the
    // account over; id is declared outside to survive it.
    engine::World w;
    cloud::ServiceSettings::Of(w).profileFolder = dir.path.string();
    EXPECT_FALSE(cloud::CloudAuth::Of(w).CurrentUser());
    auto r = SignIn(w);
    ASSERT_TRUE(r && r->status == cloud::TaskStatus::Completed && r->user);
    id = r->user->UserId;
    EXPECT_EQ(id.size(), 28u);
    EXPECT_TRUE(r->user->IsAnonymous);
    // A second request while signed in gives the same account, not a new one.
    auto again = SignIn(w);
    ASSERT_TRUE(again && again->user);
    EXPECT_EQ(again->user->UserId, id);
  }
  // This world makes no sign-in request and takes no step, so CurrentUser() has to find the
  // account in the folder by itself.
  engine::World next;
  cloud::ServiceSettings::Of(next).profileFolder = dir.path.string();
  auto user = cloud::CloudAuth::Of(next).CurrentUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->UserId, id);
  // The mask keeps the read, write and execute bits of other users, and all three must be off. The
  // group's bits are not looked at.
  EXPECT_EQ(fs::status(dir.path / "cloud_account.json").permissions() & fs::perms::others_all, fs::perms::none);
}

TEST(CloudAccount, ADamagedAccountFileIsSetAsideAndLogged) {
  TempFolder dir;
  // This is well-formed JSON, so it is the user id, full of path characters, that makes the file
  // count as damaged and not its syntax.
  std::ofstream(dir.path / "cloud_account.json") << "{\"userId\": \"../../etc\"}";
  engine::World w;
  cloud::ServiceSettings::Of(w).profileFolder = dir.path.string();
  EXPECT_FALSE(cloud::CloudAuth::Of(w).CurrentUser());
  EXPECT_TRUE(w.log().Contains(engine::LogLevel::Warning, "damaged"));
  EXPECT_TRUE(fs::exists(dir.path / "cloud_account.json.damaged"));
}

TEST(CloudAccount, StateChangedFiresBeforeTheSignInResultAndOnSignOut) {
  engine::World w;
  auto& auth = cloud::CloudAuth::Of(w);
  std::vector<std::string> order;
  // The handler asks CurrentUser() at the moment it fires, so "in" ahead of "result" proves the
  // user was already set when the sign-in callback ran.
  int token = auth.SubscribeStateChanged([&] { order.push_back(auth.CurrentUser() ? "in" : "out"); });
  auth.SignInAnonymouslyAsync([&](const cloud::AuthResult&) { order.push_back("result"); });
  w.Step(0.01f);
  w.Step(0.01f);
  // The handler is removed straight after this call with no step between, so "out" can only be
  // recorded if SignOut fires it before returning.
  auth.SignOut();
  auth.UnsubscribeStateChanged(token);
  // An empty callback is accepted, and with the handler gone this sign-in must add nothing to the
  // recorded order.
  auth.SignInAnonymouslyAsync({});
  w.Step(0.01f);
  EXPECT_EQ(order, (std::vector<std::string>{"in", "result", "out"}));
}

TEST(CloudAccount, ScriptedFailuresEndTheSignInWithTheirStatus) {
  engine::World w;
  // Only one failure is scripted: the first sign-in uses it up and leaves no user, and the second
  // completes normally.
  cloud::CloudAuth::Of(w).FailNextSignIns(1, cloud::TaskStatus::Canceled);
  auto r = SignIn(w);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, cloud::TaskStatus::Canceled);
  EXPECT_FALSE(cloud::CloudAuth::Of(w).CurrentUser());
  EXPECT_EQ(SignIn(w)->status, cloud::TaskStatus::Completed);
}

TEST(CloudAccount, ALinkIsCheckedOnAWorkerThreadAgainstTheNonceItsTokenNames) {
  engine::World w;
  ASSERT_TRUE(SignIn(w));
  auto& auth = cloud::CloudAuth::Of(w);
  struct Case {
    const char* what;
    cloud::AuthCredential credential;
    bool ok;
  };
  const std::string raw = "raw-nonce";
  // The token names the SHA-256 of the nonce while the credential carries the raw text.
  // "raw-nonce" therefore matches once hashed, and "other" does not.
  const std::string token = "{\"sub\":\"a1\",\"nonce\":\"" + cloud::Sha256Hex(raw) + "\"}";
  // Each refused case differs from the good one in a single part. The good one comes last because
  // it changes the account that is examined after the loop.
  Case cases[] = {
      {"another nonce", cloud::CloudAuth::AppleCredential(token, "other", "code"), false},
      {"no token", cloud::CloudAuth::AppleCredential("", raw, "code"), false},
      {"unknown provider", {"elsewhere", token, raw, "code"}, false},
      {"the nonce of the token", cloud::CloudAuth::AppleCredential(token, raw, "code"), true},
  };
  for (auto& c : cases) {
    std::optional<cloud::AuthResult> got;
    std::thread::id thread;
    auth.LinkWithCredentialAsync(c.credential, [&](const cloud::AuthResult& r) {
      got = r;
      thread = std::this_thread::get_id();
    });
    // The callback writes got and thread from another thread, so neither may be read before this
    // returns. No world step is run, so the link result does not depend on one.
    auth.WaitForLinks();
    ASSERT_TRUE(got) << c.what;
    EXPECT_NE(thread, std::this_thread::get_id()) << c.what;
    EXPECT_EQ(got->status == cloud::TaskStatus::Completed, c.ok) << c.what << ": " << got->error;
  }
  // Two of the refused links also named "apple", so a single entry here shows that failed attempts
  // leave nothing in the list.
  auto user = auth.CurrentUser();
  EXPECT_FALSE(user->IsAnonymous);
  EXPECT_EQ(user->providers, std::vector<std::string>{"apple"});
}

TEST(CloudDatabase, TheRecordIsDeliveredOnTheMainThreadAndMalformedPathsAreRefused) {
  TempFolder dir;
  std::ofstream(dir.path / "cloud_database.json") << R"({"users": {"abc": {"coins": 3}}})";
  engine::World w;
  cloud::ServiceSettings::Of(w).profileFolder = dir.path.string();
  auto& db = cloud::CloudDatabase::Of(w);
  // The optional tells a missing record (nullopt) from one that is there. The text is rewritten
  // without spaces: {"coins": 3} in the file arrives as {"coins":3}.
  std::vector<std::optional<std::string>> got;
  db.SubscribeValueChanged("users/abc", [&](const cloud::DataSnapshot& s) { got.push_back(s.rawJson); });
  db.SubscribeValueChanged("users/none", [&](const cloud::DataSnapshot& s) { got.push_back(s.rawJson); });
  EXPECT_TRUE(got.empty());  // not inside the call
  w.Step(0.01f);
  w.Step(0.01f);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::optional<std::string>("{\"coins\":3}"));
  EXPECT_EQ(got[1], std::nullopt);
  // The paths hold a parent step, an empty segment, nothing at all, a space and a leading slash. A
  // return of 0 means no subscription was made.
  for (const char* bad : {"users/../x", "users//x", "", "users/a b", "/users"})
    EXPECT_EQ(db.SubscribeValueChanged(bad, [](const cloud::DataSnapshot&) {}), 0) << bad;
}

TEST(Analytics, EventsGoToMemoryAndAsJsonLinesToTheProfileFolder) {
  TempFolder dir;
  engine::World w;
  cloud::ServiceSettings::Of(w).profileFolder = dir.path.string();
  auto& a = cloud::Analytics::Of(w);
  a.LogEvent(cloud::Analytics::kEventAppOpen);
  a.LogEvent("ad_impression", {{"currency", std::string("USD")}, {"value", 0.5}});
  // This name and the 41-letter one are counted as rejected. The event logged while collection is
  // off is neither kept nor counted, which is why rejected() ends at 2.
  a.LogEvent("Bad Name");
  a.LogEvent(std::string(41, 'a'));
  a.SetAnalyticsCollectionEnabled(false);
  a.LogEvent("dropped_while_off");
  EXPECT_EQ(a.Names(), (std::vector<std::string>{"app_open", "ad_impression"}));
  EXPECT_EQ(a.rejected(), 2u);
  // The file is read while the world still lives, so the lines must be on disk by now and not wait
  // for shutdown. An event without parameters gets no "params" key.
  EXPECT_EQ(Read(dir.path / "analytics.jsonl"),
            "{\"event\":\"app_open\"}\n{\"event\":\"ad_impression\",\"params\":{\"currency\":\"USD\",\"value\":0.5}}\n");
}

TEST(ServiceSettings, DefaultsHoldAndBadValuesAreLoggedWithoutTheirValue) {
  engine::World w;
  cloud::ServiceSettings s;
  EXPECT_EQ(s.bundles.url, "http://127.0.0.1:8089/assetbundles/testbundle");
  EXPECT_TRUE(s.ads.appKey.empty());
  // A bad value costs only its own setting: parsing still succeeds and good neighbours such as
  // watchSeconds and maxBytes are taken. A null revenueUsd simply leaves it unset.
  ASSERT_TRUE(cloud::ParseServiceSettings(R"({
    "ads": {"appKey": "sekrit-key-1", "fillRate": 3, "revenueUsd": null, "watchSeconds": 2},
    "chat": {"appId": 12345},
    "bundles": {"url": "file:///etc/passwd", "sha256": "ABC", "maxBytes": 1000}})",
                                          s, w.log()));
  EXPECT_EQ(s.ads.appKey, "sekrit-key-1");
  EXPECT_EQ(s.ads.fillRate, 1.0);
  EXPECT_FALSE(s.ads.revenueUsd);
  EXPECT_EQ(s.ads.watchSeconds, 2.0);
  EXPECT_EQ(s.bundles.url, "http://127.0.0.1:8089/assetbundles/testbundle");
  EXPECT_TRUE(s.bundles.sha256.empty());
  EXPECT_EQ(s.bundles.maxBytes, 1000u);
  for (const char* key : {"ads.fillRate", "chat.appId", "bundles.url", "bundles.sha256"})
    EXPECT_TRUE(w.log().Contains(engine::LogLevel::Warning, key)) << key;
  // Warnings name the key and leave out the value, since a settings file may hold keys that must
  // not end up in a log.
  EXPECT_FALSE(w.log().Contains("12345"));
  EXPECT_FALSE(w.log().Contains("sekrit"));
  // Text that is not JSON fails as a whole and leaves the settings from the earlier parse
  // untouched.
  EXPECT_FALSE(cloud::ParseServiceSettings("not json", s, w.log()));
  EXPECT_EQ(s.ads.appKey, "sekrit-key-1");
}

TEST(ServiceSettings, AMissingFileKeepsTheDefaults) {
  engine::World w;
  cloud::ServiceSettings s;
  // A missing file counts as success and logs no warning, unlike text that cannot be parsed.
  EXPECT_TRUE(cloud::LoadServiceSettings("/nonexistent/services.json", s, w.log()));
  EXPECT_EQ(s.ads.watchSeconds, 5.0);
  EXPECT_EQ(w.log().Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
