/*
 * Flattens the world's canvases into one list of draw items. BuildUiFrame first has a Walker note
 * which controls, focused fields and scroll views affect which elements, then walks each top-level
 * canvas depth first. The walk appends items to a group per sorting canvas and hands clip and turn
 * down to the children. Groups are sorted only at the end, so a nested canvas with its own order
 * can land before or after its parent's whole group.
 */
#include "engine/render/ui_frame.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/highlight.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

// Rectangles that do not meet give zero size, not a negative one: x ranges 0 to 100 and 150 to 200
// give x 150, width 0.
Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

/// The text with at most `maxLines` lines (0: all), markup kept.
std::string CutLines(const std::string& s, int maxLines) {
  if (maxLines <= 0) return s;
  int lines = 0;
  // Cuts before the line break that would start one line too many: a limit of 2 stops at the
  // second break. Wrapped lines do not count.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' && ++lines == maxLines) return s.substr(0, i);
  return s;
}

// State of one build. Prepare must fill the lookups before the first Visit, which only reads them;
// the raw pointers are good just while the world's objects stay put.
struct Walker {
  World& world;
  std::map<const Graphic*, const Selectable*> controls;  // graphic -> the control it shows
  std::set<const Text*> caretTexts;
  std::set<const GameObject*> clippers;
  struct Group { int order; std::vector<UiDrawItem> items; };
  std::deque<Group> groups;  // a deque keeps each group in place while more are added

  void Prepare() {
    for (Selectable* s : world.FindObjectsOfType<Selectable>()) {
      const Graphic* g = s->targetGraphic.get();
      if (!g) g = s->gameObject()->GetComponent<Graphic>();
      if (g) controls[g] = s;
      if (auto* f = dynamic_cast<InputField*>(s); f && f->isFocused() && f->textComponent)
        caretTexts.insert(f->textComponent.get());
    }
    for (ScrollRect* s : world.FindObjectsOfType<ScrollRect>())
      clippers.insert(s->viewport ? s->viewport->gameObject() : s->gameObject());
  }

  void Emit(std::vector<UiDrawItem>& out, UiDrawItem item, bool clipped, Rect clip, const GameObject& go,
            const ScreenTurn& turn = {}) {
    item.turn = turn;
    item.clipped = clipped;
    item.clip = clip;
    item.object = go.name();
    out.push_back(std::move(item));
  }

  // An inactive object or a switched-off canvas ends the walk for its whole subtree, while a
  // disabled graphic is only skipped itself.
  void Visit(const GameObject& go, std::vector<UiDrawItem>& out, bool clipped, Rect clip, const ScreenTurn& above) {
    if (!go.activeInHierarchy()) return;
    auto* canvas = go.GetComponent<Canvas>();
    if (canvas && !canvas->enabled()) return;
    std::vector<UiDrawItem>* target = &out;
    if (canvas && canvas->overrideSorting && go.transform()->parent())
      target = &groups.emplace_back(Group{canvas->sortingOrder, {}}).items;
    auto items = [&]() -> std::vector<UiDrawItem>& { return *target; };

    Rect rect = RectTransform::RectOf(go);
    ScreenTurn turn = above.After(ScreenTurn::Own(go));
    // Already combines the groups above, so it is not handed down to the children, where it would
    // count twice.
    float alpha = CanvasGroup::EffectiveAlpha(go);
    for (Graphic* g : go.GetComponents<Graphic>()) {
      if (!g->enabled()) continue;
      Color c = WithAlpha(g->color, alpha);
      if (auto it = controls.find(g); it != controls.end())
        c = TintForState(c, it->second->IsInteractable(), it->second->isPressed());
      if (auto* text = dynamic_cast<Text*>(g)) {
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Text;
        item.rect = rect;
        std::string shown = CutLines(text->text, text->maxVisibleLines);
        item.runs = text->richText ? ParseRichText(shown, c, text->fontSize)
                                   : std::vector<UiTextRun>{{shown, c, text->fontSize}};
        item.caret = caretTexts.count(text) != 0;
        // A focused empty field still needs its item, to carry the caret.
        if (item.runs.empty() && !item.caret) continue;
        Emit(items(), std::move(item), clipped, clip, go, turn);
        continue;
      }
      auto* image = dynamic_cast<Image*>(g);
      // Tests the quad only: an image with a fully transparent colour still shows its sprite's
      // glyph, which takes its colour from the sprite's tint.
      if (c.a > 0.001f) {
        UiDrawItem quad;
        quad.rect = rect;
        quad.color = c;
        // Filled from the left: 200 pixels at 0.25 leave a quad 50 wide. The glyph below keeps the
        // full rectangle.
        if (image && image->type == ImageType::Filled) quad.rect.width *= image->fillAmount();
        Emit(items(), std::move(quad), clipped, clip, go, turn);
      }
      if (image && image->sprite && !image->sprite->glyph.empty()) {
        Color tint = WithAlpha(image->sprite->tint, alpha);
        if (auto it = controls.find(g); it != controls.end())
          tint = TintForState(tint, it->second->IsInteractable(), it->second->isPressed());
        AddIcon(items(), *image->sprite, tint, rect, clipped, clip, go, turn);
      }
    }
    if (auto* outline = go.GetComponent<Outline>(); outline && outline->enabled() && outline->width > 0)
      AddBorder(items(), rect, WithAlpha(outline->color, alpha), outline->width, clipped, clip, go, turn);
    // Set after the element's own graphics and outline, so those keep the outer clip and only what
    // hangs below is cut to this view.
    if (clippers.count(&go)) {
      Rect shown = turn.Bounds(rect);
      clip = clipped ? Intersect(clip, shown) : shown;
      clipped = true;
    }
    for (Transform* child : go.transform()->children()) Visit(*child->gameObject(), items(), clipped, clip, turn);
    if (auto* d = go.GetComponent<Dropdown>(); d && d->isActiveAndEnabled() && d->expanded()) AddDropdownList(*d, items(), go);
  }

