#pragma once
// A per-world service the frame loop calls at fixed points (physics, navigation, room service).
namespace engine {

struct SceneInfo;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  /// Lower runs first within each hook.
  virtual int order() const { return 0; }
  /// Step 1, after the frame's input is applied (UI pointer routing, taps).
  virtual void OnFrameStart() {}
  /// Step 3, once per fixed step, after FixedUpdate: the physics step and its trigger events.
  virtual void OnFixedStep(float /*dt*/) {}
  /// Step 4: dispatch what the room service received.
  virtual void OnNetworkDispatch() {}
  /// Step 5, after Update and before invokes and timed sequences (navigation agents).
  virtual void OnAfterUpdate() {}
  /// Step 6, after LateUpdate: write state streams and flush.
  virtual void OnNetworkFlush() {}
  /// Step 7, after deferred destroys.
  virtual void OnEndOfFrame() {}
  /// After a scene load swapped scenes, before the scene-loaded event.
  virtual void OnSceneLoaded(const SceneInfo&) {}
  /// Application quit, before the preference store's last flush.
  virtual void OnQuit() {}
};

}  // namespace engine
