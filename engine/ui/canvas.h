#pragma once
// A canvas holds UI elements drawn over the screen; a canvas group fades and gates a subtree.
#include "engine/core/reflection.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class GameObject;

/// Elements count only under a canvas. A switched-off canvas hides its elements from pointers.
class Canvas : public UiBehaviour {
 public:
  /// Higher draws on top (and takes pointers first). Nested canvases inherit their parent's
  /// order unless `overrideSorting` is set.
  int sortingOrder = 0;
  bool overrideSorting = false;

  /// The nearest canvas at or above `go` (enabled or not), or null.
  static Canvas* Of(const GameObject& go);
  /// Whether every canvas at or above `go` is enabled and there is at least one.
  static bool Visible(const GameObject& go);
  /// The canvas whose order sorts `go`: the nearest one that overrides, else the top-level one.
  static Canvas* SortingCanvas(const GameObject& go);

  void Awake() override;
  static void Register(TypeBuilder<Canvas>& t);
};

/// Alpha and the interaction switches of a subtree. Groups multiply and combine with the
/// groups above them unless `ignoreParentGroups` is set.
class CanvasGroup : public UiBehaviour {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  /// Whether the groups at and above `go` let pointers hit it.
  static bool AllowsRaycasts(const GameObject& go);
  /// Whether the groups at and above `go` let its controls react.
  static bool AllowsInteraction(const GameObject& go);
  /// The combined alpha of the groups at and above `go`.
  static float EffectiveAlpha(const GameObject& go);

  static void Register(TypeBuilder<CanvasGroup>& t);
};

}  // namespace engine
