#pragma once
// The four language buttons: each stores its code under "Language" and has the two lists laid
// out again, since the texts change their lengths on the next frame.
#include <string>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace game {

class localization : public engine::Component {
 public:
  /// Seconds a list's layout group stays off before it lays the list out again.
  static constexpr float kRelayoutSeconds = 0.1f;

  /// The two lists; either may carry a vertical layout group.
  engine::Handle<engine::GameObject> t1, t2;

  void Ru();
  void Eng();
  void Por();
  void Ukr();

  static void Register(engine::TypeBuilder<localization>& t);

 private:
  void Choose(const char* code);
  engine::Coroutine Relayout(engine::Handle<engine::GameObject> list);
};

}  // namespace game
