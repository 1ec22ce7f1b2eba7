#pragma once
// What LoadScene and LoadMenuScene share: a loading screen that asks the room service to load
// a level for the whole room and shows the progress until it is done.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"

namespace game {

/// The caption of a room-service loading bar: progress times 112, truncated, then " %"
/// (so 0.9 already shows 100).
std::string RoomLoadCaption(float progress);

class RoomLoadingScreen : public engine::Component {
 public:
  /// Kept for content; the room service owns the load.
  std::shared_ptr<engine::AsyncOperation> async;
  engine::Handle<engine::Text> BarTxt;
  engine::Handle<engine::Image> LoadBar;

  void Start() override;

  template <class T> static void RegisterBar(engine::TypeBuilder<T>& t) {
    t.template field<&RoomLoadingScreen::BarTxt>("BarTxt", engine::kRequiredRef)
        .template field<&RoomLoadingScreen::LoadBar>("LoadBar", engine::kRequiredRef);
  }

 protected:
  /// The build index this screen loads.
  virtual int level() const = 0;

 private:
  engine::Coroutine Load();
};

}  // namespace game
