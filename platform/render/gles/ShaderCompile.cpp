/*
 * Turns shader text into a compiled shader object that the caller then owns, or throws with the
 * driver's own log in the message.
 */
#include "platform/render/gles/ShaderCompile.h"

#include <string>

#include "platform/render/RenderError.h"

namespace platform::render::gles {

GLuint CompileShader(GLenum type, const char* source, std::string_view who, std::string_view what) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        // The log is copied out before this, since it goes away with the shader.
        glDeleteShader(shader);
        throw RenderError(std::string(who) + ": the driver refuses the " + std::string(what) +
                          " shader: " + log);
    }
    return shader;
}

}  // namespace platform::render::gles
