#pragma once
// Keeps a cloud account on the device: anonymous everywhere, linked to the player's Apple ID
// where Sign in with Apple exists; watches the player's record "users/<id>". Survives scene loads.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "platform/apple/apple_sign_in.h"
#include "platform/cloud/cloud_auth.h"

namespace game {

class MainMenuAuth : public engine::Component {
 public:
  struct Statics {
    engine::Handle<MainMenuAuth> Instance;
  };
  /// The surviving instance of `w`, or null.
  static MainMenuAuth* Instance(engine::World& w);

  /// The preference key of the last Apple user id.
  static constexpr const char* AppleUserIdKey = "AppleUserId";

  /// The last Apple ID credential received.
  std::shared_ptr<const platform::apple::AppleIdCredential> _credential;
  /// The raw nonce sent with the last login request.
  std::string _rawNonce;
  /// The sign-in service.
  platform::cloud::CloudAuth* _authorisation = nullptr;
  /// The signed-in account.
  std::optional<platform::cloud::CloudUser> _user;
  /// Present only where Sign in with Apple is supported.
  std::shared_ptr<platform::apple::AppleSignInBridge> _appleSignInBridge;

  /// Registers or removes itself, makes the bridge, signs in and runs the login decision.
  void Start() override;
  /// Lets the bridge deliver its callbacks; takes over what a link result left.
  void Update() override;
  void OnDestroy() override;
  /// Raises "Quits" by 1.
  void OnApplicationQuit() override;

  /// Runs the login decision again (button).
  void SignInWithAppleButtonPressed();
  /// Ensures an account (the current one or a new anonymous one) and observes its record.
  void AuthAnonymosly();
  /// Links the account with an Apple ID credential obtained with `rawNonce`.
  void SignedWithApple(std::shared_ptr<const platform::apple::AppleIdCredential> credential, std::string rawNonce);

  static void Register(engine::TypeBuilder<MainMenuAuth>& t);

 private:
  /// What a link result leaves for the main thread (it arrives on a worker thread).
  struct LinkInbox {
    std::mutex mutex;
    std::optional<platform::cloud::CloudUser> user;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
  };
  void LoginDecision();
  void QuickLogin();
  void FullAppleLogin();
  void OnAppleCredential(const std::shared_ptr<const platform::apple::Credential>& credential,
                         const std::string& rawNonce);
  /// A fresh raw nonce kept in `_rawNonce`, and its hash; false (logged) when none could be made.
  bool MakeNonce(std::string& hashed);
  void ObserveRecord(const std::string& userId);

  std::shared_ptr<LinkInbox> inbox_ = std::make_shared<LinkInbox>();
  int recordToken_ = 0;
};

}  // namespace game
