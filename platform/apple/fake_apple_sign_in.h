#pragma once
// A scriptable sign-in bridge for tests and tools: credential states per user id, the outcome
// of the next quick and full logins, and a revocation notice. Every answer is queued and
// delivered by Update(), as the real bridge does.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/apple/apple_sign_in.h"

namespace platform::apple {

class FakeAppleSignIn : public AppleSignInBridge {
 public:
  /// What a login ends with.
  struct Outcome {
    enum class Kind { AppleId, Password, Error } kind = Kind::AppleId;
    /// The Apple user id of an AppleId outcome.
    std::string user = "000001.fake";
    AuthorizationError error;
    static Outcome Apple(std::string user) { return {Kind::AppleId, std::move(user), {}}; }
    static Outcome Password() { return {Kind::Password, "", {}}; }
    static Outcome Fail(AuthorizationErrorCode code, std::string text) { return {Kind::Error, "", {code, std::move(text)}}; }
  };

  /// Makes this world's platform support Sign in with Apple through a new fake, and returns it.
  static std::shared_ptr<FakeAppleSignIn> InstallIn(engine::World& world);

  // Script.
  /// State answered for `userId` (NotFound for ids never set).
  std::map<std::string, CredentialState> states;
  /// Errors answered instead of a state for these ids.
  std::map<std::string, AuthorizationError> stateErrors;
  Outcome quickLogin = Outcome::Fail(AuthorizationErrorCode::Canceled, "no stored credential");
  Outcome fullLogin;
  /// The Apple ID stops this game's access: the revoked callback runs at the next Update.
  void Revoke(std::string text);

  // What the game asked.
  int stateQueries = 0;
  int quickLogins = 0;
  int fullLogins = 0;
  std::string lastNonce;
  LoginOptions lastOptions;

  /// The identity token the fake issues: {"sub": user, "nonce": hashed nonce} as UTF-8 JSON.
  static std::string TokenFor(const std::string& user, const std::string& nonce);

  void Update() override;
  void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) override;
  void GetCredentialState(const std::string& userId, std::function<void(CredentialState)> onState,
                          ErrorCallback onError) override;
  void QuickLogin(const std::string& nonce, CredentialCallback onCredential, ErrorCallback onError) override;
  void LoginWithAppleId(LoginOptions options, const std::string& nonce, CredentialCallback onCredential,
                        ErrorCallback onError) override;

 private:
  void Answer(const Outcome& o, const std::string& nonce, CredentialCallback onCredential, ErrorCallback onError);
  std::deque<std::function<void()>> pending_;
  std::function<void(const std::string&)> revoked_;
  int codes_ = 0;
};

}  // namespace platform::apple
