/*
 * Stands in for the Apple bridge by turning scripted fields into callbacks. A request updates its
 * counters at once, picks its answer from the script as it stands at that moment and appends a
 * closure to pending_. Nothing reaches the caller until Update() runs those closures in the order
 * they were queued. Both kinds of login share Answer(), which builds the credential or the error
 * from the scripted outcome.
 */
#include "platform/apple/fake_apple_sign_in.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace platform::apple {

std::shared_ptr<FakeAppleSignIn> FakeAppleSignIn::InstallIn(engine::World& world) {
  auto fake = std::make_shared<FakeAppleSignIn>();
  // The factory holds a shared_ptr, so each call to make hands out this same fake, and a test
  // scripts the very object the game talks to.
  world.Shared<AppleSignInSupport>().make = [fake] { return fake; };
  return fake;
}

std::string FakeAppleSignIn::TokenFor(const std::string& user, const std::string& nonce) {
  return nlohmann::json{{"sub", user}, {"nonce", nonce}}.dump();
}

void FakeAppleSignIn::Revoke(std::string text) {
  pending_.push_back([this, text = std::move(text)] {
    // revoked_ is read at delivery, so a callback set after Revoke() but before the next Update()
    // still gets the notice.
    if (revoked_) revoked_(text);
  });
}

void FakeAppleSignIn::Update() {
  // Answers queued by a callback wait for the next Update, as the bridge's own queue does.
  std::deque<std::function<void()>> now;
  now.swap(pending_);
  for (auto& f : now) f();
}

void FakeAppleSignIn::SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) {
  revoked_ = std::move(callback);
}

void FakeAppleSignIn::GetCredentialState(const std::string& userId, std::function<void(CredentialState)> onState,
                                         ErrorCallback onError) {
  ++stateQueries;
  // A scripted error wins over a scripted state for the same id.
  if (auto e = stateErrors.find(userId); e != stateErrors.end()) {
    pending_.push_back([onError, err = e->second] {
      if (onError) onError(err);
    });
    return;
  }
  auto s = states.find(userId);
  CredentialState state = s == states.end() ? CredentialState::NotFound : s->second;
  pending_.push_back([onState, state] {
    if (onState) onState(state);
  });
}

void FakeAppleSignIn::Answer(const Outcome& o, const std::string& nonce, CredentialCallback onCredential,
                             ErrorCallback onError) {
  lastNonce = nonce;
  if (o.kind == Outcome::Kind::Error) {
    pending_.push_back([onError, err = o.error] {
      if (onError) onError(err);
    });
    return;
  }
  std::shared_ptr<const Credential> cred;
  if (o.kind == Outcome::Kind::AppleId) {
    auto a = std::make_shared<AppleIdCredential>();
    a->User = o.user;
    a->IdentityToken = TokenFor(o.user, nonce);
    // The counter goes up first, so the codes run "code-1", "code-2" and so on across both kinds
    // of login.
    a->AuthorizationCode = "code-" + std::to_string(++codes_);
    cred = a;
  } else {
    auto p = std::make_shared<PasswordCredential>();
    p->User = "player";
    cred = p;
  }
  pending_.push_back([onCredential, cred] {
    if (onCredential) onCredential(cred);
  });
}

void FakeAppleSignIn::QuickLogin(const std::string& nonce, CredentialCallback onCredential, ErrorCallback onError) {
  ++quickLogins;
  Answer(quickLogin, nonce, std::move(onCredential), std::move(onError));
}

void FakeAppleSignIn::LoginWithAppleId(LoginOptions options, const std::string& nonce, CredentialCallback onCredential,
                                       ErrorCallback onError) {
  ++fullLogins;
  lastOptions = options;
  Answer(fullLogin, nonce, std::move(onCredential), std::move(onError));
}

}  // namespace platform::apple
