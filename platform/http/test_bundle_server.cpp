/*
 * Serves one fixed body from a background thread for as long as the object lives. The constructor
 * binds the port, starts the listening thread and waits for it to run, so the address from url()
 * can normally be fetched as soon as it returns.
 */
#include "platform/http/test_bundle_server.h"

#include <chrono>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/http/content_bundle.h"

namespace platform::http {

TestBundleServer::TestBundleServer(std::string body) : server_(std::make_unique<httplib::Server>()) {
  server_->Get(kPath, [body = std::move(body)](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  // A failed bind leaves port 0 and no thread, which is why the destructor tests joinable().
  if (port_ <= 0) {
    port_ = 0;
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop that comes before the server runs is lost, and the join would never end.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestBundleServer::~TestBundleServer() {
  // stop() makes listen_after_bind() return; joining before it would wait forever.
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string TestBundleServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + kPath; }

std::string TestBundleServer::SampleBundle() {
  nlohmann::json object{{"name", "BundledObject"},
                        {"position", {0, 1, 0}},
                        {"components", {{{"type", "BoxCollider"}, {"fields", nlohmann::json::object()}}}}};
  return nlohmann::json{{"bundle", ContentBundle::kFormat},
                        {"version", ContentBundle::kVersion},
                        {"templates", {{"BundledObject", object}}},
                        {"assets", nlohmann::json::array()}}
      .dump();
}

}  // namespace platform::http
