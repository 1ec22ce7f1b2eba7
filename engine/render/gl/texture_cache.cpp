/*
 * Turns texture names into GL textures, loading on first request and answering later ones from a
 * map. A name passes a text check, a file size check, a look at the image header and then the
 * decode, so the cheap refusals come before the costly work. Failures are stored as 0 in the same
 * map and their reasons queue up until TakeErrors hands them over. Loading, refiltering and
 * clearing call GL, so the context that owns the textures must be current, also when a cache still
 * holding textures is destroyed.
 */
#include "engine/render/gl/texture_cache.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/gl/gl_api.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read here, with their size checked first
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine::gl {

namespace fs = std::filesystem;

// Judges the text alone, without touching the disk: "a/../b.png" is refused although it would
// resolve inside the folder.
bool IsSafeTextureName(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  fs::path p(name);
  // On Windows "C:x" and "\x" are not absolute, yet they would replace part or all of the folder
  // when joined to it, hence the two root checks.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

bool LoadTextureImage(const std::string& folder, const std::string& name, TextureImage& out, std::string& error) {
  if (!IsSafeTextureName(name)) {
    error = "the name must be a path inside the content folder";
    return false;
  }
  fs::path path = fs::path(folder) / name;
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) {
    error = "no such file";
    return false;
  }
  if (size > kMaxTextureFileBytes) {
    error = "the file is larger than " + std::to_string(kMaxTextureFileBytes >> 20) + " MiB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read the stream's buffer directly and leave its flags alone, so what shows here
  // is a file that failed to open.
  if (!in && !in.eof()) {
    error = "cannot read the file";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  const int len = static_cast<int>(bytes.size());
  // Reads only the header, so a small file that would unpack into huge dimensions is refused
  // before memory is spent on its pixels.
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels)) {
    error = std::string("not an image (") + stbi_failure_reason() + ")";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) {
    error = "the image is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
            std::to_string(kMaxTextureSide) + " a side";
    return false;
  }
  // The 4 asks for RGBA whatever the file holds; `channels` still reports the file's own count.
  unsigned char* px = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
  if (!px) {
    error = std::string("cannot decode the image (") + stbi_failure_reason() + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(px);
  return true;
}

namespace {

/// Sets the bound texture's sampling: nearest texel, bilinear from the nearest mip level, or
/// trilinear between levels.
void ApplyFiltering(TextureFiltering f) {
  // Only the minifying filter may name mip levels; GL accepts just nearest or linear for
  // magnifying.
  GLint minFilter = f == TextureFiltering::Nearest    ? GL_NEAREST
                    : f == TextureFiltering::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                      : GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f == TextureFiltering::Nearest ? GL_NEAREST : GL_LINEAR);
}

}  // namespace

TextureCache::~TextureCache() { Clear(); }

void TextureCache::SetFiltering(TextureFiltering filtering) {
  if (filtering == filtering_) return;
  filtering_ = filtering;
  // Sampling is stored in each GL texture, so those already loaded must be bound and changed one
  // by one.
  for (auto& [name, tex] : textures_) {
    if (!tex) continue;
    glBindTexture(GL_TEXTURE_2D, tex);
    ApplyFiltering(filtering_);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TextureCache::Clear() {
  for (auto& [name, tex] : textures_)
    if (tex) glDeleteTextures(1, &tex);
  textures_.clear();
  bytes_ = 0;
  full_ = false;
}

void TextureCache::SetFolder(std::string folder) {
  if (folder == folder_) return;
  Clear();
  folder_ = std::move(folder);
}

unsigned TextureCache::Get(const std::string& name) {
  // A stored 0 is returned here too, which is what keeps a failed name from being read and
  // reported again.
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  if (textures_.size() >= kMaxTextures) {
    // Past the cap nothing more is remembered, so no name list grows without bound.
    if (!full_) errors_.push_back("more than " + std::to_string(kMaxTextures) + " textures; the rest draw in colour");
    full_ = true;
    return 0;
  }
  TextureImage image;
  std::string why;
  GLuint tex = 0;
  if (folder_.empty()) {
    why = "no content folder is set";
  } else if (!LoadTextureImage(folder_, name, image, why)) {
    // why says it
  } else if (bytes_ + image.rgba.size() > kMaxTextureBytes) {
    // Four 4096x4096 images of 64 MiB each fill the 256 MiB exactly and still pass; a fifth ends
    // here.
    why = "the textures would take more than " + std::to_string(kMaxTextureBytes >> 20) + " MiB";
  } else {
    bytes_ += image.rgba.size();
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Must follow the upload, since the smaller levels are computed from level 0.
    glGenerateMipmap(GL_TEXTURE_2D);
    ApplyFiltering(filtering_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  if (!tex) errors_.push_back("texture \"" + name + "\": " + why + "; drawn in its colour");
  textures_[name] = tex;
  return tex;
}

std::vector<std::string> TextureCache::TakeErrors() {
  std::vector<std::string> out;
  out.swap(errors_);
  return out;
}

}  // namespace engine::gl
