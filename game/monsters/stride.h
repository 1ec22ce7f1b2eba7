#pragma once
// Counts the ground an object covers and says when a foot comes down: one step per `stride`
// metres of horizontal travel, read from its position so it works on remote copies too.
#include "engine/math/vector.h"

namespace game {

struct Stride {
  /// Metres between two steps.
  float length = 0.7f;
  /// Moves of more than this in one frame are a teleport (a spawn, a pose snap), not walking.
  float teleport = 2.f;

  /// Feeds the current position; true when a foot came down since the last call.
  bool Advance(engine::Vector3 at) {
    if (!started_) {
      started_ = true;
      last_ = at;
      return false;
    }
    engine::Vector3 d = at - last_;
    d.y = 0.f;
    last_ = at;
    const float moved = d.magnitude();
    if (moved > teleport) return false;
    travelled_ += moved;
    if (travelled_ < length) return false;
    travelled_ -= length;
    if (travelled_ > length) travelled_ = 0.f;  // a long frame still sounds one step
    ++steps_;
    return true;
  }
  /// Steps so far (alternates the feet).
  int steps() const { return steps_; }

 private:
  bool started_ = false;
  engine::Vector3 last_{};
  float travelled_ = 0.f;
  int steps_ = 0;
};

}  // namespace game
