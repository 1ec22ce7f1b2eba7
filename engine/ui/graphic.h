#pragma once
// Things drawn on a canvas: the base Graphic (colour, raycast target), Image and Text.
#include <string>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/math/color.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Graphic : public UiBehaviour {
 public:
  Color color = Color::white();
  /// Pointers over the element hit it (and stop there) when set.
  bool raycastTarget = true;

  bool IsRaycastTarget() const override { return raycastTarget; }
  static void Register(TypeBuilder<Graphic>& t);
};

enum class ImageType { Simple, Sliced, Tiled, Filled };

class Image : public Graphic {
 public:
  const Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  /// Shown part of a filled image, 0..1.
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float f);

  static void Register(TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1.f;
};

/// A text label. Labels are not raycast targets unless content says so, so a label on a
/// button lets the press through to the button.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 14.f;
  /// Markup such as <b>, <i>, <color=#f00> and <size=20> is interpreted when set.
  bool richText = true;
  /// Lines shown at most (0: no limit); the text itself keeps every line.
  int maxVisibleLines = 0;

  /// The text without markup (when rich text is on) and cut to `maxVisibleLines`.
  std::string visibleText() const;
  /// Removes <tag> and </tag> markup of the known rich-text tags.
  static std::string StripMarkup(const std::string& s);

  static void Register(TypeBuilder<Text>& t);
};

}  // namespace engine

LANTERNS_ENUM(engine::ImageType, "Simple", "Sliced", "Tiled", "Filled");
