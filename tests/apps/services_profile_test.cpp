// A client's online services live in its profile folder: the settings file is read from there,
// and the cloud account is kept there between runs.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "apps/lanterns/lib/dump.h"
#include "apps/lanterns/lib/session.h"
#include "engine/core/world.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/service_settings.h"
#include "tests/apps/app_test_content.h"

namespace lanterns {
namespace {

namespace fs = std::filesystem;

// Runs two sessions, one after the other, on the same temporary profile folder, so what the second
// knows of the first can come only from disk. The settings file is written before the first
// session opens; that session signs in and its user id is noted. The second is built from the same
// options and must show the same user without a sign-in call.
TEST(ServicesProfile, SettingsComeFromTheClientsFolderAndTheAccountStaysThere) {
  fs::path dir = fs::temp_directory_path() / ("lanterns-services-" + std::to_string(::getpid()));
  // Clears what an aborted run with the same process id may have left, so no old account is picked
  // up.
  fs::remove_all(dir);
  fs::create_directories(dir / "client1");
  std::ofstream(dir / "client1" / "services.json") << R"({"ads": {"appKey": "from-file", "watchSeconds": 3}})";
  SessionOptions o;
  o.profileDir = dir.string();
  std::ostringstream out, err;
  std::string id;
  {
    // The inner block destroys this session before the next one opens the folder.
    Session session(o, test::AppTestContent(), out, err);
    auto& settings = platform::cloud::ServiceSettings::Of(session.world(1));
    EXPECT_EQ(settings.ads.appKey, "from-file");
    EXPECT_EQ(settings.ads.watchSeconds, 3.0);
    EXPECT_EQ(fs::path(settings.profileFolder), dir / "client1");
    auto& auth = platform::cloud::CloudAuth::Of(session.world(1));
    auth.SignInAnonymouslyAsync({});
    // The sign-in is asynchronous; it gets two steps to finish before the user is read.
    session.Step();
    session.Step();
    ASSERT_TRUE(auth.CurrentUser());
    id = auth.CurrentUser()->UserId;
    std::size_t cursor = 0;
    Json dump = MakeDump(session.world(1), 1, "none", cursor);
    EXPECT_EQ(dump["services"]["account"]["userId"], id);
    EXPECT_TRUE(dump["services"]["ads"].is_null());
  }
  Session again(o, test::AppTestContent(), out, err);
  std::size_t cursor = 0;
  EXPECT_FALSE(MakeDump(again.world(1), 1, "none", cursor).contains("services"));  // a dump starts nothing
  auto user = platform::cloud::CloudAuth::Of(again.world(1)).CurrentUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->UserId, id);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lanterns
