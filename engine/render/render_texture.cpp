/*
 * Keeps a colour texture, a framebuffer and an optional depth buffer in step with the wanted size.
 * Resize only notes the size and marks the storage dirty; Upload makes the GL names when there are
 * none for the current context and then allocates the storage. BindAsTarget asks for the native
 * handle before it binds, and both ways of reading pixels go through it, so they leave this
 * framebuffer bound.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/backend/gl.h"
#include "engine/render/graphics_device.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits) {
    // A side of 0 would make the framebuffer incomplete, so (0, 720) becomes 1 x 720.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

RenderTexture::~RenderTexture() {
    gl::DeleteFramebuffer(framebuffer_, gpuGeneration_);
    gl::DeleteRenderbuffer(depthBuffer_, gpuGeneration_);
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    storageDirty_ = true;
}

void RenderTexture::Upload() const {
    if (!GpuValid()) {
        // The framebuffer and depth buffer of an earlier context are gone with it.
        framebuffer_ = 0;
        depthBuffer_ = 0;
        GLuint name = 0;
        glGenTextures(1, &name);
        SetGpuName(name);
        glGenFramebuffers(1, &framebuffer_);
        if (depthBits_ > 0) glGenRenderbuffers(1, &depthBuffer_);
        // New names have no storage yet, so the allocation below must run even though the size did
        // not change.
        storageDirty_ = true;
    }
    if (!storageDirty_) return;
    glBindTexture(GL_TEXTURE_2D, gpuName_);
    // The null pointer allocates without filling: the contents are undefined until something is
    // drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpuName_, 0);
    if (depthBuffer_) {
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        // 16 bits or fewer take the 16-bit format; 24 and 32 both take the 24-bit one.
        GLenum format = depthBits_ <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
        glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        Log::Errorf("RenderTexture {0} x {1}: framebuffer incomplete ({2})", width_, height_, unsigned(status));
    storageDirty_ = false;
}

bool RenderTexture::BindAsTarget() const {
    if (!NativeHandle()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

Image RenderTexture::ReadPixels() const {
    Image img;
    if (!ReadPixelsInto(img, true)) return {};
    return img;
}

bool RenderTexture::ReadPixelsInto(Image& out, bool topRowFirst) const {
    if (!BindAsTarget()) return false;
    if (out.width != width_ || out.height != height_) {
        out.width = width_;
        out.height = height_;
        out.rgba.resize(size_t(width_) * size_t(height_) * 4);
    }
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    if (topRowFirst) out.FlipVertically();
    return true;
}

}  // namespace engine
