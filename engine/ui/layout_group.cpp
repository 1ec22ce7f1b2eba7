/*
 * Measures a group's active children, optionally resizes the group around them, then writes
 * anchors, size and position into each child. Both Rebuild methods take the same path:
 * LayoutChildren gathers, the content extent is summed, Fit adjusts the group, and the rectangle
 * read after that gives the free space that childAlignment divides. Linear groups keep the
 * children's own sizes along the main axis, while the grid imposes cellSize. Offsets run from the
 * group's top-left with y downwards until Place converts them to RectTransform's upward y.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {
namespace {
// Fractions of the free space before the content, per axis (y measured downwards).
Vector2 AlignmentOf(TextAnchor a) {
  // Relies on TextAnchor being declared row by row, three to a row. MiddleRight is 5, so 5 % 3 = 2
  // gives x 1.0 and 5 / 3 = 1 gives y 0.5.
  int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}
}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  // Tests the child's own active flag, not its parents', so a switched-off child leaves no gap in
  // the layout.
  for (Transform* c : transform()->children())
    if (c->gameObject()->activeSelf())
      if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

void LayoutGroup::Place(RectTransform& child, Vector2 topLeft, Vector2 size) {
  // Both anchors sit on the parent's top-left corner, which makes sizeDelta the whole size and
  // replaces any anchors the child had. The position then has to name the pivot, not the corner:
  // topLeft (10, 20), size (100, 40) and a centred pivot give (60, -40).
  child.anchorMin = child.anchorMax = {0.f, 1.f};
  child.sizeDelta = size;
  child.anchoredPosition = {topLeft.x + child.pivot.x * size.x, -topLeft.y - (1.f - child.pivot.y) * size.y};
}

void LayoutGroup::Fit(int axis, float size) {
  RectTransform* rt = rectTransform();
  if (!fitContent || !rt) return;
  // Applies the difference instead of assigning the size, because sizeDelta holds only what
  // exceeds the anchored span. The pivot stays put, so the growth spreads around it.
  float cur = axis ? rt->size().y : rt->size().x;
  (axis ? rt->sizeDelta.y : rt->sizeDelta.x) += size - cur;
}

void LayoutGroup::Register(TypeBuilder<LayoutGroup>& t) {
  t.field<&LayoutGroup::paddingLeft>("paddingLeft")
      .field<&LayoutGroup::paddingRight>("paddingRight")
      .field<&LayoutGroup::paddingTop>("paddingTop")
      .field<&LayoutGroup::paddingBottom>("paddingBottom")
      .field<&LayoutGroup::childAlignment>("childAlignment")
      .field<&LayoutGroup::fitContent>("fitContent");
}

void LinearLayoutGroup::Rebuild() {
  auto kids = LayoutChildren();
  const int main = axis_, cross = 1 - axis_;
  const float padMain = main ? static_cast<float>(paddingTop + paddingBottom) : static_cast<float>(paddingLeft + paddingRight);
  float total = 0;
  for (auto* k : kids) total += main ? k->size().y : k->size().x;
  // The empty test matters because size() is unsigned and 0 - 1 would wrap to a huge gap count.
  total += spacing * static_cast<float>(kids.empty() ? 0 : kids.size() - 1);
  Fit(main, total + padMain);

  // Read after Fit, which may just have changed this rectangle.
  Rect r = screenRect();
  Vector2 inner{r.width - static_cast<float>(paddingLeft + paddingRight),
                r.height - static_cast<float>(paddingTop + paddingBottom)};
  Vector2 align = AlignmentOf(childAlignment);
  float innerMain = main ? inner.y : inner.x, innerCross = main ? inner.x : inner.y;
  // With 400 pixels inside, 300 of content and centre alignment, the first child starts at 50.
  // Content that overflows makes this negative, so centred children stick out equally at both
  // ends.
  float pos = (innerMain - total) * (main ? align.y : align.x);
  for (auto* k : kids) {
    Vector2 size = k->size();
    if (childControlCross) (cross ? size.y : size.x) = innerCross;
    float sMain = main ? size.y : size.x, sCross = cross ? size.y : size.x;
    float off = (innerCross - sCross) * (cross ? align.y : align.x);
    Vector2 tl = main ? Vector2{off, pos} : Vector2{pos, off};
    // Only the left and top padding are added, since inner already excludes the padding of both
    // sides.
    Place(*k, tl + Vector2{static_cast<float>(paddingLeft), static_cast<float>(paddingTop)}, size);
    pos += sMain + spacing;
  }
}

void LinearLayoutGroup::Register(TypeBuilder<LinearLayoutGroup>& t) {
  t.base<LayoutGroup>().field<&LinearLayoutGroup::spacing>("spacing").field<&LinearLayoutGroup::childControlCross>(
      "childControlCross");
}

void GridLayoutGroup::Rebuild() {
  auto kids = LayoutChildren();
  Rect r = screenRect();
  const int n = static_cast<int>(kids.size());
  const float innerW = r.width - static_cast<float>(paddingLeft + paddingRight);
  int cols = 1;
  // A count below 1 is taken as 1, which also keeps the division below valid.
  int count = std::max(1, constraintCount);
  // Fixed rows round up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. The flexible case adds
  // one spacing to the width because the last column has no gap after it: 430 wide, cells of 100
  // and spacing 10 give 440 / 110 = 4. A step of zero or less leaves one column.
  if (constraint == GridConstraint::FixedColumnCount) cols = count;
  else if (constraint == GridConstraint::FixedRowCount) cols = std::max(1, (n + count - 1) / count);
  else if (cellSize.x + spacing.x > 0)
    cols = std::max(1, static_cast<int>(std::floor((innerW + spacing.x) / (cellSize.x + spacing.x))));
  const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  const float h = static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
  // Only the height is fitted; the width is an input that decides the flexible column count.
  Fit(1, h + static_cast<float>(paddingTop + paddingBottom));

  r = screenRect();
  // Aligns the columns really occupied: 2 children in a 4-column grid are centred as a block of 2.
  // The lower bound of 1 keeps the gap count from going negative.
  const int usedCols = std::min(cols, std::max(n, 1));
  const float w = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
  Vector2 inner{innerW, r.height - static_cast<float>(paddingTop + paddingBottom)};
  Vector2 align = AlignmentOf(childAlignment);
  Vector2 start{(inner.x - w) * align.x + static_cast<float>(paddingLeft), (inner.y - h) * align.y + static_cast<float>(paddingTop)};
  for (int i = 0; i < n; ++i) {
    Vector2 tl{start.x + static_cast<float>(i % cols) * (cellSize.x + spacing.x),
               start.y + static_cast<float>(i / cols) * (cellSize.y + spacing.y)};
    Place(*kids[static_cast<std::size_t>(i)], tl, cellSize);
  }
}

void GridLayoutGroup::Register(TypeBuilder<GridLayoutGroup>& t) {
  t.base<LayoutGroup>()
      .field<&GridLayoutGroup::cellSize>("cellSize")
      .field<&GridLayoutGroup::spacing>("spacing")
      .field<&GridLayoutGroup::constraint>("constraint")
      .field<&GridLayoutGroup::constraintCount>("constraintCount");
}

}  // namespace engine
