#pragma once
// The drop controller paired with a grab manager: a tap on the carried object releases it on
// every client, and it falls under physics with its free tag again.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/common/pref_key.h"

namespace engine {
class Rig;
}

namespace game {

class GrabManagerBase;

/// What tells the three drop controllers apart.
struct DropStyle {
  const prefs::IntKey* pickUpMarker;
  /// The second `Drop` of a drop tap and the one of DropCamDie go buffered.
  bool dropBuffered;
  /// DropCamDie and DropLightDie act only on the owner's copy.
  bool dieOwnerOnly;
};

class DropBase : public engine::Component {
 public:
  /// The camera device (by name "CameraDevice"), the same again, and the flashlight.
  engine::Handle<engine::GameObject> currentWeapon, cam1, spotlight;
  engine::Handle<engine::Rig> rig, rigLight;
  engine::Handle<engine::GameObject> CameraPos, CameraPosLight;

  explicit DropBase(const DropStyle& style) : style_(style) {}

  /// The paired grab manager (each member keeps it in its own field).
  virtual GrabManagerBase* manager() const = 0;

  void Start() override;
  void Update() override;
  /// The local side of dropping the device / the flashlight (each sends its release once).
  void DropCam();
  void DropL();
  /// Remote calls: release on every client.
  void Drop();
  void DropLight();
  /// At the holder's death: drops what this player carries (nothing when it carries nothing).
  void DropCamDie();
  void DropLightDie();

 protected:
  template <class T> static void RegisterCommon(engine::TypeBuilder<T>& t);

 private:
  bool Mine() const;
  const DropStyle& style_;
};

class drop : public DropBase {
 public:
  engine::Handle<GrabManagerBase> gunManager;
  drop();
  GrabManagerBase* manager() const override { return gunManager.get(); }
  static void Register(engine::TypeBuilder<drop>& t);
};

class drop1 : public DropBase {
 public:
  engine::Handle<GrabManagerBase> gunmanager;
  drop1();
  GrabManagerBase* manager() const override { return gunmanager.get(); }
  static void Register(engine::TypeBuilder<drop1>& t);
};

class drop2 : public DropBase {
 public:
  engine::Handle<GrabManagerBase> gunManager;
  drop2();
  GrabManagerBase* manager() const override { return gunManager.get(); }
  static void Register(engine::TypeBuilder<drop2>& t);
};

/// Undoes the carried state: free physics, detached, tagged `tag`.
void MakeFree(engine::GameObject& go, const char* tag);

}  // namespace game
