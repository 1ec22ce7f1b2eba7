#pragma once
// Surface images for looks: PNG (or any format stb_image reads) files named relative to the
// content folder, decoded once, size-capped, and kept as GL textures that repeat.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render/render_quality.h"

namespace engine::gl {

/// A decoded image: RGBA rows, top row first.
struct TextureImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

/// The largest file and side a texture may have.
inline constexpr std::size_t kMaxTextureFileBytes = 8u << 20;
inline constexpr int kMaxTextureSide = 4096;
/// The most textures, and texture bytes, one renderer keeps; names past them draw untextured.
inline constexpr std::size_t kMaxTextures = 256;
inline constexpr std::size_t kMaxTextureBytes = 256u << 20;

/// Whether `name` may name a texture: a relative path that stays inside its folder.
bool IsSafeTextureName(const std::string& name);

/// Reads and decodes `folder`/`name`; false with `error` saying why (unsafe name, missing or
/// oversized file, not an image, too large an image).
bool LoadTextureImage(const std::string& folder, const std::string& name, TextureImage& out, std::string& error);

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// Where names are looked up (the content folder). Changing it forgets what was loaded.
  void SetFolder(std::string folder);
  /// The GL texture for `name`, loading it the first time (needs a current context); 0 for a
  /// name that cannot be loaded, which is tried once and reported once.
  unsigned Get(const std::string& name);
  /// How images are sampled, for those loaded and those to come.
  void SetFiltering(TextureFiltering filtering);
  /// Why textures failed since the last call, one line each.
  std::vector<std::string> TakeErrors();

 private:
  void Clear();
  std::string folder_;
  std::map<std::string, unsigned> textures_;  // 0: failed
  std::size_t bytes_ = 0;
  bool full_ = false;
  TextureFiltering filtering_ = TextureFiltering::Trilinear;
  std::vector<std::string> errors_;
};

}  // namespace engine::gl
