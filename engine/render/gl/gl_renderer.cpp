#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_meshes.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/text_layout.h"
#include "engine/render/gl/texture_cache.h"

namespace engine::gl {

namespace {

struct InstanceData {
  float model[16];
  float color[4];
  float emissive[3];
};

struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

struct LineVertex {
  float x, y, z, r, g, b, a;
};

/// A run of UI triangles that share one scissor rectangle.
struct UiBatch {
  std::size_t first = 0, count = 0;
  bool clipped = false;
  Rect clip;
};

constexpr int kMeshCount = 3;

}  // namespace

struct GlRenderer::Impl {
  GLuint worldProgram = 0, lineProgram = 0, uiProgram = 0, postProgram = 0;
  GLuint meshVao[kMeshCount]{}, meshVbo[kMeshCount]{}, instanceVbo[kMeshCount]{};
  GLsizei meshVertices[kMeshCount]{};
  GLuint lineVao = 0, lineVbo = 0, uiVao = 0, uiVbo = 0, emptyVao = 0, atlas = 0;
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  int fbW = 0, fbH = 0;
  FontAtlas font;
  /// This frame's instances by mesh and surface texture (0: none): one draw call each.
  std::map<std::pair<int, unsigned>, std::vector<InstanceData>> batches;
  TextureCache textures;
  std::vector<UiVertex> uiVerts;
  std::vector<UiBatch> uiBatches;

  void EnsureFramebuffer(int w, int h) {
    if (fbo && w == fbW && h == fbH) return;
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenRenderbuffers(1, &colorRb);
      glGenRenderbuffers(1, &depthRb);
    }
    fbW = w;
    fbH = h;
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
  }

  void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c) {
    UiVertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    UiVertex d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    uiVerts.insert(uiVerts.end(), {a, b, d, a, d, e});
  }

  /// The same quad carried through a turn: its four corners turned, texture corners kept.
  void AddTurnedQuad(const ScreenTurn& t, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     Color c) {
    auto at = [&](float x, float y, float u, float v) {
      Vector2 p = t.Apply({x, y});
      return UiVertex{p.x, p.y, u, v, c.r, c.g, c.b, c.a};
    };
    UiVertex a = at(x0, y0, u0, v0), b = at(x1, y0, u1, v0), d = at(x1, y1, u1, v1), e = at(x0, y1, u0, v1);
    uiVerts.insert(uiVerts.end(), {a, b, d, a, d, e});
  }

  /// A quad of a UI item: straight as laid out, or turned with its element.
  void AddItemQuad(const UiDrawItem& item, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                   float v1, Color c) {
    if (item.turn.turned) AddTurnedQuad(item.turn, x0, y0, x1, y1, u0, v0, u1, v1, c);
    else AddQuad(x0, y0, x1, y1, u0, v0, u1, v1, c);
  }

  void BeginBatch(bool clipped, Rect clip) {
    if (!uiBatches.empty()) {
      UiBatch& last = uiBatches.back();
      if (last.clipped == clipped && (!clipped || last.clip == clip)) return;
      last.count = uiVerts.size() - last.first;
    }
    uiBatches.push_back({uiVerts.size(), 0, clipped, clip});
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  if (!m.worldProgram) return;  // never initialised: no GL objects, maybe no context
  glDeleteProgram(m.worldProgram);
  glDeleteProgram(m.lineProgram);
  glDeleteProgram(m.uiProgram);
  glDeleteProgram(m.postProgram);
  glDeleteVertexArrays(kMeshCount, m.meshVao);
  glDeleteBuffers(kMeshCount, m.meshVbo);
  glDeleteBuffers(kMeshCount, m.instanceVbo);
  glDeleteVertexArrays(1, &m.lineVao);
  glDeleteBuffers(1, &m.lineVbo);
  glDeleteVertexArrays(1, &m.uiVao);
  glDeleteBuffers(1, &m.uiVbo);
  glDeleteVertexArrays(1, &m.emptyVao);
  glDeleteTextures(1, &m.atlas);
  if (m.fbo) {
    glDeleteFramebuffers(1, &m.fbo);
    glDeleteRenderbuffers(1, &m.colorRb);
    glDeleteRenderbuffers(1, &m.depthRb);
  }
}

