#pragma once
// A linked GL shader program; building one throws std::runtime_error carrying the compiler's or linker's log.

#include <epoxy/gl.h>

#include <string>

namespace render {

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, const char* name);

} // namespace render
