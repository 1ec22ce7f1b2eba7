#pragma once
// OpenGL 3.3 core entry points, taken straight from the system's GL library.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
