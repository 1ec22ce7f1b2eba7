#pragma once
// Shared read-only records loaded from content: item definitions, audio clips, sprites.
#include <string>

#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {

struct TypeInfo;

class Asset : public Object {
 public:
  /// The id content files refer to it by.
  const std::string& id() const { return id_; }
  const TypeInfo* typeInfo() const { return type_; }

 private:
  friend class ContentLibrary;
  std::string id_;
  const TypeInfo* type_ = nullptr;
};

/// A sound. Headless there are no samples: the length is what timing code needs.
class AudioClip : public Asset {
 public:
  float length = 1.f;
};

/// An image for the interface. On a desktop screen it is drawn as `glyph` (a character of the
/// icon font, UTF-8) in `tint`, with `label` beneath it when the image is large enough.
class Sprite : public Asset {
 public:
  float width = 64.f, height = 64.f;
  std::string glyph;
  Color tint = Color::white();
  std::string label;
};

}  // namespace engine
