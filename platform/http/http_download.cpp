/*
 * Fetches one address on a detached thread. Start hands the worker a shared state, the worker
 * fills in the result and then marks it done, and the destructor only raises the cancel flag in
 * that state. The body is collected in the worker and handed over only for status 200.
 */
#include "platform/http/http_download.h"

#include <chrono>
#include <thread>

#include <httplib.h>

namespace platform::http {

bool SplitUrl(const std::string& url, std::string& origin, std::string& path) {
  std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  std::string s = url.substr(0, scheme);
  if (s != "http" && s != "https") return false;
  std::size_t slash = url.find('/', scheme + 3);
  origin = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  if (origin.size() <= scheme + 3) return false;  // no host
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;  // no spaces or control bytes
  return true;
}

std::shared_ptr<HttpDownload> HttpDownload::Start(const std::string& url, DownloadOptions options) {
  std::shared_ptr<HttpDownload> d(new HttpDownload());
  std::string origin, path;
  if (!SplitUrl(url, origin, path)) {
    // A bad address still gives a download, already done and carrying an error, so callers handle
    // one kind of failure.
    d->state_->result.error = "not an http or https address";
    d->state_->done = true;
    return d;
  }
  // The worker holds the state, not the download: a loader that goes away mid-download only
  // cancels it, and nothing waits for the thread.
  std::thread([state = d->state_, origin, path, options] {
    httplib::Client client(origin);
    // 0.1 seconds becomes 100000 microseconds. The limit applies to connecting, reading and
    // writing separately, not to the whole download.
    auto timeout = std::chrono::microseconds(static_cast<long long>(options.timeoutSeconds * 1e6));
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    std::string body;
    bool tooLarge = false;
    auto res = client.Get(
        path,
        [&](const httplib::Response& r) {
          // A declared length over the cap is refused before any of the body is read.
          if (r.has_header("Content-Length")) {
            auto len = std::strtoull(r.get_header_value("Content-Length").c_str(), nullptr, 10);
            // Sets the flag and returns false in one step; false makes the client stop the
            // request.
            if (len > options.maxBytes) return !(tooLarge = true);
          }
          return !state->cancelled.load();
        },
        [&](const char* data, std::size_t n) {
          if (state->cancelled.load()) return false;
          // Counts what really arrives, which also covers a response that declares no length.
          if (body.size() + n > options.maxBytes) return !(tooLarge = true);
          body.append(data, n);
          return true;
        });
    DownloadResult& out = state->result;
    // Tested before res, because stopping from a callback makes the request fail too and would
    // hide the real reason.
    if (tooLarge) {
      out.error = "larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (!res) {
      out.error = state->cancelled ? "cancelled" : httplib::to_string(res.error());
    } else {
      out.status = res->status;
      if (res->status == 200) {
        out.ok = true;
        out.body = std::move(body);
      } else {
        out.error = "HTTP status " + std::to_string(res->status);
      }
    }
    // Set last, so the result is complete by the time done is seen.
    state->done = true;
  }).detach();
  return d;
}

// The worker notices the flag in its next header or data callback, so a connection attempt under
// way runs on until it succeeds or times out.
HttpDownload::~HttpDownload() { state_->cancelled = true; }

}  // namespace platform::http
