#pragma once
// One row of the settings panel's keys: it shows the key that does its action; pressed, it asks
// for a key and gives the next one pressed to the action (Escape leaves it as it was). When the
// key was another action's, that action takes this one's old key, and the panel's note says so.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace engine {
class Text;
}

namespace game {

class KeyBindingButton : public engine::Component {
 public:
  /// The action's name: "Forward", "Left", "Back", "Right", "Jump", "Run", "Crawl", "PickUp", "Drop".
  std::string action;
  /// Shows the key's name, or the prompt while waiting for a key.
  engine::Handle<engine::Text> caption;
  /// The action's label on the panel (named in the note when a key changes hands).
  engine::Handle<engine::Text> label;
  /// The panel's line that tells which action took the other key.
  engine::Handle<engine::Text> note;

  /// Waits for a key (the row's button calls it); another row that was waiting stops.
  void Listen();
  bool listening() const;
  void Update() override;
  void OnDisable() override;

  static void Register(engine::TypeBuilder<KeyBindingButton>& t);

 private:
  void Refresh();
};

}  // namespace game
