#pragma once

#include <string_view>

#include <GLES3/gl3.h>

namespace platform::render::gles {

// Compiles one shader stage. RenderError "<who>: the driver refuses the <what> shader: <log>"
// when the driver refuses it; nothing is left behind then.
GLuint CompileShader(GLenum type, const char* source, std::string_view who, std::string_view what);

}  // namespace platform::render::gles
