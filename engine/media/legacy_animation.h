#pragma once
// The legacy clip player: a table of clip names and lengths, a default clip, play and stop.
// A clip plays for its length in game time (scaled by the time scale) unless it loops.
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/media/play_record.h"

namespace engine {

class Animation : public Component {
 public:
  /// The default clip's name.
  std::string clip;
  /// Clip names and their lengths in seconds (parallel lists).
  std::vector<std::string> clips;
  std::vector<float> lengths;
  bool playAutomatically = false;
  /// Clips play again from the start when they end.
  bool loop = false;

  /// Plays the default clip; false when there is none.
  bool Play();
  /// Plays a clip of the table from its start; false (logged) when it is not in the table.
  bool Play(const std::string& name);
  void Stop();
  void Stop(const std::string& name);
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;
  /// Length of a clip of the table, or -1.
  float LengthOf(const std::string& name) const;
  const PlayRecord<std::string>& clipsPlayed() const { return played_; }

  void Start() override;
  void OnDisable() override { Stop(); }
  static void Register(TypeBuilder<Animation>& t);

 private:
  std::string playing_;
  double until_ = 0;
  PlayRecord<std::string> played_;
};

}  // namespace engine
