/*
 * Compiles and links shader pairs, and holds the GLSL sources for the world, line, UI and
 * screen-effect passes. BuildProgram compiles both stages through Compile, links them and returns
 * the program name, or 0 with the GL log in error. The attribute locations and uniform names in
 * the sources are a contract with the code that sets up vertex arrays and uniforms: GL silently
 * ignores a set call for a uniform name it cannot find.
 */
#include "engine/render/gl/gl_program.h"

#include "engine/render/gl/gl_api.h"

namespace engine::gl {

namespace {

// Needs a current GL context. On failure the shader object is deleted here, so the caller has
// nothing to release when it gets 0.
GLuint Compile(GLenum kind, const char* src, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // GL cuts a longer log to the buffer and ends it with a null.
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned BuildProgram(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    // The vertex stage has already compiled by now and would leak if only the fragment stage's
    // failure were handled.
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program, so both
  // outcomes of the link are covered here.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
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

// A light with range 0 or less is directional and has no falloff. Others fade with (1 - d / range)
// squared, a quarter at half range, and keep 0.2 of their strength on faces turned away. A cone
// cosine of -1 means no cone; with 0.8 the spot is dark at the rim and full from 0.86 inwards.
// uLightCount must not exceed the 16 array slots, and uFog.x and uFog.y must differ because their
// difference is a divisor. Emissive colour is added unlit, but fog still covers it.
const char* const kWorldFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmissive;
uniform vec3 uCamera;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uLightCount;
uniform vec3 uLightPos[16];
uniform vec3 uLightDir[16];
uniform vec3 uLightColor[16];
uniform vec2 uLightParams[16];
uniform sampler2D uSurface;
uniform int uTextured;
out vec4 oColor;
void main() {
  // Flat shading: the face normal from the screen-space slope of the surface, turned to the eye.
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  vec3 toEye = uCamera - vWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) {
    float range = uLightParams[i].x;
    if (range <= 0.0) {
      light += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
      continue;
    }
    vec3 l = uLightPos[i] - vWorld;
    float d = length(l);
    if (d >= range) continue;
    l /= max(d, 1e-4);
    float fall = 1.0 - d / range;
    fall *= fall;
    float spot = 1.0;
    float cosHalf = uLightParams[i].y;
    if (cosHalf > -1.0) spot = smoothstep(cosHalf, mix(cosHalf, 1.0, 0.3), dot(-l, uLightDir[i]));
    light += uLightColor[i] * (0.2 + 0.8 * max(dot(n, l), 0.0)) * fall * spot;
  }
  vec3 albedo = vColor.rgb;
  if (uTextured != 0) {
    // The image repeats once a metre, projected along the face's main axis.
    vec3 an = abs(n);
    vec2 uv = an.y > 0.7 ? vWorld.xz : (an.x > an.z ? vWorld.zy : vWorld.xy);
    albedo *= texture(uSurface, uv).rgb;
  }
  vec3 c = albedo * light + vEmissive;
  float fog = clamp((length(toEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  oColor = vec4(mix(c, uFogColor, fog), vColor.a);
}
)";

// Takes the same view and projection as the world pass, so the lines sit exactly on the meshes
// they outline.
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

// No light or fog is applied, so a line keeps its colour at any distance.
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

// The atlas's red channel is coverage and scales only alpha. The solid texel reads as 1, which
// leaves a rectangle's own alpha unchanged.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

// Screen effects: the whole picture darkened and its edges darker still.
const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 - 1);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Outputs black and lets alpha blending do the darkening. The scaled distance is 0 at the centre
// and 1 in the corners, so with uDarken 0.2 and uVignette 0.5 the alpha rises from 0.2 to 0.7.
const char* const kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform float uVignette;
uniform float uDarken;
out vec4 oColor;
void main() {
  float edge = smoothstep(0.25, 0.95, length(vUv - 0.5) * 1.41421);
  oColor = vec4(0.0, 0.0, 0.0, clamp(uDarken + uVignette * edge, 0.0, 1.0));
}
)";

}  // namespace engine::gl
