#pragma once
// Sign in with Apple, reached through the sign-in bridge. This platform has no Apple sign-in:
// a world reports it unsupported unless a test installs a bridge (see FakeAppleSignIn).
#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace platform::apple {

/// What the bridge knows of an Apple user id.
enum class CredentialState { Revoked, Authorized, NotFound, Transferred };

/// The bridge's authorisation error codes.
enum class AuthorizationErrorCode { Unknown, Canceled, InvalidResponse, NotHandled, Failed };
/// The code's name ("Canceled").
const char* ErrorCodeName(AuthorizationErrorCode code);

struct AuthorizationError {
  AuthorizationErrorCode code = AuthorizationErrorCode::Unknown;
  std::string text;
};

/// A credential the bridge hands back: an Apple ID credential or another kind.
struct Credential {
  virtual ~Credential() = default;
  /// The Apple ID credential, or null for another kind.
  virtual const struct AppleIdCredential* AsAppleId() const { return nullptr; }
};

/// An Apple ID credential: the stable user id and two UTF-8 byte strings.
struct AppleIdCredential : Credential {
  std::string User;
  std::string IdentityToken;
  std::string AuthorizationCode;
  const AppleIdCredential* AsAppleId() const override { return this; }
};

/// A stored-password credential (the other kind a quick login may return).
struct PasswordCredential : Credential {
  std::string User;
  std::string Password;
};

/// What a full login asks for besides the identity.
struct LoginOptions {
  bool fullName = false;
  bool email = false;
};

using CredentialCallback = std::function<void(std::shared_ptr<const Credential>)>;
using ErrorCallback = std::function<void(const AuthorizationError&)>;

/// The sign-in bridge. Callbacks run inside Update(), on the caller's (main) thread.
class AppleSignInBridge {
 public:
  virtual ~AppleSignInBridge() = default;
  /// Delivers pending callbacks; call once a frame.
  virtual void Update() = 0;
  virtual void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) = 0;
  virtual void GetCredentialState(const std::string& userId, std::function<void(CredentialState)> onState,
                                  ErrorCallback onError) = 0;
  virtual void QuickLogin(const std::string& nonce, CredentialCallback onCredential, ErrorCallback onError) = 0;
  virtual void LoginWithAppleId(LoginOptions options, const std::string& nonce, CredentialCallback onCredential,
                                ErrorCallback onError) = 0;
};

/// How a world makes its bridge; none on this platform.
struct AppleSignInSupport {
  std::function<std::shared_ptr<AppleSignInBridge>()> make;
};

/// Whether the world's platform supports Sign in with Apple.
bool IsCurrentPlatformSupported(engine::World& world);
/// A bridge for the world, or null where unsupported.
std::shared_ptr<AppleSignInBridge> CreateBridge(engine::World& world);

}  // namespace platform::apple
