#pragma once
// Starts the online services: the cloud dependency check, analytics collection and the app-open
// event on every creation; the one registered instance keeps an account signed in (anonymous
// fallback) and the device's open and quit counters.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "platform/cloud/cloud_auth.h"

namespace engine {
class Text;
}

namespace game {

class DataSave : public engine::Component {
 public:
  struct Statics {
    engine::Handle<DataSave> DataSaver;
  };
  /// The registered instance of `w`, or null.
  static DataSave* DataSaver(engine::World& w);

  /// The sign-in service in use.
  platform::cloud::CloudAuth* _authorisation = nullptr;
  /// The current account.
  std::optional<platform::cloud::CloudUser> _user;
  /// A diagnostic label (content).
  engine::Handle<engine::Text> _text;

  /// Starts the dependency check; the first instance registers and checks the user.
  void Awake() override;
  void OnDestroy() override;

  static void Register(engine::TypeBuilder<DataSave>& t);

 private:
  void OnStateChanged();
  void UserCheck();
  int stateToken_ = 0;
};

}  // namespace game
