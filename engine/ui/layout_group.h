#pragma once
// Layout groups place their active children's rectangles in a column, a row or a grid.
// They lay out every LateUpdate and on Rebuild(); children get top-left anchors.
#include "engine/ui/rect_transform.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class LayoutGroup : public UiBehaviour {
 public:
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  /// Grow or shrink the group's own rectangle along its layout to fit the children (as a
  /// content-size fitter would); needs point anchors on that axis.
  bool fitContent = false;

  /// Lays the children out now.
  virtual void Rebuild() = 0;
  void LateUpdate() override { Rebuild(); }

  static void Register(TypeBuilder<LayoutGroup>& t);

 protected:
  /// The active children that have a RectTransform, in order.
  std::vector<RectTransform*> LayoutChildren() const;
  /// Places `child` with its top-left corner at `topLeft` (pixels from this rect's top-left,
  /// y downwards) and the given size.
  static void Place(RectTransform& child, Vector2 topLeft, Vector2 size);
  /// Sets this group's own size on `axis` (0 x, 1 y) to `size` pixels when fitting content.
  void Fit(int axis, float size);
};

/// One after another along an axis: 0 a row (left to right), 1 a column (top to bottom).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.f;
  /// Stretch children across the group (height in a row, width in a column).
  bool childControlCross = false;
  void Rebuild() override;
  static void Register(TypeBuilder<LinearLayoutGroup>& t);

 protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

/// Cells of one size, filled row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
 public:
  Vector2 cellSize{100.f, 100.f};
  Vector2 spacing{};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
  void Rebuild() override;
  static void Register(TypeBuilder<GridLayoutGroup>& t);
};

}  // namespace engine

LANTERNS_ENUM(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
LANTERNS_ENUM(engine::GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount");
