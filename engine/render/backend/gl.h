#pragma once
// Inside engine/render only: the GLES 3 API and small helpers shared by the render sources.
// Nothing outside engine/render includes this file.
#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

// Logs GL errors raised since the last call, naming `where`; true when there was none.
bool CheckErrors(const char* where);
// Compiles and links a program; 0 (with the info log in the engine log) on failure.
GLuint BuildProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
// Deletes a GL object if it still belongs to the running context (generation matches).
void DeleteTexture(GLuint name, uint64_t generation);
void DeleteBuffer(GLuint name, uint64_t generation);
void DeleteFramebuffer(GLuint name, uint64_t generation);
void DeleteRenderbuffer(GLuint name, uint64_t generation);
void DeleteVertexArray(GLuint name, uint64_t generation);
void DeleteProgram(GLuint name, uint64_t generation);

// The framebuffer of the screen: 0 when windowed (the window's back buffer).
inline constexpr GLuint kWindowFramebuffer = 0;

}  // namespace engine::gl
