/*
 * Helpers for the render sources: they report GL errors, build shader programs and delete GL
 * objects. Building compiles both stages, links them and logs the reason for a failure, returning
 * 0 without leaving shaders or a program behind. The delete functions share one test, which
 * compares an object's generation with the running device's.
 */
#include <vector>

#include "engine/core/log.h"
#include "engine/render/backend/gl.h"
#include "engine/render/graphics_device.h"

namespace engine::gl {

bool CheckErrors(const char* where) {
    bool clean = true;
    // glGetError returns one recorded error at a time, so it is called until none is left;
    // otherwise an old error would be blamed on a later place.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        Log::Errorf("graphics: GL error {0} in {1}", unsigned(e), where);
        clean = false;
    }
    return clean;
}

namespace {
GLuint Compile(const std::string& name, GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the terminating zero. At least one zeroed byte is kept, so
        // an empty log still prints as an empty string.
        std::vector<char> log(size_t(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Errorf("graphics: shader \"{0}\" ({1}) does not compile: {2}", name,
                    kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    if (!vs) return 0;
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader until its program is deleted, so the program now holds the only
    // claim on both.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 0 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Log::Errorf("graphics: shader \"{0}\" does not link: {1}", name, log.data());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

namespace {
// Guards against reused names: texture 5 of generation 1 must not be deleted under generation 3,
// where 5 may be a different texture.
bool Live(GLuint name, uint64_t generation) {
    return name != 0 && generation != 0 && generation == GraphicsDevice::generation();
}
}  // namespace

void DeleteTexture(GLuint n, uint64_t g) { if (Live(n, g)) glDeleteTextures(1, &n); }
void DeleteBuffer(GLuint n, uint64_t g) { if (Live(n, g)) glDeleteBuffers(1, &n); }
void DeleteFramebuffer(GLuint n, uint64_t g) { if (Live(n, g)) glDeleteFramebuffers(1, &n); }
void DeleteRenderbuffer(GLuint n, uint64_t g) { if (Live(n, g)) glDeleteRenderbuffers(1, &n); }
void DeleteVertexArray(GLuint n, uint64_t g) { if (Live(n, g)) glDeleteVertexArrays(1, &n); }
void DeleteProgram(GLuint n, uint64_t g) { if (Live(n, g)) glDeleteProgram(n); }

}  // namespace engine::gl
