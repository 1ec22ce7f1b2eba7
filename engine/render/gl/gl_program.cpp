/*
 * Compiles and links shader pairs, and holds the GLSL sources for the world, lines, UI and screen
 * effects. BuildProgram sends each source through Compile and links the results; a failure at
 * either stage comes back as 0 with the driver's log in `error`. Most sources can be passed as
 * they stand, but kWorldFragment lacks its #version line and light counts, so it has to go through
 * WorldFragmentSource. Vertex and fragment stages meet by the names and types of their `out` and
 * `in` variables, so a change to one needs the same change in its partner. BuildProgram needs a
 * current GL context.
 */
#include "engine/render/gl/gl_program.h"

#include <algorithm>

#include "engine/render/gl/gl_api.h"

namespace engine::gl {

namespace {

// Returns a shader the caller must delete, or 0, which GL never hands out as a shader name.
// `error` is written only on failure.
GLuint Compile(GLenum kind, const char* src, std::string& error) {
  GLuint s = glCreateShader(kind);
  // With null lengths GL reads the source up to its terminating NUL.
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    // GL cuts the log to the buffer and terminates it, so a long one is shortened and can be
    // appended as a C string.
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// The caller owns the returned program. On each failing path the GL objects made so far are
// deleted before returning 0, and on success `error` is left as it was, so test the result and not
// the string.
unsigned BuildProgram(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    // The vertex shader is not attached to a program yet, so nothing else would free it on this
    // early return.
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it once the program is deleted. Doing this
  // before the link check covers both outcomes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  // Two shaders that compile can still fail here, for instance when the fragment stage reads an
  // input the vertex stage does not declare.
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Every mesh instance carries its model matrix and colours; all lights shade in one pass.
const char* const kWorldVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec3 aEmissive;
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmissive;
void main() {
  vec4 w = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vColor = aColor;
  vEmissive = aEmissive;
  gl_Position = uProj * uView * w;
}
)";

// Compiled once per count of lights all round and of cone lights: WorldFragmentSource puts
// POINT_COUNT, LIGHT_COUNT (both kinds) and LIGHT_SLOTS in. The cone lights come last.
const char* const kWorldFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmissive;
uniform vec3 uCamera;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uDetailedFog;
uniform vec3 uLightPos[LIGHT_SLOTS];
uniform vec3 uLightDir[LIGHT_SLOTS];
uniform vec3 uLightColor[LIGHT_SLOTS];
// Per light: 1 / range^2 (0: no falloff), and for a cone its edge's cosine / its soft rim.
uniform vec3 uLightParams[LIGHT_SLOTS];
uniform sampler2D uSurface;
uniform int uTextured;
out vec4 oColor;
// Without branches, which cost a software rasteriser more than the arithmetic; `cone` is a
// constant at each call, so a light all round does no cone arithmetic at all (it was a quarter
// of the frame). A directional light is a light all round, far away.
vec3 Lit(int i, vec3 n, bool cone) {
  vec3 l = uLightPos[i] - vWorld;
  float d2 = dot(l, l);
  // Falloff (1 - (d/range)^2)^4: bright near the lamp, a tenth by half its range and
  // nothing at its end; a pool with soft edges.
  float fall = max(1.0 - d2 * uLightParams[i].x, 0.0);
  fall *= fall;
  fall *= fall;
  // The direction to the light is not normalised; its length's inverse scales the two dots.
  float invLength = inversesqrt(max(d2, 1e-8));
  // A cone's direction comes scaled by 1 / its soft rim and negated, its edge's cosine by the
  // same: the rim factor is then one dot and a subtraction.
  if (cone) fall *= clamp(dot(l, uLightDir[i]) * invLength - uLightParams[i].y, 0.0, 1.0);
  return uLightColor[i] * ((0.15 + 0.85 * max(dot(n, l) * invLength, 0.0)) * fall);
}
void main() {
  // Flat shading: the face normal from the screen-space slope of the surface, turned to the eye.
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  vec3 toEye = uCamera - vWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 light = uAmbient;
  // The counts are fixed per compiled variant: the loops unroll and every array index is constant.
  for (int i = 0; i < POINT_COUNT; ++i) light += Lit(i, n, false);
  for (int i = POINT_COUNT; i < LIGHT_COUNT; ++i) light += Lit(i, n, true);
  vec3 albedo = vColor.rgb;
  if (uTextured != 0) {
    // The image repeats once a metre, projected along the face's main axis.
    vec3 an = abs(n);
    vec2 uv = an.y > 0.7 ? vWorld.xz : (an.x > an.z ? vWorld.zy : vWorld.xy);
    albedo *= texture(uSurface, uv).rgb;
  }
  // Exposure, then tone mapping (Reinhard with a white point of 3): the dark stays readable
  // and a lamp held against a wall rolls off towards white instead of clipping flat.
  vec3 c = (albedo * light + vEmissive) * 1.5;
  c = c * (1.0 + c * (1.0 / 9.0)) / (1.0 + c);
  float dist = length(toEye);
  float fog;
  if (uDetailedFog != 0) {
    // Thickens slowly near the eye, then fast: far corridors sink into the dark.
    float k = max(dist - uFog.x, 0.0) * 2.0 / (uFog.y - uFog.x);
    fog = 1.0 - exp(-k * k);
  } else {
    fog = clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  }
  oColor = vec4(mix(c, uFogColor, fog), vColor.a);
}
)";

// Builds the source for one pair of light counts; another pair needs another program. Callers must
// fill the light arrays with the all-round lights first: for (2, 1), indices 0 and 1 take the
// plain path and index 2 the cone path. In the tone mapping of the appended body, a lit colour of
// 2 becomes 3 after exposure and 3 * (1 + 3/9) / 4 = 1, full white.
std::string WorldFragmentSource(int points, int cones) {
  const int lights = points + cones;
  // #version has to come before the defines and the body. LIGHT_SLOTS is at least 1 because GLSL
  // does not allow arrays of size zero; with no lights the loops run zero times and ambient and
  // emissive light remain.
  return "#version 330 core\n#define POINT_COUNT " + std::to_string(points) + "\n#define LIGHT_COUNT " +
         std::to_string(lights) + "\n#define LIGHT_SLOTS " + std::to_string(std::max(lights, 1)) + "\n" + kWorldFragment;
}

// The fill-rate floor: the same geometry with a fragment shader that does nothing but write.
const char* const kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Positions are already in world space, as there is no model matrix. Attribute 1 is the colour
// here but a model matrix column in kWorldVertex, so the two need different vertex layouts.
const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uProj * uView * vec4(aPos, 1.0);
}
)";

