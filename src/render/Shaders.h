#pragma once
// The renderer's shaders, in the common ground of GLSL 330 core and GLSL ES 3.00: only the first lines differ.

#include <string>

namespace render::shaders {

std::string WithVersion(const char* body, bool gles);

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace render::shaders
