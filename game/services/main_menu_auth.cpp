/*
 * Start chooses between an anonymous account and an Apple login. Without a bridge the account is
 * anonymous and LoginDecision returns at once. With one, a stored Apple user id leads to a
 * credential check, otherwise the first-start mark decides between a quick login and an anonymous
 * account. A received Apple credential is linked to the account, and the link's result waits in a
 * locked inbox until Update applies it on the main thread.
 */
#include "game/services/main_menu_auth.h"

#include "engine/core/world.h"
#include "game/common/preference_keys.h"
#include "game/services/nonce.h"
#include "platform/cloud/cloud_database.h"

namespace game {

namespace apple = platform::apple;
namespace cloud = platform::cloud;

namespace {
constexpr int kNonceLength = 32;
// Stored in Ch1 once a first start has chosen the anonymous account; any other stored value still
// counts as a first start.
constexpr int kFirstStartDone = 111;

std::string Describe(const apple::AuthorizationError& e) {
  return std::string(apple::ErrorCodeName(e.code)) + " " + e.text;
}
}  // namespace

MainMenuAuth* MainMenuAuth::Instance(engine::World& w) { return w.Shared<Statics>().Instance.get(); }

void MainMenuAuth::Start() {
  auto& s = world().Shared<Statics>();
  if (!s.Instance) {
    s.Instance = this;
    world().DontDestroyOnLoad(gameObject());
  } else if (s.Instance.get() != this) {
    // A later menu's copy goes at the end of the frame, after one round of start-up.
    world().Destroy(this);
  }
  _authorisation = &cloud::CloudAuth::Of(world());
  if (apple::IsCurrentPlatformSupported(world())) _appleSignInBridge = apple::CreateBridge(world());
  // Testing the pointer covers both an unsupported platform and a bridge that was not made.
  // LoginDecision reads the same pointer, so the bridge has to be created before it runs.
  if (!_appleSignInBridge) AuthAnonymosly();
  LoginDecision();
}

void MainMenuAuth::Update() {
  if (_appleSignInBridge) _appleSignInBridge->Update();
  std::optional<cloud::CloudUser> user;
  std::vector<std::pair<engine::LogLevel, std::string>> lines;
  {
    // The lock covers just the two swaps, so a worker thread is never held up by log writing.
    // Swapping with empty locals also clears the inbox, so each result is applied once.
    std::lock_guard lock(inbox_->mutex);
    user.swap(inbox_->user);
    lines.swap(inbox_->lines);
  }
  if (user) _user = std::move(user);
  for (auto& [level, text] : lines) world().log().Write(level, std::move(text));
}

void MainMenuAuth::OnDestroy() {
  if (recordToken_) cloud::CloudDatabase::Of(world()).Unsubscribe(recordToken_);
  recordToken_ = 0;
}

void MainMenuAuth::OnApplicationQuit() { prefs::Quits.Set(world().prefs(), prefs::Quits.Get(world().prefs()) + 1); }

void MainMenuAuth::SignInWithAppleButtonPressed() { LoginDecision(); }

void MainMenuAuth::AuthAnonymosly() {
  _authorisation = &cloud::CloudAuth::Of(world());
  // A signed-in account is reused, so pressing the button again creates no second one and merely
  // renews the record subscription.
  if (auto current = _authorisation->CurrentUser()) {
    _user = current;
    ObserveRecord(current->UserId);
    return;
  }
  engine::Handle<MainMenuAuth> self(this);
  _authorisation->SignInAnonymouslyAsync([self](const cloud::AuthResult& r) {
    if (!self) return;
    if (r.status != cloud::TaskStatus::Completed || !r.user) {
      self->world().log().Info("Неудачная авторизация");
      return;
    }
    self->_user = r.user;
    self->ObserveRecord(r.user->UserId);
  });
}

void MainMenuAuth::ObserveRecord(const std::string& userId) {
  auto& db = cloud::CloudDatabase::Of(world());
  // The token is the only means of unsubscribing, so the old subscription must end before its
  // token is overwritten. This keeps at most one record watched per component.
  if (recordToken_) db.Unsubscribe(recordToken_);
  engine::Handle<MainMenuAuth> self(this);
  recordToken_ = db.SubscribeValueChanged("users/" + userId, [self](const cloud::DataSnapshot& snap) {
    if (self && snap.rawJson) self->world().log().Info("PlayerData Loaded");
  });
}

void MainMenuAuth::LoginDecision() {
  if (!_appleSignInBridge) return;
  engine::Handle<MainMenuAuth> self(this);
  // The bridge keeps one revocation callback: one set by a copy that has removed itself since
  // goes to the surviving instance.
  _appleSignInBridge->SetCredentialsRevokedCallback([self, w = &world()](const std::string& text) {
    MainMenuAuth* target = self ? self.get() : Instance(*w);
    if (!target) return;
    target->world().log().Info("Received revoked callback " + text);
    // This only issues the request; its answer is delivered by the bridge's Update. The key
    // deleted next is therefore the revoked id, and a successful login stores its own id
    // afterwards.
    target->FullAppleLogin();
    target->world().prefs().DeleteKey(AppleUserIdKey);
  });
  engine::Preferences& p = world().prefs();
  // On a fresh install there is no id and Ch1 is not 111, so the account is anonymous and 111 is
  // written. The next decision still finds no id but sees 111 and tries the quick login. Once a
  // login succeeds the id is stored, and later decisions ask for its credential state instead.
  if (p.HasKey(AppleUserIdKey)) {
    std::string id = p.GetString(AppleUserIdKey);
    _appleSignInBridge->GetCredentialState(
        id,
        [self, id](apple::CredentialState state) {
          if (!self) return;
          switch (state) {
            case apple::CredentialState::Revoked:
            case apple::CredentialState::NotFound:
              self->FullAppleLogin();
              self->world().prefs().DeleteKey(AppleUserIdKey);
              break;
            case apple::CredentialState::Authorized:
              // No fresh credential comes with this answer, so nothing is linked.
              self->world().prefs().SetString(AppleUserIdKey, id);
              break;
            // A transferred id changes nothing: the key stays and no login starts.
            case apple::CredentialState::Transferred: break;
          }
        },
        [self](const apple::AuthorizationError& e) {
          if (self) self->world().log().Warning("Error while trying to get credential state " + Describe(e));
        });
  } else if (prefs::Ch1.Get(p) == kFirstStartDone) {
    QuickLogin();
  } else {
    AuthAnonymosly();
    prefs::Ch1.Set(p, kFirstStartDone);
  }
}

bool MainMenuAuth::MakeNonce(std::string& hashed) {
  NonceResult n = GenerateRandomNonce(kNonceLength);
  if (!n.ok) {
    world().log().Warning("Sign in with Apple skipped: " + n.error);
    return false;
  }
  // The hash goes into the Apple request and the raw text into the account link, so both must come
  // from the same call. On failure neither is touched, and callers must stop when this returns
  // false.
  _rawNonce = n.nonce;
  hashed = GenerateSHA256NonceFromRawNonce(_rawNonce);
  return true;
}

void MainMenuAuth::QuickLogin() {
  std::string hashed;
  if (!MakeNonce(hashed)) return;
  engine::Handle<MainMenuAuth> self(this);
  // Each request links with its own raw nonce, even when a second login has started since.
  std::string raw = _rawNonce;
  _appleSignInBridge->QuickLogin(
      hashed, [self, raw](std::shared_ptr<const apple::Credential> c) { if (self) self->OnAppleCredential(c, raw); },
      [self](const apple::AuthorizationError& e) {
        if (!self) return;
        self->world().log().Warning("Quick Login Failed " + Describe(e));
        // The fallback makes a nonce of its own rather than reusing the one from the failed
        // request.
        self->FullAppleLogin();
      });
}

void MainMenuAuth::FullAppleLogin() {
  // The revocation callback can bring a surviving instance here without passing LoginDecision's
  // bridge check, so it is repeated. QuickLogin is called only after that check.
  if (!_appleSignInBridge) return;
  std::string hashed;
  if (!MakeNonce(hashed)) return;
  engine::Handle<MainMenuAuth> self(this);
  std::string raw = _rawNonce;
  _appleSignInBridge->LoginWithAppleId(
      {.fullName = true, .email = true}, hashed,
      [self, raw](std::shared_ptr<const apple::Credential> c) { if (self) self->OnAppleCredential(c, raw); },
      [self](const apple::AuthorizationError& e) {
        // A failure here only logs, which ends the chain: quick login falls back to full login,
        // and full login to nothing.
        if (self) self->world().log().Warning("Sign in with Apple failed " + Describe(e));
      });
}

void MainMenuAuth::OnAppleCredential(const std::shared_ptr<const apple::Credential>& credential,
                                     const std::string& rawNonce) {
  // A null credential, or one of another kind than Apple ID, is dropped before the stored id or
  // the account is touched.
  const apple::AppleIdCredential* appleId = credential ? credential->AsAppleId() : nullptr;
  if (!appleId) return;
  world().prefs().SetString(AppleUserIdKey, appleId->User);
  // This shared pointer points at the Apple ID part but shares ownership of the whole credential,
  // so the part stays valid for as long as `_credential` keeps it.
  SignedWithApple(std::shared_ptr<const apple::AppleIdCredential>(credential, appleId), rawNonce);
}

void MainMenuAuth::SignedWithApple(std::shared_ptr<const apple::AppleIdCredential> credential, std::string rawNonce) {
  if (!credential) return;
  _credential = credential;
  _rawNonce = rawNonce;
  _authorisation = &cloud::CloudAuth::Of(world());
  // The token and the code are UTF-8 text already.
  auto link = cloud::CloudAuth::AppleCredential(credential->IdentityToken, rawNonce, credential->AuthorizationCode);
  // The result comes on a worker thread: it only leaves the user and a log line for Update.
  _authorisation->LinkWithCredentialAsync(std::move(link), [inbox = inbox_](const cloud::AuthResult& r) {
    // The callback holds the inbox by shared pointer and not the component, so a result that
    // arrives after the component's destruction still has a valid place to go.
    std::lock_guard lock(inbox->mutex);
    if (r.status == cloud::TaskStatus::Canceled) {
      inbox->lines.emplace_back(engine::LogLevel::Error, "LinkWithCredentialAsync was canceled.");
    } else if (r.status == cloud::TaskStatus::Faulted || !r.user) {
      inbox->lines.emplace_back(engine::LogLevel::Error, "LinkWithCredentialAsync encountered an error: " + r.error);
    } else {
      // If two results arrive between updates, the later user replaces the earlier one, while both
      // log lines are kept.
      inbox->user = r.user;
      inbox->lines.emplace_back(engine::LogLevel::Info, "Credentials successfully linked to the account: " + r.user->UserId);
    }
  });
}

void MainMenuAuth::Register(engine::TypeBuilder<MainMenuAuth>& t) {
  t.method<&MainMenuAuth::SignInWithAppleButtonPressed>("SignInWithAppleButtonPressed")
      .method<&MainMenuAuth::AuthAnonymosly>("AuthAnonymosly");
}

}  // namespace game
