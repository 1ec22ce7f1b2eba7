/*
 * Holds the client's single cloud account, in user_ and, when a folder is given, in a JSON file
 * that is read at construction and rewritten on each change. Sign-ins run as tasks on the main
 * thread queue, while links run on worker threads, so mutex_ guards user_ and workersMutex_ guards
 * the thread list. Signing in to a new account and signing out notify the state listeners; linking
 * answers only through its callback. The destructor waits for the links, because the workers use
 * this object.
 */
#include "platform/cloud/cloud_auth.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/cloud/cloud_services.h"
#include "platform/cloud/crypto.h"
#include "platform/cloud/main_thread_queue.h"

namespace platform::cloud {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxAccountFileBytes = 64 * 1024;
constexpr std::size_t kUserIdLength = 28;
constexpr std::size_t kMaxLinksInFlight = 16;

// Accepts 1 to 128 ASCII letters and digits. Ids made here have 28, so the limit leaves room for
// longer stored ones.
bool ValidUserId(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

/// A new account's id. The system's random source makes it, not the world's: whether a stored
/// account exists must not change the game's own random sequence (a replayed run would differ).
std::string NewUserId(engine::World& world) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint8_t bytes[kUserIdLength];
  if (!SecureRandomBytes(bytes, sizeof bytes)) {
    // Still an account: the world's generator stands in, and the log says so.
    world.log().Warning("cloud: the secure random source failed; the account id comes from the game's generator");
    for (auto& b : bytes) b = static_cast<std::uint8_t>(world.random().Range(0, 256));
  }
  std::string id;
  // The modulo leaves a slight bias, harmless for an id.
  for (std::uint8_t b : bytes) id += kChars[b % 62];
  return id;
}

}  // namespace

CloudAuth::CloudAuth(engine::World& world, MainThreadQueue& mainThread, std::string folder)
    : world_(world), mainThread_(mainThread) {
  // Without a folder file_ stays empty, which turns Load() and SaveLocked() into no-ops and keeps
  // the account in memory only.
  if (!folder.empty()) file_ = (fs::path(folder) / "cloud_account.json").string();
  Load();
}

CloudAuth::~CloudAuth() { WaitForLinks(); }

CloudAuth& CloudAuth::Of(engine::World& world) { return CloudServices::Of(world).auth(); }

void CloudAuth::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  auto size = fs::file_size(file_, ec);
  nlohmann::json doc;
  // The size is checked before reading so that a huge file is never pulled into memory. A file
  // skipped here leaves doc null, and one that fails to parse gives a discarded value rather than
  // an exception; neither is an object, so both end up in the damaged branch.
  if (!ec && size <= kMaxAccountFileBytes) {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    doc = nlohmann::json::parse(text.str(), nullptr, false);
  }
  CloudUser u;
  bool ok = doc.is_object() && doc.contains("userId") && doc["userId"].is_string();
  if (ok) {
    u.UserId = doc["userId"].get<std::string>();
    ok = ValidUserId(u.UserId);
    // Only the user id is required. A missing or mistyped flag keeps the default of CloudUser, and
    // provider entries that are not strings, or come after the eighth, are skipped.
    if (doc.contains("anonymous") && doc["anonymous"].is_boolean()) u.IsAnonymous = doc["anonymous"].get<bool>();
    if (doc.contains("providers") && doc["providers"].is_array())
      for (auto& p : doc["providers"])
        if (p.is_string() && u.providers.size() < 8) u.providers.push_back(p.get<std::string>());
  }
  if (!ok) {
    // Keep the damaged file for a look; the player signs in afresh.
    fs::rename(file_, file_ + ".damaged", ec);
    world_.log().Warning("cloud: the stored account is damaged and was set aside; a new one will be made");
    return;
  }
  user_ = std::move(u);
}

// The caller holds mutex_, as user_ is read here. With no user the file is removed, so a
// signed-out player is not signed in again at the next start.
void CloudAuth::SaveLocked() const {
  if (file_.empty()) return;
  std::error_code ec;
  if (!user_) {
    fs::remove(file_, ec);
    return;
  }
  nlohmann::json doc{{"userId", user_->UserId}, {"anonymous", user_->IsAnonymous}, {"providers", user_->providers}};
  std::string tmp = file_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << "\n";
    // On a write error the previous account file is left as it was.
    if (!out) return;
  }
  // Access is narrowed to the owner on the temporary file, before it takes the account file's
  // name.
  fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  // A rename replaces the old file whole: a crash leaves the old account or the new one.
  fs::rename(tmp, file_, ec);
}

// Returns a copy made under the lock, since a link worker may change the account at the same time.
std::optional<CloudUser> CloudAuth::CurrentUser() const {
  std::lock_guard lock(mutex_);
  return user_;
}

