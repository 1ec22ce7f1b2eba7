// Content bundles: what a bundle must be before anything is created from it, and downloads
// with their size cap and failures, against a test server on the loopback interface.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/game_types.h"
#include "platform/cloud/crypto.h"
#include "platform/http/content_bundle.h"
#include "platform/http/http_download.h"
#include "platform/http/test_bundle_server.h"

namespace {

namespace http = platform::http;

// Starts a download and polls it until it is done, at most 5000 times with a sleep of at least 1
// ms, so a stuck download fails the test instead of blocking it. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value. The default size cap is 1 << 20 =
// 1048576 bytes.
http::DownloadResult Fetch(const std::string& url, std::size_t maxBytes = 1 << 20) {
  auto d = http::HttpDownload::Start(url, {5.0, maxBytes});
  for (int i = 0; i < 5000 && !d->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(d->isDone());
  return d->result();
}

TEST(ContentBundle, ASoundBundleCreatesItsObjectAndABadOneIsRefusedWithItsReason) {
  game::RegisterGameTypes();
  const std::string good = http::TestBundleServer::SampleBundle();
  std::string deep = R"({"bundle":"lanterns-bundle","version":1,"templates":{"A":{"name":"A","x":)";
  // The brackets are balanced and the three braces close A, templates and the whole object, so
  // this is well-formed JSON and the refusal can only come from its 100 levels of nesting.
  deep += std::string(100, '[') + std::string(100, ']') + "}}}";
  struct Case {
    const char* what;
    std::string data;
    std::string digest;
    // A fragment looked for anywhere in the error text, so the rest of the wording may change
    // without breaking the table.
    const char* reason;  // empty: opens
  };
  const Case cases[] = {
      {"sound", good, "", ""},
      {"sound, expected digest", good, platform::cloud::Sha256Hex(good), ""},
      {"another digest", good, std::string(64, 'a'), "digest"},
      {"too large", good + std::string(2000, ' '), "", "larger"},
      {"not JSON", "\x89PNG....", "", "not a JSON"},
      {"no format", R"({"templates": {"A": {"name": "A"}}})", "", "version"},
      {"format of another type", R"({"bundle": 1, "version": "1", "templates": {"A": {"name": "A"}}})", "", "version"},
      {"no templates", R"({"bundle": "lanterns-bundle", "version": 1, "templates": {}})", "", "templates"},
      {"unknown component",
       R"({"bundle":"lanterns-bundle","version":1,"templates":{"A":{"name":"A","components":[{"type":"NoSuchThing"}]}}})",
       "", "invalid"},
      {"too deep", deep, "", "deeply"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The cap leaves 100 bytes above the good bundle. The "too large" case adds 2000 spaces, which
    // JSON allows at the end, so size alone makes it fail.
    auto bundle = http::ContentBundle::Open(c.data, c.digest, good.size() + 100, error);
    if (!*c.reason) {
      ASSERT_TRUE(bundle) << c.what << ": " << error;
      EXPECT_EQ(bundle->AssetNames(), std::vector<std::string>{"BundledObject"});
      engine::World w;
      // Asking for a name the bundle does not hold gives null, and the bundle must still be usable
      // for the next call.
      EXPECT_EQ(bundle->Instantiate(w, "Nothing", error), nullptr) << c.what;
      auto* go = bundle->Instantiate(w, "BundledObject", error);
      // Unloading comes before the object is looked at: what was created has to live on in the
      // world without the bundle.
      bundle->Unload();
      ASSERT_TRUE(go) << c.what << ": " << error;
      EXPECT_EQ(go->name(), "BundledObject(Clone)");
      EXPECT_NE(w.Find("BundledObject(Clone)"), nullptr);
    } else {
      EXPECT_FALSE(bundle) << c.what;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
  }
}

TEST(HttpDownload, TheTestServerServesTheBundleOnLoopbackAndFailuresSayWhy) {
  http::TestBundleServer server(http::TestBundleServer::SampleBundle());
  ASSERT_GT(server.port(), 0);
  auto ok = Fetch(server.url());
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.body, http::TestBundleServer::SampleBundle());

  std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  auto missing = Fetch(base + "/assetbundles/other");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "HTTP status 404");

  // The bundle is far over 10 bytes. Going past the cap must leave an empty body, not the first 10
  // bytes, so a caller cannot mistake a cut-off download for content.
  auto big = Fetch(server.url(), 10);
  EXPECT_FALSE(big.ok);
  EXPECT_TRUE(big.body.empty());
  EXPECT_EQ(big.error, "larger than 10 bytes");

  // A foreign scheme, no scheme, an empty host and a space in the path: all four get the same
  // error, which speaks of the address and not of a failed connection.
  for (const char* bad : {"ftp://127.0.0.1/x", "127.0.0.1/x", "http:///x", "http://host/a b"}) {
    auto r = Fetch(bad);
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_EQ(r.error, "not an http or https address") << bad;
  }
}

TEST(HttpDownload, NoServerListeningIsAFailureNotAHang) {
  int port = 0;
  {
    // The server is made only to obtain a port number. It is destroyed at the end of this block,
    // before the download starts, so the address is well formed but nobody answers there.
    http::TestBundleServer gone("");
    port = gone.port();
  }
  auto r = Fetch("http://127.0.0.1:" + std::to_string(port) + "/assetbundles/testbundle");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
