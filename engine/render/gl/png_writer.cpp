/*
 * Checks the buffer against the stated size, makes an opaque copy and lets stb_image_write encode
 * it to the path.
 */
#include <cerrno>
#include <cstring>

#include "engine/render/gl/gl_renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::gl {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error) {
  // The cast widens the product beyond int; a 2x2 picture needs at least 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  // Screenshots are opaque: the framebuffer's alpha is whatever blending left there.
  std::vector<std::uint8_t> px = rgba;
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  // Cleared so that a failure cannot report an errno left by an earlier call.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, px.data(), width * 4)) {
    error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace engine::gl