bool GlRenderer::Init(const std::string& fontPath, std::string& error, std::string& fontError) {
  Impl& m = *impl_;
  m.worldProgram = BuildProgram(kWorldVertex, kWorldFragment, error);
  if (m.worldProgram) m.lineProgram = BuildProgram(kLineVertex, kLineFragment, error);
  if (m.lineProgram) m.uiProgram = BuildProgram(kUiVertex, kUiFragment, error);
  if (m.uiProgram) m.postProgram = BuildProgram(kPostVertex, kPostFragment, error);
  if (!m.postProgram) return false;

  glGenVertexArrays(kMeshCount, m.meshVao);
  glGenBuffers(kMeshCount, m.meshVbo);
  glGenBuffers(kMeshCount, m.instanceVbo);
  for (int k = 0; k < kMeshCount; ++k) {
    std::vector<float> verts = UnitMesh(static_cast<MeshKind>(k));
    m.meshVertices[k] = static_cast<GLsizei>(verts.size() / 3);
    glBindVertexArray(m.meshVao[k]);
    glBindBuffer(GL_ARRAY_BUFFER, m.meshVbo[k]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo[k]);
    auto attrib = [](GLuint loc, GLint size, std::size_t offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(offset));
      glVertexAttribDivisor(loc, 1);
    };
    for (GLuint c = 0; c < 4; ++c) attrib(1 + c, 4, offsetof(InstanceData, model) + c * 4 * sizeof(float));
    attrib(5, 4, offsetof(InstanceData, color));
    attrib(6, 3, offsetof(InstanceData, emissive));
  }

  glGenVertexArrays(1, &m.lineVao);
  glGenBuffers(1, &m.lineVbo);
  glBindVertexArray(m.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.lineVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glGenVertexArrays(1, &m.emptyVao);
  glBindVertexArray(0);

  if (fontPath.empty()) fontError = "no font file found (install fonts-dejavu-core or set LANTERNS_FONT)";
  else m.font.Load(fontPath, fontError);
  // Without a font the atlas is only the white texel, so rectangles still draw.
  std::vector<std::uint8_t> blank;
  const std::vector<std::uint8_t>* px = &m.font.pixels();
  if (!m.font.loaded()) {
    blank.assign(static_cast<std::size_t>(FontAtlas::kWidth) * FontAtlas::kHeight, 0);
    blank.back() = 255;
    px = &blank;
  }
  glGenTextures(1, &m.atlas);
  glBindTexture(GL_TEXTURE_2D, m.atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kWidth, FontAtlas::kHeight, 0, GL_RED, GL_UNSIGNED_BYTE, px->data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

void GlRenderer::Render(const SceneFrame& scene, const std::vector<DebugLine>& lines, const UiFrame& ui, int width,
                        int height, bool caretOn) {
  Impl& m = *impl_;
  stats_ = {};
  width = std::max(width, 1);
  height = std::max(height, 1);
  m.EnsureFramebuffer(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(scene.fogColor.r, scene.fogColor.g, scene.fogColor.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  if (scene.hasCamera) {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(m.worldProgram);
    GLuint p = m.worldProgram;
    glUniformMatrix4fv(glGetUniformLocation(p, "uView"), 1, GL_FALSE, scene.view.data());
    glUniformMatrix4fv(glGetUniformLocation(p, "uProj"), 1, GL_FALSE, scene.projection.data());
    glUniform3f(glGetUniformLocation(p, "uCamera"), scene.cameraPosition.x, scene.cameraPosition.y, scene.cameraPosition.z);
    glUniform3f(glGetUniformLocation(p, "uAmbient"), scene.ambient.r, scene.ambient.g, scene.ambient.b);
    glUniform3f(glGetUniformLocation(p, "uFogColor"), scene.fogColor.r, scene.fogColor.g, scene.fogColor.b);
    glUniform2f(glGetUniformLocation(p, "uFog"), scene.fogStart, scene.fogEnd);
    int n = static_cast<int>(std::min<std::size_t>(scene.lights.size(), kMaxDrawLights));
    std::vector<float> pos, dir, col, par;
    for (int i = 0; i < n; ++i) {
      const DrawLight& l = scene.lights[static_cast<std::size_t>(i)];
      pos.insert(pos.end(), {l.position.x, l.position.y, l.position.z});
      dir.insert(dir.end(), {l.direction.x, l.direction.y, l.direction.z});
      col.insert(col.end(), {l.color.x, l.color.y, l.color.z});
      par.insert(par.end(), {l.range, l.spotCos});
    }
    glUniform1i(glGetUniformLocation(p, "uLightCount"), n);
    if (n > 0) {
      glUniform3fv(glGetUniformLocation(p, "uLightPos"), n, pos.data());
      glUniform3fv(glGetUniformLocation(p, "uLightDir"), n, dir.data());
      glUniform3fv(glGetUniformLocation(p, "uLightColor"), n, col.data());
      glUniform2fv(glGetUniformLocation(p, "uLightParams"), n, par.data());
    }
    std::vector<unsigned> glTextures;
    for (const std::string& name : scene.textures) glTextures.push_back(m.textures.Get(name));
    for (auto& [key, list] : m.batches) list.clear();
    for (const DrawInstance& d : scene.instances) {
      InstanceData id{};
      std::copy(d.model.begin(), d.model.end(), id.model);
      id.color[0] = d.color.r, id.color[1] = d.color.g, id.color[2] = d.color.b, id.color[3] = d.color.a;
      id.emissive[0] = d.emissive.r, id.emissive[1] = d.emissive.g, id.emissive[2] = d.emissive.b;
      unsigned tex = d.texture >= 0 && d.texture < static_cast<int>(glTextures.size())
                         ? glTextures[static_cast<std::size_t>(d.texture)] : 0u;
      m.batches[{static_cast<int>(d.mesh), tex}].push_back(id);
    }
    glUniform1i(glGetUniformLocation(p, "uSurface"), 1);
    glActiveTexture(GL_TEXTURE1);
    for (auto& [key, list] : m.batches) {
      if (list.empty()) continue;
      auto [k, tex] = key;
      glUniform1i(glGetUniformLocation(p, "uTextured"), tex != 0);
      glBindTexture(GL_TEXTURE_2D, tex);
      glBindVertexArray(m.meshVao[k]);
      glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo[k]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(InstanceData)), list.data(),
                   GL_STREAM_DRAW);
      glDrawArraysInstanced(GL_TRIANGLES, 0, m.meshVertices[k], static_cast<GLsizei>(list.size()));
      ++stats_.drawCalls;
      stats_.instances += static_cast<int>(list.size());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    // Batches of textures no longer drawn go, so the map stays as small as the frame.
    std::erase_if(m.batches, [](const auto& b) { return b.second.empty(); });
    if (!lines.empty()) {
      std::vector<LineVertex> lv;
      lv.reserve(lines.size() * 2);
      for (const DebugLine& l : lines) {
        lv.push_back({l.a.x, l.a.y, l.a.z, l.color.r, l.color.g, l.color.b, l.color.a});
        lv.push_back({l.b.x, l.b.y, l.b.z, l.color.r, l.color.g, l.color.b, l.color.a});
      }
      glUseProgram(m.lineProgram);
      glUniformMatrix4fv(glGetUniformLocation(m.lineProgram, "uView"), 1, GL_FALSE, scene.view.data());
      glUniformMatrix4fv(glGetUniformLocation(m.lineProgram, "uProj"), 1, GL_FALSE, scene.projection.data());
      glBindVertexArray(m.lineVao);
      glBindBuffer(GL_ARRAY_BUFFER, m.lineVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lv.size() * sizeof(LineVertex)), lv.data(), GL_STREAM_DRAW);
      glDisable(GL_DEPTH_TEST);  // wireframes show through walls
      glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lv.size()));
      ++stats_.drawCalls;
    }
  }
  glDisable(GL_DEPTH_TEST);

  if (scene.vignette > 0 || scene.darken > 0) {
    glUseProgram(m.postProgram);
    glUniform1f(glGetUniformLocation(m.postProgram, "uVignette"), scene.vignette);
    glUniform1f(glGetUniformLocation(m.postProgram, "uDarken"), scene.darken);
    glBindVertexArray(m.emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
  }

  m.uiVerts.clear();
  m.uiBatches.clear();
  float wu = m.font.whiteU(), wv = m.font.whiteV();
  for (const UiDrawItem& item : ui.items) {
    m.BeginBatch(item.clipped, item.clip);
    if (item.kind == UiDrawItem::Kind::Quad) {
      m.AddItemQuad(item, item.rect.x, item.rect.y, item.rect.x + item.rect.width, item.rect.y + item.rect.height, wu, wv,
                    wu, wv, item.color);
      continue;
    }
    if (!m.font.loaded()) continue;
    TextLayout layout = LayOutText(m.font, item.runs, item.rect);
    for (const PlacedGlyph& g : layout.glyphs)
      m.AddItemQuad(item, g.quad.x0, g.quad.y0, g.quad.x1, g.quad.y1, g.quad.u0, g.quad.v0, g.quad.u1, g.quad.v1, g.color);
    stats_.glyphs += static_cast<int>(layout.glyphs.size());
    if (item.caret && caretOn) {
      Color c = item.runs.empty() ? Color::white() : item.runs.back().color;
      m.AddItemQuad(item, layout.caretX, layout.caretY + layout.caretHeight * 0.1f, layout.caretX + 2,
                    layout.caretY + layout.caretHeight * 0.9f, wu, wv, wu, wv, c);
    }
  }
  if (!m.uiBatches.empty()) {
    m.uiBatches.back().count = m.uiVerts.size() - m.uiBatches.back().first;
    glUseProgram(m.uiProgram);
    glUniform2f(glGetUniformLocation(m.uiProgram, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(glGetUniformLocation(m.uiProgram, "uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.atlas);
    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.uiVerts.size() * sizeof(UiVertex)), m.uiVerts.data(),
                 GL_STREAM_DRAW);
    for (const UiBatch& b : m.uiBatches) {
      if (b.count == 0) continue;
      if (b.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                  static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
      ++stats_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
  }
  glBindVertexArray(0);
}

void GlRenderer::Present(int width, int height) {
  Impl& m = *impl_;
  if (!m.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.fbW, m.fbH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Finish() const { glFinish(); }

void GlRenderer::SetTextureFolder(const std::string& folder) { impl_->textures.SetFolder(folder); }

std::vector<std::string> GlRenderer::TakeTextureErrors() { return impl_->textures.TakeErrors(); }

std::vector<std::uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
  const Impl& m = *impl_;
  width = m.fbW;
  height = m.fbH;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  if (!m.fbo || px.empty()) return px;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's rows start at the bottom; images start at the top.
  std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row), px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     px.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  return px;
}

bool GlRenderer::SavePng(const std::string& path, std::string& error) const {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px = ReadPixels(w, h);
  if (w <= 0 || h <= 0) {
    error = "nothing has been drawn yet";
    return false;
  }
  return WritePng(path, px, w, h, error);
}

}  // namespace engine::gl
