#pragma once
// Compiling and linking GLSL programs.
#include <string>

namespace engine::gl {

/// Builds a program from vertex and fragment sources; 0 with `error` set on failure.
unsigned BuildProgram(const char* vertex, const char* fragment, std::string& error);

/// The renderer's shaders.
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
/// The world's fragment shader for exactly `points` lights all round and then `cones` cone lights.
std::string WorldFragmentSource(int points, int cones);
/// The most lights one pass shades.
inline constexpr int kMaxShadedLights = 8;
extern const char* const kFlatFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kPostVertex;
extern const char* const kPostFragment;

}  // namespace engine::gl