// Writes the interpolated colour as it is, with no lighting, fog or tone mapping, so lines keep
// their colour at any distance.
const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// UI quads and glyphs share one texture: the font atlas, whose corner texel is solid white.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas value scales only alpha: a colour alpha of 0.8 on a half-covered texel gives 0.4,
// while the solid texel leaves it at 0.8. The colour is not multiplied by alpha, so blending has
// to weight it by source alpha.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

// Screen effects: the whole picture darkened and its edges darker still, then a colour over it.
const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Folds darkening and tint into one layer for source-alpha blending. The factor 1.41421 makes the
// distance 1 at the corners, where `edge` is 1; the middle of a side gets about 0.72. With dark =
// 0.5 and tint = 0.5, a is 0.75 and the tint colour is scaled by 0.25 / 0.75; blending multiplies
// by a again, so 0.25 of the tint and 0.25 of the picture remain. The test on a avoids dividing
// zero by zero when neither effect is on.
const char* const kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform float uVignette;
uniform float uDarken;
uniform vec4 uTint;
out vec4 oColor;
void main() {
  float edge = smoothstep(0.25, 0.95, length(vUv - 0.5) * 1.41421);
  float dark = clamp(uDarken + uVignette * edge, 0.0, 1.0);
  // The tint is strongest at the edges too, so a hurt flash frames the view instead of hiding it.
  float tint = clamp(uTint.a * (0.45 + 0.55 * edge), 0.0, 1.0);
  float a = dark + tint * (1.0 - dark);
  oColor = vec4(a > 0.0 ? uTint.rgb * tint * (1.0 - dark) / a : vec3(0.0), a);
}
)";

}  // namespace engine::gl
