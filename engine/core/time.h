#pragma once
namespace engine {

/// A world's clock. Times are seconds; the caller steps the world with an explicit frame time.
struct Time {
  /// Scaled frame time; the fixed step while FixedUpdate runs.
  float deltaTime = 0.f;
  float unscaledDeltaTime = 0.f;
  float fixedDeltaTime = 0.02f;
  /// Scales frame time, fixed steps and game-time waits; 0 freezes them (Update still runs).
  float timeScale = 1.f;
  /// At most this many fixed steps in one frame; the rest of the backlog is dropped.
  int maxFixedStepsPerFrame = 8;
  double time = 0.0;  // scaled game time
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;
  double fixedTime = 0.0;
  long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