void CloudAuth::SignInAnonymouslyAsync(std::function<void(const AuthResult&)> done) {
  ++signInRequests_;
  mainThread_.Post([this, done = std::move(done)] {
    AuthResult r;
    bool changed = false;
    // Scripted failures are used up when the task runs, not when the sign-in is requested. After
    // FailNextSignIns(2, Canceled) the next two tasks report a cancelled sign-in and the third
    // goes through.
    if (failNext_ > 0) {
      --failNext_;
      r.status = failStatus_;
      r.error = failStatus_ == TaskStatus::Canceled ? "sign-in cancelled" : "sign-in failed";
    } else {
      // The lock ends with this branch, before the listeners and the continuation run, so they can
      // call CurrentUser(), which takes the same mutex.
      std::lock_guard lock(mutex_);
      // An account that is already there, loaded or linked, is returned unchanged and no listener
      // is notified.
      if (!user_) {
        user_ = CloudUser{};
        user_->UserId = NewUserId(world_);
        SaveLocked();
        changed = true;
      }
      r.status = TaskStatus::Completed;
      r.user = user_;
    }
    // Listeners hear of the new account before the caller's continuation runs.
    if (changed) NotifyStateChanged();
    if (done) done(r);
  });
}

void CloudAuth::LinkWithCredentialAsync(AuthCredential credential, std::function<void(const AuthResult&)> done) {
  ++linkRequests_;
  std::lock_guard lock(workersMutex_);
  // Finished threads stay in the list until joined, so they count too. The 17th call without a
  // WaitForLinks() between blocks until the 16 earlier links, callbacks included, are done.
  if (workers_.size() >= kMaxLinksInFlight) {
    for (auto& t : workers_) t.join();
    workers_.clear();
  }
  workers_.emplace_back([this, c = std::move(credential), done = std::move(done)] {
    AuthResult r = Link(c);
    // The callback runs on the worker thread, not on the main one.
    if (done) done(r);
  });
}

// Holds mutex_ throughout, so the account cannot be signed out between the checks and the save. A
// refusal fills in only the error and leaves the account untouched.
AuthResult CloudAuth::Link(const AuthCredential& c) {
  AuthResult r;
  std::lock_guard lock(mutex_);
  if (!user_) {
    r.error = "no account is signed in";
    return r;
  }
  if (c.provider != kAppleProvider) {
    r.error = "unknown credential provider";
    return r;
  }
  if (c.idToken.empty() || c.rawNonce.empty()) {
    r.error = "the credential has no identity token or nonce";
    return r;
  }
  // The identity token names the hashed nonce the login was asked with: it must be ours.
  auto token = nlohmann::json::parse(c.idToken, nullptr, false);
  if (token.is_object() && token.contains("nonce") &&
      (!token["nonce"].is_string() || token["nonce"].get<std::string>() != Sha256Hex(c.rawNonce))) {
    r.error = "the identity token was not issued for this nonce";
    return r;
  }
  bool linked = false;
  // Linking the same provider again succeeds without adding a second entry.
  for (auto& p : user_->providers) linked |= p == c.provider;
  if (!linked) user_->providers.push_back(c.provider);
  user_->IsAnonymous = false;
  SaveLocked();
  r.status = TaskStatus::Completed;
  r.user = user_;
  return r;
}

// The inner block releases mutex_ before the handlers run. Signing out twice notifies once, and
// because the file is removed too, the next sign-in makes a new id.
void CloudAuth::SignOut() {
  {
    std::lock_guard lock(mutex_);
    if (!user_) return;
    user_.reset();
    SaveLocked();
  }
  NotifyStateChanged();
}

// Returns the token for UnsubscribeStateChanged(), or 0 when the list is full and the handler was
// not kept.
int CloudAuth::SubscribeStateChanged(std::function<void()> handler) {
  if (listeners_.size() >= kMaxListeners) {
    world_.log().Warning("cloud: too many state-changed listeners; this one is ignored");
    return 0;
  }
  listeners_.emplace_back(nextToken_, std::move(handler));
  return nextToken_++;
}

void CloudAuth::UnsubscribeStateChanged(int token) {
  std::erase_if(listeners_, [token](auto& l) { return l.first == token; });
}

// Works from a list of tokens, looking each one up again: a handler removed on the way is skipped,
// and one added on the way waits for the next change.
void CloudAuth::NotifyStateChanged() {
  // A handler may subscribe or unsubscribe; each one present now is called once.
  std::vector<int> tokens;
  for (auto& l : listeners_) tokens.push_back(l.first);
  for (int t : tokens) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [t](auto& l) { return l.first == t; });
    if (it == listeners_.end()) continue;
    // Called through a copy, because a handler that unsubscribes itself or adds another would
    // otherwise destroy or move the function while it runs.
    auto f = it->second;
    f();
  }
}

void CloudAuth::FailNextSignIns(int n, TaskStatus status) {
  failNext_ = n;
  failStatus_ = status;
}

void CloudAuth::WaitForLinks() {
  std::vector<std::thread> done;
  {
    std::lock_guard lock(workersMutex_);
    // The threads are taken out under the lock but joined outside it, so other callers are not
    // held up; links started after the swap are not waited for.
    done.swap(workers_);
  }
  for (auto& t : done) t.join();
}

AuthCredential CloudAuth::AppleCredential(std::string idToken, std::string rawNonce, std::string authorizationCode) {
  return {kAppleProvider, std::move(idToken), std::move(rawNonce), std::move(authorizationCode)};
}

}  // namespace platform::cloud
