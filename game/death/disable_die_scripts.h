#pragma once
// Small components bound to a character's death event: on the owner's copy they switch the
// mission component off, so a dead player claims nothing.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace net {
class NetworkView;
}

namespace game {

class diepanel;

/// The shared part: the mission component (set in content, or found on the character).
class DieScriptsBase : public engine::Component {
 public:
  engine::Handle<engine::Component> missionComplite;
  void Awake() override;
  /// On the owner's copy only, switches `missionComplite` off.
  void DropGun();
};

class disableDieScripts : public DieScriptsBase {
 public:
  engine::Handle<net::NetworkView> PV;
  void Awake() override;
  static void Register(engine::TypeBuilder<disableDieScripts>& t);
};

class DisableDieScripts22 : public DieScriptsBase {
 public:
  static void Register(engine::TypeBuilder<DisableDieScripts22>& t);
};

class DisableDieScripts3 : public DieScriptsBase {
 public:
  /// The character's death component.
  engine::Handle<diepanel> DIE;
  /// Enables the death screen's canvas of `DIE`.
  void LeaveGame();
  static void Register(engine::TypeBuilder<DisableDieScripts3>& t);
};

}  // namespace game
