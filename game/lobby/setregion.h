#pragma once
// The four region buttons: each stores its region code for the lobby's next visit.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace game {

class setregion : public engine::Component {
 public:
  void Europe();
  void Russia();
  void USA();
  void ASIA();
  static void Register(engine::TypeBuilder<setregion>& t);
};

}  // namespace game