  /// A frame of `width` pixels just inside the element's rectangle.
  void AddBorder(std::vector<UiDrawItem>& out, Rect r, Color c, float width, bool clipped, Rect clip, const GameObject& go,
                 const ScreenTurn& turn) {
    // At most half of either side, so opposite strips do not overlap: a 10 by 6 rectangle with
    // width 4 gets strips of 3.
    float w = std::min({width, r.width / 2, r.height / 2});
    // The upright strips fit between the other two, so no corner is drawn twice and a translucent
    // colour stays even.
    for (Rect side : {Rect{r.x, r.y, r.width, w}, Rect{r.x, r.y + r.height - w, r.width, w},
                      Rect{r.x, r.y + w, w, r.height - 2 * w}, Rect{r.x + r.width - w, r.y + w, w, r.height - 2 * w}}) {
      UiDrawItem edge;
      edge.rect = side;
      edge.color = c;
      Emit(out, std::move(edge), clipped, clip, go, turn);
    }
  }

  /// A sprite as its icon glyph, centred in the image's rectangle; with room below it, its
  /// label too.
  void AddIcon(std::vector<UiDrawItem>& out, const Sprite& sprite, Color tint, Rect rect, bool clipped, Rect clip,
               const GameObject& go, const ScreenTurn& turn) {
    // For a labelled 100 by 100 image, the glyph has size 62 in the upper 78 pixels and the label
    // size 17 in the bottom 30, reaching 10 past each side.
    float side = std::min(rect.width, rect.height);
    bool labelled = !sprite.label.empty() && side >= 48.f;
    UiDrawItem icon;
    icon.kind = UiDrawItem::Kind::Text;
    icon.rect = rect;
    if (labelled) {
      icon.rect.y += rect.height * 0.22f;
      icon.rect.height *= 0.78f;
    }
    icon.runs = {{sprite.glyph, tint, side * (labelled ? 0.62f : 0.72f)}};
    Emit(out, std::move(icon), clipped, clip, go, turn);
    if (!labelled) return;
    UiDrawItem label;
    label.kind = UiDrawItem::Kind::Text;
    label.rect = {rect.x - rect.width * 0.1f, rect.y, rect.width * 1.2f, rect.height * 0.3f};
    label.runs = {{sprite.label, Color{0.95f, 0.93f, 0.88f, tint.a}, std::max(side * 0.17f, 11.f)}};
    Emit(out, std::move(label), clipped, clip, go, turn);
  }

  /// An open drop-down's options hang below it, the chosen one highlighted.
  void AddDropdownList(const Dropdown& d, std::vector<UiDrawItem>& out, const GameObject& go) {
    for (std::size_t i = 0; i < d.options.size(); ++i) {
      Rect row = d.OptionRect(static_cast<int>(i));
      float rowHeight = row.height;
      bool chosen = static_cast<int>(i) == d.value();
      UiDrawItem bg;
      bg.rect = row;
      bg.color = chosen ? Color{0.35f, 0.35f, 0.4f, 0.95f} : Color{0.15f, 0.15f, 0.18f, 0.95f};
      // Sent without clip or turn, so a list opened inside a scroll view is not cut off at the
      // view's edge.
      Emit(out, bg, false, {}, go);
      UiDrawItem label;
      label.kind = UiDrawItem::Kind::Text;
      label.rect = row;
      label.runs = {{d.options[i], Color::white(), std::max(rowHeight * 0.45f, 10.f)}};
      Emit(out, label, false, {}, go);
    }
  }
};

}  // namespace

UiFrame BuildUiFrame(World& world) {
  Walker w{world, {}, {}, {}, {}};
  w.Prepare();
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
    const GameObject& go = *c->gameObject();
    Transform* parent = go.transform()->parent();
    // Canvas::Of finds disabled canvases as well, so one below a switched-off canvas is not
    // started here and stays hidden.
    if (parent && Canvas::Of(*parent->gameObject())) continue;  // drawn with its top-level canvas
    w.Visit(go, w.groups.emplace_back(Walker::Group{c->sortingOrder, {}}).items, false, {}, {});
  }
  std::vector<Walker::Group*> order;
  for (auto& g : w.groups) order.push_back(&g);
  // Stable, so equal orders keep the order of the walk: a nested canvas with its parent's order
  // draws after all of the parent's group.
  std::stable_sort(order.begin(), order.end(), [](const Walker::Group* a, const Walker::Group* b) { return a->order < b->order; });
  UiFrame f;
  for (Walker::Group* g : order)
    for (auto& item : g->items) f.items.push_back(std::move(item));
  return f;
}

}  // namespace engine
