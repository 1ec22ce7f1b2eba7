#pragma once
// The ping label: milliseconds to the room service and back, green below 100, red above; at
// exactly 100 the label keeps what it showed.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Text;
}

namespace game {

class PingCount : public engine::Component {
 public:
  /// The last ping time, milliseconds.
  int npingn = 0;
  /// The label (content).
  engine::Handle<engine::Text> textn;

  void Update() override;
  static void Register(engine::TypeBuilder<PingCount>& t);
};

}  // namespace game
