#pragma once
// A linked GL shader program; building one throws std::runtime_error carrying the compiler's or linker's log.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h> // WebGL2
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace render {

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, const char* name);

} // namespace render
