#pragma once
// The cloud sign-in service of one client (local backend). The account lives in the profile
// folder ("cloud_account.json") so the same player is signed in on the next start.
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Log;
class World;
}  // namespace engine

namespace platform::cloud {

class MainThreadQueue;

/// A signed-in account.
struct CloudUser {
  std::string UserId;
  bool IsAnonymous = true;
  /// Linked providers ("apple").
  std::vector<std::string> providers;
};

enum class TaskStatus { Completed, Faulted, Canceled };

/// The result of a sign-in or link.
struct AuthResult {
  TaskStatus status = TaskStatus::Faulted;
  std::optional<CloudUser> user;
  std::string error;
};

/// A provider credential to link an account with.
struct AuthCredential {
  std::string provider;
  std::string idToken;
  std::string rawNonce;
  std::string accessToken;
};

class CloudAuth {
 public:
  /// The provider id of Apple credentials.
  static constexpr const char* kAppleProvider = "apple";
  /// A state-changed subscriber limit per world.
  static constexpr std::size_t kMaxListeners = 256;

  /// `folder` empty keeps the account in memory only.
  CloudAuth(engine::World& world, MainThreadQueue& mainThread, std::string folder);
  ~CloudAuth();
  CloudAuth(const CloudAuth&) = delete;
  CloudAuth& operator=(const CloudAuth&) = delete;

  /// The world's sign-in service.
  static CloudAuth& Of(engine::World& world);

  /// The signed-in account, if any (any thread).
  std::optional<CloudUser> CurrentUser() const;
  /// Signs in anonymously; `done` runs on the main thread at the next frame. When an account is
  /// signed in by then, that account is the result (no second account is made).
  void SignInAnonymouslyAsync(std::function<void(const AuthResult&)> done);
  /// Links the current account with `credential`; `done` runs on a worker thread.
  void LinkWithCredentialAsync(AuthCredential credential, std::function<void(const AuthResult&)> done);
  /// Signs out (the stored account is forgotten).
  void SignOut();

  /// Subscribes to the state-changed event (fires on the main thread when the signed-in account
  /// changes); returns a token for Unsubscribe, 0 when the limit is reached.
  int SubscribeStateChanged(std::function<void()> handler);
  void UnsubscribeStateChanged(int token);
  std::size_t stateListenerCount() const { return listeners_.size(); }

  // Scripting for tests and tools.
  /// The next `n` anonymous sign-ins end with `status` (Faulted or Canceled).
  void FailNextSignIns(int n, TaskStatus status = TaskStatus::Faulted);
  /// Anonymous sign-ins requested so far.
  int signInRequests() const { return signInRequests_; }
  /// Links requested so far.
  int linkRequests() const { return linkRequests_.load(); }
  /// Waits for every link in flight (tests; the destructor does it too).
  void WaitForLinks();

  /// The credential of the Apple provider from an identity token, raw nonce and authorization code.
  static AuthCredential AppleCredential(std::string idToken, std::string rawNonce, std::string authorizationCode);

 private:
  void Load();
  void SaveLocked() const;
  void NotifyStateChanged();
  AuthResult Link(const AuthCredential& c);

  engine::World& world_;
  MainThreadQueue& mainThread_;
  std::string file_;
  mutable std::mutex mutex_;
  std::optional<CloudUser> user_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextToken_ = 1;
  int signInRequests_ = 0;
  std::atomic<int> linkRequests_{0};
  int failNext_ = 0;
  TaskStatus failStatus_ = TaskStatus::Faulted;
  std::mutex workersMutex_;
  std::vector<std::thread> workers_;
};

}  // namespace platform::cloud
