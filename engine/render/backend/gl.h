#pragma once
// Inside engine/render only: the GLES 3 API and small helpers shared by the render sources.
// Nothing outside engine/render includes this file.
#include <GLES3/gl3.h>

#include <cstdint>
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

// A second headless context that shares the running one's objects, for another thread
// (device.cpp). Empty when the device is not headless or EGL refuses.
struct SharedContext {
    void* display = nullptr;
    void* context = nullptr;
    uint64_t generation = 0;  // of the device it shares with
};
SharedContext CreateSharedContext();
bool MakeCurrentOnThisThread(const SharedContext& c);
void ReleaseFromThisThread(const SharedContext& c);
// On the main thread, once no thread has it current.
void DestroySharedContext(SharedContext& c);

// The framebuffer of the screen: 0 when windowed (the window's back buffer).
inline constexpr GLuint kWindowFramebuffer = 0;

}  // namespace engine::gl
