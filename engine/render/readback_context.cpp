/*
 * Hands a drawn texture from the drawing context to a second GL context by way of a fence, so that
 * the wait and the glReadPixels call block the reading thread and not the drawing one. MarkDrawn
 * makes the fence on the drawing side; Acquire, the Read calls and Release then run on the reading
 * thread, in that order. The texture and fence names work in both contexts because these share
 * objects, while the framebuffers are kept from a texture's first Read until Release.
 */
#include "engine/render/readback_context.h"

#include "engine/render/backend/gl.h"
#include "engine/render/render_texture.h"

namespace engine {

struct ReadbackContext::Handles {
    gl::SharedContext context;
};

std::unique_ptr<ReadbackContext> ReadbackContext::Create() {
    gl::SharedContext shared = gl::CreateSharedContext();
    if (!shared.context) return nullptr;
    std::unique_ptr<ReadbackContext> reader(new ReadbackContext());
    reader->handles_ = std::make_unique<Handles>();
    reader->handles_->context = shared;
    return reader;
}

ReadbackContext::~ReadbackContext() {
    if (handles_) gl::DestroySharedContext(handles_->context);  // its framebuffer goes with it
}

DrawnPicture ReadbackContext::MarkDrawn(const RenderTexture& target) {
    DrawnPicture p;
    p.texture = target.NativeHandle();
    if (!p.texture) return {};
    p.width = target.width();
    p.height = target.height();
    p.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // another context waits for this fence: it must reach the GPU
    if (!p.fence) return {};
    return p;
}

void ReadbackContext::Drop(DrawnPicture& picture) {
    if (picture.fence) glDeleteSync(GLsync(picture.fence));
    picture = {};
}

bool ReadbackContext::Acquire() {
    if (!handles_ || !gl::MakeCurrentOnThisThread(handles_->context)) return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

void ReadbackContext::Release() {
    if (!handles_) return;
    // Deleting needs their context current, so this comes before the context is let go; the next
    // Acquire starts with an empty list.
    for (const auto& [texture, framebuffer] : framebuffers_) glDeleteFramebuffers(1, &framebuffer);
    framebuffers_.clear();
    gl::ReleaseFromThisThread(handles_->context);
}

bool ReadbackContext::Read(DrawnPicture& picture, Image& out) {
    if (!picture.fence) return false;
    const GLsync fence = GLsync(picture.fence);
    // Starting from the timeout value lets the loop begin; each turn waits up to 1000000000 ns,
    // one second, so 60 turns make the minute.
    GLenum waited = GL_TIMEOUT_EXPIRED;
    // A picture takes milliseconds; a minute without it is a lost device.
    for (int i = 0; i < 60 && waited == GL_TIMEOUT_EXPIRED; ++i)
        waited = glClientWaitSync(fence, 0, GLuint64(1000000000));
    // Deleted whatever the wait returned, and nulled next so that a later Drop or Read leaves it
    // alone.
    glDeleteSync(fence);
    picture.fence = nullptr;
    if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED) return false;
    // One framebuffer per texture, made once: the recorder reads the same few targets in turn.
    GLuint framebuffer = 0;
    for (const auto& [texture, fb] : framebuffers_)
        if (texture == picture.texture) framebuffer = fb;
    // GL never hands out framebuffer name 0, so 0 means that the search found nothing.
    if (!framebuffer) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &framebuffer);
            return false;
        }
        framebuffers_.emplace_back(picture.texture, framebuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (out.width != picture.width || out.height != picture.height) {
        out.width = picture.width;
        out.height = picture.height;
        out.rgba.resize(size_t(picture.width) * size_t(picture.height) * 4);
    }
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
