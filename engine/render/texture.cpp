/*
 * Keeps pictures in memory and mirrors them into GL textures on demand. Edits change the pixels,
 * set dirty flags and bump the scene epoch; the GPU is touched only when NativeHandle asks for the
 * texture. It makes sure of a device, lets Upload create or refill the GL texture, then reapplies
 * filter and wrap if those alone changed. Flags and GL name are mutable so that these const
 * methods can update them. A name is tied to the device generation it was made under, so after a
 * device change the texture is rebuilt from the pixels in memory.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_epoch.h"
#include "engine/io/image_codec.h"
#include "engine/render/backend/gl.h"
#include "engine/render/graphics_device.h"

namespace engine {

Texture::~Texture() { ReleaseGpu(); }

// A non-zero name is not enough: after a device change the same number may stand for another
// texture, or for none.
bool Texture::GpuValid() const { return gpuName_ != 0 && gpuGeneration_ == GraphicsDevice::generation(); }

void Texture::SetGpuName(uint32_t name) const {
    gpuName_ = name;
    gpuGeneration_ = GraphicsDevice::generation();
    // A new GL texture starts with GL's own filter and wrap settings, so ours have to be set
    // again.
    samplerDirty_ = true;
}

void Texture::ReleaseGpu() const {
    gl::DeleteTexture(gpuName_, gpuGeneration_);
    gpuName_ = 0;
    gpuGeneration_ = 0;
}

// May leave this texture bound to GL_TEXTURE_2D on the active unit, so a caller must not count on
// its earlier binding surviving.
uint32_t Texture::NativeHandle() const {
    if (!GraphicsDevice::Ensure()) return 0;
    Upload();
    if (!GpuValid()) return 0;
    // Upload returns early when the pixels are unchanged, so a change of filter or wrap alone is
    // applied here.
    if (samplerDirty_) {
        glBindTexture(GL_TEXTURE_2D, gpuName_);
        ApplySampler();
    }
    return gpuName_;
}

// glTexParameteri acts on whatever is bound, so the caller must bind this texture first, as
// NativeHandle and Upload do.
void Texture::ApplySampler() const {
    bool mips = false;
    if (auto* t2 = dynamic_cast<const Texture2D*>(this)) mips = t2->mipChain();
    GLint mag = filterMode_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // A mipmap filter is chosen only when there is a mip chain; without the smaller levels GL
    // treats the texture as incomplete. Trilinear without mips therefore ends up the same as
    // Bilinear.
    if (mips) min = filterMode_ == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                    : filterMode_ == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    GLint wrap = wrapMode_ == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    samplerDirty_ = false;
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, bool mipChain)
    : image_(std::max(width, 0), std::max(height, 0)), mipChain_(mipChain) {
    width_ = image_.width;
    height_ = image_.height;
}

Texture2D::Texture2D(Image image, bool mipChain) : image_(std::move(image)), mipChain_(mipChain) {
    width_ = image_.width;
    height_ = image_.height;
}

Texture2D::~Texture2D() = default;

std::shared_ptr<Texture2D> Texture2D::FromImage(Image image, bool mipChain) {
    return std::make_shared<Texture2D>(std::move(image), mipChain);
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::span<const uint8_t> bytes, std::string_view source) {
    auto img = DecodeImage(bytes, source);
    if (!img) return nullptr;
    return FromImage(std::move(*img));
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    auto img = LoadImageFile(path);
    if (!img) return nullptr;
    return FromImage(std::move(*img));
}

// Built on the first call and then shared, so drawing into it would change it for each user.
const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> t = FromImage(Image(4, 4, Color32{255, 255, 255, 255}));
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> t = FromImage(Image(4, 4, Color32{0, 0, 0, 255}));
    return t;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string_view source) {
    auto img = DecodeImage(bytes, source);
    if (!img) return false;
    SetImage(std::move(*img));
    return true;
}

void Texture2D::SetImage(Image image) {
    // Compare before width_ and height_ are overwritten below. With an equal size the GL storage
    // is kept and only its contents are replaced.
    if (image.width != width_ || image.height != height_) storageDirty_ = true;
    image_ = std::move(image);
    width_ = image_.width;
    height_ = image_.height;
    pixelsDirty_ = true;
    scene_epoch::Bump();
}

void Texture2D::Resize(int width, int height) { SetImage(Image(std::max(width, 0), std::max(height, 0))); }

Color32 Texture2D::GetPixel32(int x, int y) const {
    // This test must come before the clamps: with a width of 0 the upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    if (image_.empty()) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Rows are flipped here: in a picture 4 high, y = 0 reads image row 3.
    return image_.At(x, height_ - 1 - y);
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (image_.empty()) return Color::clear();
    // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an
    // equal mix of columns 1 and 2; u = 0 gives x0 = -1, which GetPixel clamps to column 0.
    float fx = u * float(width_) - 0.5f, fy = v * float(height_) - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0), c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
    Color bottom = c00 + (c10 - c00) * tx, top = c01 + (c11 - c01) * tx;
    return bottom + (top - bottom) * ty;
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    // Returns before the flag and the epoch are touched, so a write outside causes no upload.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    image_.Set(x, height_ - 1 - y, c);
    pixelsDirty_ = true;
    scene_epoch::Bump();
}

void Texture2D::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::From(c)); }

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (pixels.size() != size_t(width_) * size_t(height_)) {
        Log::Errorf("Texture2D.SetPixels32: {0} pixels given for a {1} x {2} texture", pixels.size(), width_, height_);
        return;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) image_.Set(x, height_ - 1 - y, pixels[size_t(y) * size_t(width_) + size_t(x)]);
    pixelsDirty_ = true;
    scene_epoch::Bump();
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out(size_t(width_) * size_t(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out[size_t(y) * size_t(width_) + size_t(x)] = image_.At(x, height_ - 1 - y);
    return out;
}

void Texture2D::Fill(Color32 c) {
    for (size_t i = 0; i < image_.rgba.size(); i += 4) {
        image_.rgba[i] = c.r; image_.rgba[i + 1] = c.g; image_.rgba[i + 2] = c.b; image_.rgba[i + 3] = c.a;
    }
    pixelsDirty_ = true;
    scene_epoch::Bump();
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const { return engine::EncodePNG(image_); }
std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const { return engine::EncodeJPEG(image_, quality); }

void Texture2D::Upload() const {
    if (!GpuValid()) {
        GLuint name = 0;
        glGenTextures(1, &name);
        SetGpuName(name);
        // A new name has no storage yet, and glTexSubImage2D can only write into storage that
        // glTexImage2D has made.
        storageDirty_ = true;
    }
    if (!storageDirty_ && !pixelsDirty_) return;
    glBindTexture(GL_TEXTURE_2D, gpuName_);
    // GL's first row is the bottom of the picture: upload the rows bottom first.
    const int w = std::max(width_, 1), h = std::max(height_, 1);
    // An empty picture still gets a texture of at least 1 x 1, transparent black from these zeros.
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4, 0);
    if (!image_.empty()) {
        const size_t row = size_t(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::copy_n(&image_.rgba[size_t(height_ - 1 - y) * row], row, &rows[size_t(y) * row]);
    }
    if (storageDirty_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    }
    // The smaller levels are derived from level 0 and would show the old picture if not rebuilt
    // after each upload.
    if (mipChain_) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampler();
    storageDirty_ = false;
    pixelsDirty_ = false;
}

}  // namespace engine
