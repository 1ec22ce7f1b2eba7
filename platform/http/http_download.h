#pragma once
// An HTTP GET on a worker thread with a timeout and a size cap. The caller polls isDone() from
// the main thread (a timed sequence waits on it) and then reads the result.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace platform::http {

struct DownloadOptions {
  /// Seconds allowed for connecting, and for each read or write.
  double timeoutSeconds = 10.0;
  /// A body larger than this is refused (the download stops as soon as it is exceeded).
  std::size_t maxBytes = 4u << 20;
};

struct DownloadResult {
  bool ok = false;
  int status = 0;
  std::string body;
  /// Why it failed: no connection, timeout, an HTTP status, too large, a malformed address.
  std::string error;
};

class HttpDownload {
 public:
  /// Starts fetching `url` ("http://host[:port]/path" or "https://...").
  static std::shared_ptr<HttpDownload> Start(const std::string& url, DownloadOptions options = {});
  ~HttpDownload();

  bool isDone() const { return state_->done.load(); }
  /// The outcome; meaningful once isDone().
  const DownloadResult& result() const { return state_->result; }
  /// Releases the body (the bundle has been read).
  void Release() { state_->result.body = std::string(); }

 private:
  struct State {
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    DownloadResult result;
  };
  HttpDownload() = default;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

/// Splits "scheme://host[:port]/path?query" into "scheme://host[:port]" and "/path?query"; false
/// for anything but http and https addresses with a host.
bool SplitUrl(const std::string& url, std::string& origin, std::string& path);

}  // namespace platform::http
