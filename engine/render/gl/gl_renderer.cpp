/*
 * Draws each frame in three layers into an offscreen framebuffer: the world, an optional
 * full-screen post pass, then the UI. Init has to succeed before Render, because it builds the
 * programs and vertex layouts that the draws rely on. Render resets the statistics, sizes the
 * framebuffers, hands the world to DrawWorld and gathers UI quads into one vertex array cut into
 * clip batches. Present, ReadPixels and SavePng then work from that finished framebuffer. GL state
 * such as the depth mask and scissor test carries over between these steps, so each one leaves it
 * as the next expects.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/render/gl/font_atlas.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_meshes.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/text_layout.h"
#include "engine/render/gl/texture_cache.h"

namespace engine::gl {

namespace {

// Uploaded to the instance buffer as raw bytes: 16 + 4 + 3 floats, a stride of 92 bytes. A field
// added or moved here needs a matching attribute in Init.
struct InstanceData {
  float model[16];
  float color[4];
  float emissive[3];
};

// Eight floats, 32 bytes. Init writes the offsets as literal float counts (2 for u, 4 for r), so
// the order here must match them.
struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

// Seven floats, 28 bytes, with the colour three floats in, as Init's line layout assumes.
struct LineVertex {
  float x, y, z, r, g, b, a;
};

/// A run of UI triangles that share one scissor rectangle.
struct UiBatch {
  // Both are in vertices, not quads. The count stays 0 until the next batch opens or Render closes
  // the last one.
  std::size_t first = 0, count = 0;
  bool clipped = false;
  Rect clip;
};

// Init casts 0 to 2 to MeshKind and DrawWorld indexes the mesh arrays by an instance's mesh, so
// mesh values have to stay below this.
constexpr int kMeshCount = 3;

}  // namespace

// Owns the GL objects and the scratch lists reused between frames. A name of 0 means the object
// has not been created.
struct GlRenderer::Impl {
  /// worldProgram shades without lights; the variants for each count of lights all round and of
  /// cone lights are built when first drawn.
  GLuint worldProgram = 0, flatProgram = 0, lineProgram = 0, uiProgram = 0, postProgram = 0;
  // Indexed by [points][cones], each from 0 to 8, hence the + 1. The [0][0] slot stays empty, as
  // WorldProgram answers that case with worldProgram.
  GLuint litPrograms[kMaxShadedLights + 1][kMaxShadedLights + 1]{};

  // Returns the program for this mix of lights, compiling it on first use: three lights of which
  // one is a cone use litPrograms[2][1]. The caller keeps both counts between 0 and
  // kMaxShadedLights, since they index the table unchecked.
  GLuint WorldProgram(int points, int cones) {
    if (points + cones <= 0) return worldProgram;
    GLuint& p = litPrograms[points][cones];
    if (!p) {
      std::string error;
      p = BuildProgram(kWorldVertex, WorldFragmentSource(points, cones).c_str(), error);
      // The fallback is stored in the slot, so a failed mix is not compiled again every frame. The
      // destructor has to skip such slots.
      if (!p) p = worldProgram;  // the same shader with fewer constants: not expected to fail
    }
    return p;
  }
  // Vertex array k remembers both meshVbo[k] and instanceVbo[k], so binding it is enough to set up
  // all seven attributes.
  GLuint meshVao[kMeshCount]{}, meshVbo[kMeshCount]{}, instanceVbo[kMeshCount]{};
  GLsizei meshVertices[kMeshCount]{};
  // emptyVao has no attributes; the core profile still demands a bound vertex array for the post
  // pass.
  GLuint lineVao = 0, lineVbo = 0, uiVao = 0, uiVbo = 0, emptyVao = 0, atlas = 0;
  /// The frame as shown (full size) and, below the full render scale, the world's own smaller one.
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  // The size last allocated, which Present and ReadPixels take as the size of the frame.
  int fbW = 0, fbH = 0;
  // Created the first time a frame is drawn below full scale, then kept for later ones.
  GLuint sceneFbo = 0, sceneColorRb = 0, sceneDepthRb = 0;
  int sceneW = 0, sceneH = 0;
  FontAtlas font;
  /// This frame's instances by see-through or not, mesh and surface texture (0: none): one
  /// draw call each, the opaque ones first.
  std::map<std::tuple<bool, int, unsigned>, std::vector<InstanceData>> batches;
  TextureCache textures;
  std::vector<UiVertex> uiVerts;
  std::vector<UiBatch> uiBatches;

  // Creates the three objects on first use, then gives both renderbuffers new storage. That
  // discards their contents and leaves `fb` bound, so the caller has to bind the framebuffer it
  // means to draw to.
  static void SizeFramebuffer(GLuint& fb, GLuint& color, GLuint& depth, int w, int h) {
    if (!fb) {
      glGenFramebuffers(1, &fb);
      glGenRenderbuffers(1, &color);
      glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  }

  // Reallocates only when the size changes, so a steady window size costs nothing per frame.
  // Render passes at least 1 x 1.
  void EnsureFramebuffer(int w, int h) {
    if (fbo && w == fbW && h == fbH) return;
    fbW = w;
    fbH = h;
    SizeFramebuffer(fbo, colorRb, depthRb, w, h);
  }

  void EnsureSceneFramebuffer(int w, int h) {
    if (sceneFbo && w == sceneW && h == sceneH) return;
    sceneW = w;
    sceneH = h;
    SizeFramebuffer(sceneFbo, sceneColorRb, sceneDepthRb, w, h);
  }

  // Only `fb` is reset, as it alone tells SizeFramebuffer whether the three objects exist.
  static void DeleteFramebuffer(GLuint& fb, GLuint& color, GLuint& depth) {
    if (!fb) return;
    glDeleteFramebuffers(1, &fb);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    fb = 0;
  }

  void DrawWorld(const SceneFrame& scene, const std::vector<DebugLine>& lines, const RenderQuality& quality,
                 bool fillProbe, RenderStats& stats);

  // Appends six vertices, the triangles a-b-d and a-d-e, since the UI is drawn without an index
  // buffer. The corners run (x0,y0), (x1,y0), (x1,y1), (x0,y1).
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

  // Has to run before an item's vertices are added, because a batch starts at the current end of
  // uiVerts. Two unclipped quads followed by a clipped one give a batch with first 0 and count 12,
  // then one with first 12.
  void BeginBatch(bool clipped, Rect clip) {
    if (!uiBatches.empty()) {
      UiBatch& last = uiBatches.back();
      // The rectangles are compared only for clipped items, so unclipped ones share a batch
      // whatever their clip holds.
      if (last.clipped == clipped && (!clipped || last.clip == clip)) return;
      last.count = uiVerts.size() - last.first;
    }
    uiBatches.push_back({uiVerts.size(), 0, clipped, clip});
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

// The context the objects were made in has to be current here.
GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  if (!m.worldProgram) return;  // never initialised: no GL objects, maybe no context
  // Slots that fell back to worldProgram share its name, which is deleted once below.
  for (auto& byCones : m.litPrograms)
    for (GLuint lit : byCones)
      if (lit && lit != m.worldProgram) glDeleteProgram(lit);
  glDeleteProgram(m.worldProgram);
  glDeleteProgram(m.flatProgram);
  glDeleteProgram(m.lineProgram);
  glDeleteProgram(m.uiProgram);
  glDeleteProgram(m.postProgram);
  // GL ignores the name 0 in these calls, so an Init that stopped partway is cleaned up by the
  // same path.
  glDeleteVertexArrays(kMeshCount, m.meshVao);
  glDeleteBuffers(kMeshCount, m.meshVbo);
  glDeleteBuffers(kMeshCount, m.instanceVbo);
  glDeleteVertexArrays(1, &m.lineVao);
  glDeleteBuffers(1, &m.lineVbo);
  glDeleteVertexArrays(1, &m.uiVao);
  glDeleteBuffers(1, &m.uiVbo);
  glDeleteVertexArrays(1, &m.emptyVao);
  glDeleteTextures(1, &m.atlas);
  Impl::DeleteFramebuffer(m.fbo, m.colorRb, m.depthRb);
  Impl::DeleteFramebuffer(m.sceneFbo, m.sceneColorRb, m.sceneDepthRb);
}

bool GlRenderer::Init(const std::string& fontPath, std::string& error, std::string& fontError) {
  Impl& m = *impl_;
  // Each program is built only if the one before it succeeded, so `error` keeps the first failure
  // and postProgram alone tells whether all five exist.
  m.worldProgram = BuildProgram(kWorldVertex, WorldFragmentSource(0, 0).c_str(), error);
  if (m.worldProgram) m.flatProgram = BuildProgram(kWorldVertex, kFlatFragment, error);
  if (m.flatProgram) m.lineProgram = BuildProgram(kLineVertex, kLineFragment, error);
  if (m.lineProgram) m.uiProgram = BuildProgram(kUiVertex, kUiFragment, error);
  if (m.uiProgram) m.postProgram = BuildProgram(kPostVertex, kPostFragment, error);
  if (!m.postProgram) return false;

  glGenVertexArrays(kMeshCount, m.meshVao);
  glGenBuffers(kMeshCount, m.meshVbo);
  glGenBuffers(kMeshCount, m.instanceVbo);
  for (int k = 0; k < kMeshCount; ++k) {
    std::vector<float> verts = UnitMesh(static_cast<MeshKind>(k));
    // Three floats make one vertex: 108 floats are 36 vertices.
    m.meshVertices[k] = static_cast<GLsizei>(verts.size() / 3);
    glBindVertexArray(m.meshVao[k]);
    glBindBuffer(GL_ARRAY_BUFFER, m.meshVbo[k]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // glVertexAttribPointer records the buffer bound at the time of the call. The position above
    // stays tied to the mesh buffer, and the attributes below read from this one.
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo[k]);
    auto attrib = [](GLuint loc, GLint size, std::size_t offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(offset));
      // Advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(loc, 1);
    };
    // A matrix attribute takes one location per column, so the model fills locations 1 to 4 at
    // byte offsets 0, 16, 32 and 48. Colour and emissive follow at 5 and 6.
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
  // Texture coordinates start at byte 8 and the colour at byte 16.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glGenVertexArrays(1, &m.emptyVao);
  glBindVertexArray(0);

  if (fontPath.empty()) fontError = "no font file found (install fonts-dejavu-core or set LANTERNS_FONT)";
  else m.font.Load(fontPath, fontError);
  // Without a font the atlas is only the white texel, so rectangles still draw.
  std::vector<std::uint8_t> blank;
  // Points either at the font's pixels or at `blank`, which is declared outside the branch so that
  // it outlives the upload.
  const std::vector<std::uint8_t>* px = &m.font.pixels();
  if (!m.font.loaded()) {
    blank.assign(static_cast<std::size_t>(FontAtlas::kWidth) * FontAtlas::kHeight, 0);
    blank.back() = 255;
    px = &blank;
  }
  glGenTextures(1, &m.atlas);
  glBindTexture(GL_TEXTURE_2D, m.atlas);
  // Texels are one byte and rows are packed; the default alignment of 4 would expect padding at
  // widths that are not multiples of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kWidth, FontAtlas::kHeight, 0, GL_RED, GL_UNSIGNED_BYTE, px->data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GL keeps an error flag until it is read, so one check here covers the setup calls above.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Picks the lights and the program, sets the uniforms, groups and sorts the instances, draws the
// groups and finally the debug lines. Render has already bound and cleared the target and turned
// blending on. The counts are added to `stats`, which Render has reset.
void GlRenderer::Impl::DrawWorld(const SceneFrame& scene, const std::vector<DebugLine>& lines,
                                  const RenderQuality& quality, bool fillProbe, RenderStats& stats) {
  Impl& m = *this;
  glEnable(GL_DEPTH_TEST);
  // With culling off the winding of a triangle does not matter, so a mirroring model matrix still
  // draws.
  glDisable(GL_CULL_FACE);
  // The frame's lights come nearest first, so a lower quality keeps those that matter.
  int n = std::min({static_cast<int>(scene.lights.size()), quality.maxLights, kMaxShadedLights});
  // The count is bounded by the frame, the quality and the shader limit: 12 lights with maxLights
  // 4 give 4.
  stats.lights = n;
  // Those kept go to the shader with the lights all round first and the cone lights after.
  std::vector<const DrawLight*> shaded;
  for (int i = 0; i < n; ++i) shaded.push_back(&scene.lights[static_cast<std::size_t>(i)]);
  // A spotCos of -1 or less marks a light that shines all round. The partition is stable, so each
  // group stays nearest first.
  std::stable_partition(shaded.begin(), shaded.end(), [](const DrawLight* l) { return l->spotCos <= -1.f; });
  // Tests the exact opposite of the partition above, so the counts match the order. Five lights
  // with two cones select WorldProgram(3, 2), with cones at indices 3 and 4.
  int cones = static_cast<int>(std::count_if(shaded.begin(), shaded.end(), [](const DrawLight* l) { return l->spotCos > -1.f; }));
  GLuint p = fillProbe ? m.flatProgram : m.WorldProgram(n - cones, cones);
  // glUniform calls act on the program in use, so this comes before them. Uniforms a program lacks
  // have location -1, which GL ignores, so the flat program can go through the same calls.
  glUseProgram(p);
  glUniformMatrix4fv(glGetUniformLocation(p, "uView"), 1, GL_FALSE, scene.view.data());
  glUniformMatrix4fv(glGetUniformLocation(p, "uProj"), 1, GL_FALSE, scene.projection.data());
  glUniform3f(glGetUniformLocation(p, "uCamera"), scene.cameraPosition.x, scene.cameraPosition.y, scene.cameraPosition.z);
  glUniform3f(glGetUniformLocation(p, "uAmbient"), scene.ambient.r, scene.ambient.g, scene.ambient.b);
  glUniform3f(glGetUniformLocation(p, "uFogColor"), scene.fogColor.r, scene.fogColor.g, scene.fogColor.b);
  glUniform2f(glGetUniformLocation(p, "uFog"), scene.fogStart, scene.fogEnd);
  glUniform1i(glGetUniformLocation(p, "uDetailedFog"), quality.detailedFog ? 1 : 0);
  std::vector<float> pos, dir, col, par;
  // The four arrays run in parallel, three floats per light in the order of `shaded`.
  for (const DrawLight* shadedLight : shaded) {
    const DrawLight& l = *shadedLight;
    Vector3 at = l.position;
    // With a direction of (0, -1, 0) and the camera at height 2, the light sits at height 10002.
    // It moves with the camera, so its rays stay practically parallel.
    if (l.range <= 0) at = scene.cameraPosition - l.direction * 1e4f;  // sunlight: from far along its direction
    pos.insert(pos.end(), {at.x, at.y, at.z});
    col.insert(col.end(), {l.color.x, l.color.y, l.color.z});
    if (l.spotCos > -1.f) {
      // A soft rim over the outer third of the cone, from its edge inwards; the shader takes
      // the direction negated and both scaled by 1 / the rim.
      float rim = std::max((1.f - l.spotCos) * 0.35f, 1e-3f);
      // For spotCos 0.8 the rim is 0.2 * 0.35 = 0.07. A dot product with the scaled direction,
      // less the second parameter 0.8 / 0.07, then runs from 0 at cosine 0.8 to 1 at cosine 0.87.
      // The floor of 0.001 keeps the division finite for very narrow cones.
      dir.insert(dir.end(), {-l.direction.x / rim, -l.direction.y / rim, -l.direction.z / rim});
      par.insert(par.end(), {1.f / (l.range * l.range), l.spotCos / rim, 0.f});
    } else {
      dir.insert(dir.end(), {l.direction.x, l.direction.y, l.direction.z});
      // A range of 10 gives 0.01. Sunlight has no range and passes 0, which also avoids dividing
      // by zero.
      par.insert(par.end(), {l.range > 0 ? 1.f / (l.range * l.range) : 0.f, 0.f, 0.f});
    }
  }
  if (n > 0) {
    glUniform3fv(glGetUniformLocation(p, "uLightPos"), n, pos.data());
    glUniform3fv(glGetUniformLocation(p, "uLightDir"), n, dir.data());
    glUniform3fv(glGetUniformLocation(p, "uLightColor"), n, col.data());
    glUniform3fv(glGetUniformLocation(p, "uLightParams"), n, par.data());
  }
  std::vector<unsigned> glTextures;
  // Keeps the order of scene.textures, because an instance names its texture by index in that
  // list.
  for (const std::string& name : scene.textures) glTextures.push_back(m.textures.Get(name));
  // Emptied rather than erased, so batches that return this frame reuse their memory.
  for (auto& [key, list] : m.batches) list.clear();
  for (const DrawInstance& d : scene.instances) {
    InstanceData id{};
    std::copy(d.model.begin(), d.model.end(), id.model);
    id.color[0] = d.color.r, id.color[1] = d.color.g, id.color[2] = d.color.b, id.color[3] = d.color.a;
    id.emissive[0] = d.emissive.r, id.emissive[1] = d.emissive.g, id.emissive[2] = d.emissive.b;
    // An index outside the list, including a negative one, draws untextured.
    unsigned tex = d.texture >= 0 && d.texture < static_cast<int>(glTextures.size())
                       ? glTextures[static_cast<std::size_t>(d.texture)] : 0u;
    // False sorts before true in the key's first field, so walking the map reaches the opaque
    // batches before the see-through ones.
    m.batches[{d.color.a < 1.f, static_cast<int>(d.mesh), tex}].push_back(id);
  }
  // Opaque shapes nearest first, so the depth test spares the shading of what they hide;
  // see-through ones after them, farthest first, so they blend over what is behind.
  auto distance2 = [&](const InstanceData& id) {
    // Elements 12 to 14 of the column-major matrix hold the translation. Squared distances sort
    // the same way without a square root.
    float dx = id.model[12] - scene.cameraPosition.x, dy = id.model[13] - scene.cameraPosition.y,
          dz = id.model[14] - scene.cameraPosition.z;
    return dx * dx + dy * dy + dz * dz;
  };
  for (auto& [key, list] : m.batches) {
    bool seeThrough = std::get<0>(key);
    // This orders instances inside one batch; between batches the map's key order holds.
    std::sort(list.begin(), list.end(), [&](const InstanceData& a, const InstanceData& b) {
      return seeThrough ? distance2(a) > distance2(b) : distance2(a) < distance2(b);
    });
  }
  // Surfaces use texture unit 1, leaving unit 0 to the UI's atlas.
  glUniform1i(glGetUniformLocation(p, "uSurface"), 1);
  glActiveTexture(GL_TEXTURE1);
  for (auto& [key, list] : m.batches) {
    if (list.empty()) continue;
    auto [seeThrough, k, tex] = key;
    // See-through shapes are still tested against depth but do not write it, so they cannot hide
    // other see-through shapes drawn later.
    glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
    glUniform1i(glGetUniformLocation(p, "uTextured"), tex != 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Batches of one mesh share its instance buffer: each fills it before it draws.
    glBindVertexArray(m.meshVao[k]);
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo[k]);
    // Giving the buffer new storage lets the driver keep the old data for draws still in flight,
    // so refilling it for the next batch need not wait.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(InstanceData)), list.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, m.meshVertices[k], static_cast<GLsizei>(list.size()));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(list.size());
  }
  // glClear obeys the depth mask, so leaving it off after a see-through batch would keep the next
  // frame's depth from being cleared.
  glDepthMask(GL_TRUE);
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
    // Uniforms belong to a program, so view and projection are set again for this one.
    glUseProgram(m.lineProgram);
    glUniformMatrix4fv(glGetUniformLocation(m.lineProgram, "uView"), 1, GL_FALSE, scene.view.data());
    glUniformMatrix4fv(glGetUniformLocation(m.lineProgram, "uProj"), 1, GL_FALSE, scene.projection.data());
    glBindVertexArray(m.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lv.size() * sizeof(LineVertex)), lv.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);  // wireframes show through walls
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lv.size()));
    ++stats.drawCalls;
  }
}

// Stores the settings within what the renderer supports: a scale of 0.1 becomes 0.25 and 20 lights
// become 8. A negative light limit becomes 0, since DrawWorld uses it as a count.
void GlRenderer::SetQuality(const RenderQuality& quality) {
  quality_ = quality;
  quality_.renderScale = std::clamp(quality.renderScale, 0.25f, 1.f);
  quality_.maxLights = std::clamp(quality.maxLights, 0, kMaxShadedLights);
  impl_->textures.SetFiltering(quality.filtering);
}

// The order matters: the world first, then its stretch to full size, then the post pass over the
// world alone, and the UI last so that no effect touches it.
void GlRenderer::Render(const SceneFrame& scene, const std::vector<DebugLine>& lines, const UiFrame& ui, int width,
                        int height, bool caretOn) {
  Impl& m = *impl_;
  stats_ = {};
  // A window can report a size of 0, for instance when minimised; this keeps the framebuffer at 1
  // x 1 or more.
  width = std::max(width, 1);
  height = std::max(height, 1);
  m.EnsureFramebuffer(width, height);
  // Below the full scale the world is drawn small and stretched onto the frame; the interface
  // is then drawn over it at the full size, so text stays sharp.
  bool scaled = quality_.renderScale < 1.f;
  int sw = width, sh = height;
  if (scaled) {
    // Rounds to the nearest pixel, halves upwards: 1365 at 0.5 gives 683. The lower bound catches
    // tiny frames, where 1 * 0.25 would round to 0.
    sw = std::max(1, static_cast<int>(std::lround(width * quality_.renderScale)));
    sh = std::max(1, static_cast<int>(std::lround(height * quality_.renderScale)));
    m.EnsureSceneFramebuffer(sw, sh);
  }
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? m.sceneFbo : m.fbo);
  glViewport(0, 0, sw, sh);
  // glClear is cut to the scissor rectangle when the test is on, so it has to be off before the
  // clear.
  glDisable(GL_SCISSOR_TEST);
  // Pixels that no shape covers show the fog colour, so distant shapes fade into the background.
  glClearColor(scene.fogColor.r, scene.fogColor.g, scene.fogColor.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Without a camera the frame still gets its background, post pass and UI.
  if (scene.hasCamera) m.DrawWorld(scene, lines, quality_, fillProbe_, stats_);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.fbo);
    // Only colour is copied: everything drawn after this runs without the depth test, and GL
    // allows linear filtering for colour alone.
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glViewport(0, 0, width, height);
  }
  glDisable(GL_DEPTH_TEST);

  // The tint counts only through its alpha. With all three at zero the pass is skipped and costs
  // no draw call.
  if (scene.vignette > 0 || scene.darken > 0 || scene.tint.a > 0) {
    glUseProgram(m.postProgram);
    glUniform1f(glGetUniformLocation(m.postProgram, "uVignette"), scene.vignette);
    glUniform1f(glGetUniformLocation(m.postProgram, "uDarken"), scene.darken);
    glUniform4f(glGetUniformLocation(m.postProgram, "uTint"), scene.tint.r, scene.tint.g, scene.tint.b, scene.tint.a);
    glBindVertexArray(m.emptyVao);
    // Four vertices with no attributes behind them; the vertex shader has to place them without
    // vertex data.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
  }

  m.uiVerts.clear();
  m.uiBatches.clear();
  // Plain quads sample a single white texel of the atlas, so rectangles and text share one
  // program, one texture and often one draw call.
  float wu = m.font.whiteU(), wv = m.font.whiteV();
  for (const UiDrawItem& item : ui.items) {
    m.BeginBatch(item.clipped, item.clip);
    if (item.kind == UiDrawItem::Kind::Quad) {
      m.AddItemQuad(item, item.rect.x, item.rect.y, item.rect.x + item.rect.width, item.rect.y + item.rect.height, wu, wv,
                    wu, wv, item.color);
      continue;
    }
    // Without a font, text items add neither glyphs nor caret, which can leave their batch empty.
    if (!m.font.loaded()) continue;
    TextLayout layout = LayOutText(m.font, item.runs, item.rect);
    for (const PlacedGlyph& g : layout.glyphs)
      m.AddItemQuad(item, g.quad.x0, g.quad.y0, g.quad.x1, g.quad.y1, g.quad.u0, g.quad.v0, g.quad.u1, g.quad.v1, g.color);
    stats_.glyphs += static_cast<int>(layout.glyphs.size());
    // The caret is 2 pixels wide and covers the middle 80% of its height: from y 100 with height
    // 20 it runs from 102 to 118. It takes the colour of the last run, or white when there is no
    // text.
    if (item.caret && caretOn) {
      Color c = item.runs.empty() ? Color::white() : item.runs.back().color;
      m.AddItemQuad(item, layout.caretX, layout.caretY + layout.caretHeight * 0.1f, layout.caretX + 2,
                    layout.caretY + layout.caretHeight * 0.9f, wu, wv, wu, wv, c);
    }
  }
  if (!m.uiBatches.empty()) {
    // BeginBatch closes a batch only when another opens, so the last one is closed here.
    m.uiBatches.back().count = m.uiVerts.size() - m.uiBatches.back().first;
    glUseProgram(m.uiProgram);
    // The full frame size, not the scaled world size, because UI coordinates are in output pixels.
    glUniform2f(glGetUniformLocation(m.uiProgram, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(glGetUniformLocation(m.uiProgram, "uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.atlas);
    glBindVertexArray(m.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    // One upload serves every batch; each then draws its own range of vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.uiVerts.size() * sizeof(UiVertex)), m.uiVerts.data(),
                 GL_STREAM_DRAW);
    for (const UiBatch& b : m.uiBatches) {
      if (b.count == 0) continue;
      if (b.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(std::floor(b.clip.x)), static_cast<GLint>(std::floor(b.clip.y)),
                  static_cast<GLsizei>(std::ceil(b.clip.width)), static_cast<GLsizei>(std::ceil(b.clip.height)));
      } else {
        // Otherwise the previous batch's rectangle would still cut this one.
        glDisable(GL_SCISSOR_TEST);
      }
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
      ++stats_.drawCalls;
    }
    // glBlitFramebuffer obeys the scissor test too, so a clip left on would crop the copy in
    // Present.
    glDisable(GL_SCISSOR_TEST);
  }
  glBindVertexArray(0);
}

// Does nothing until a frame has been rendered. The source is the size last rendered, so a window
// resized since then gets a stretched image. It leaves the window's framebuffer bound, and the
// image appears once the window swaps.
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

// Before the first frame both sizes are 0 and the result is empty. Reading makes the CPU wait for
// the GPU, and the frame stays bound for reading afterwards.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
  const Impl& m = *impl_;
  width = m.fbW;
  height = m.fbH;
  // Widened before multiplying, so the product is not computed in int.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  if (!m.fbo || px.empty()) return px;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's rows start at the bottom; images start at the top.
  std::size_t row = static_cast<std::size_t>(width) * 4;
  // Row y trades places with row height - 1 - y. For a height of 5 that swaps 0 with 4 and 1 with
  // 3, and the middle row stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row), px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     px.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  return px;
}

bool GlRenderer::SavePng(const std::string& path, std::string& error) const {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px = ReadPixels(w, h);
  // Render never makes a frame smaller than 1 x 1, so a zero size means that none has been drawn.
  if (w <= 0 || h <= 0) {
    error = "nothing has been drawn yet";
    return false;
  }
  return WritePng(path, px, w, h, error);
}

}  // namespace engine::gl
