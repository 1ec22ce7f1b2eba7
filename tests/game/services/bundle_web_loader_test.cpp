// The bundle loader creates "BundledObject" from the test server; a failed download or a
// malformed bundle creates nothing, keeps the indicator shown and logs why.
#include "game/services/bundle_web_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/world.h"
#include "game/game_types.h"
#include "platform/cloud/service_settings.h"
#include "platform/http/test_bundle_server.h"
#include "tests/support/harness.h"

namespace {

namespace http = platform::http;

struct LoaderRun {
  lanterns::test::Harness h;
  engine::GameObject* indicator = nullptr;

  explicit LoaderRun(const std::string& url) {
    game::RegisterGameTypes();
    engine::World& w = h.world();
    indicator = w.CreateObject("Loading");
    auto* loader = w.CreateObject("Loader")->AddComponent<game::BundleWebLoader>();
    loader->loadBundle = indicator;
    loader->bundleUrl = url;
  }
  /// Steps until the loader has either created its object or said why not. The download runs
  /// in real time on a worker, so frames wait for the wall clock.
  void Finish() {
    engine::World& w = h.world();
    auto done = [&] { return w.Find("BundledObject(Clone)") || w.log().Contains("BundleWebLoader:"); };
    for (int i = 0; i < 20000 && !done(); ++i) {
      h.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done());
    h.Step();
  }
};

TEST(BundleWebLoader, CreatesTheBundledObjectFromTheTestServerAndHidesTheIndicator) {
  http::TestBundleServer server(http::TestBundleServer::SampleBundle());
  LoaderRun run(server.url());
  run.h.Step();
  EXPECT_TRUE(run.indicator->activeSelf());  // shown while it waits
  run.Finish();
  EXPECT_NE(run.h.world().Find("BundledObject(Clone)"), nullptr);
  EXPECT_FALSE(run.indicator->activeSelf());
}

TEST(BundleWebLoader, AFailedDownloadOrAMalformedBundleCreatesNothingAndKeepsTheIndicator) {
  http::TestBundleServer malformed("{\"bundle\": \"lanterns-bundle\", \"version\": 1, \"templates\": 5}");
  http::TestBundleServer good(http::TestBundleServer::SampleBundle());
  struct Case {
    const char* what;
    std::string url;
    const char* why;
  };
  const Case cases[] = {
      {"missing", "http://127.0.0.1:" + std::to_string(good.port()) + "/assetbundles/none", "HTTP status 404"},
      {"malformed", malformed.url(), "unusable"},
  };
  for (const Case& c : cases) {
    LoaderRun run(c.url);
    run.Finish();
    engine::World& w = run.h.world();
    EXPECT_EQ(w.Find("BundledObject(Clone)"), nullptr) << c.what;
    EXPECT_TRUE(run.indicator->activeSelf()) << c.what;
    EXPECT_TRUE(w.log().Contains(engine::LogLevel::Warning, c.why)) << c.what;
  }
}

TEST(BundleWebLoader, AnEmptyAddressUsesTheSettingsAndAnExpectedDigestIsEnforced) {
  http::TestBundleServer server(http::TestBundleServer::SampleBundle());
  LoaderRun run("");
  auto& settings = platform::cloud::ServiceSettings::Of(run.h.world()).bundles;
  settings.url = server.url();
  settings.sha256 = std::string(64, '0');
  run.Finish();
  EXPECT_EQ(run.h.world().Find("BundledObject(Clone)"), nullptr);
  EXPECT_TRUE(run.h.world().log().Contains("digest"));
}

}  // namespace
