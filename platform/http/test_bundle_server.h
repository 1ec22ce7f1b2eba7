#pragma once
// A small HTTP server on the loopback interface, on a free port, serving one bundle at
// "/assetbundles/testbundle" (tests, and a developer trying the bundle loader).
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace platform::http {

class TestBundleServer {
 public:
  static constexpr const char* kPath = "/assetbundles/testbundle";

  /// Serves `body` at kPath; other paths answer 404. Listens on 127.0.0.1 only.
  explicit TestBundleServer(std::string body);
  ~TestBundleServer();
  TestBundleServer(const TestBundleServer&) = delete;
  TestBundleServer& operator=(const TestBundleServer&) = delete;

  /// 0 when no port could be bound.
  int port() const { return port_; }
  /// "http://127.0.0.1:<port>/assetbundles/testbundle".
  std::string url() const;

  /// A bundle whose one template, "BundledObject", is a plain object with a box collider.
  static std::string SampleBundle();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace platform::http
