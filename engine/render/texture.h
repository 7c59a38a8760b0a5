#pragma once
// Textures: pictures the GPU samples. A Texture2D keeps its pixels in memory (an engine::Image)
// and uploads them to the GPU when it is next drawn after a change; it can be made from pixels
// or from PNG/JPEG bytes. Texture coordinates follow the engine's convention: (0, 0) is the
// bottom-left corner of the picture, (1, 1) the top-right. Pixel accessors (GetPixel, SetPixel,
// Get/SetPixels32) count rows from the bottom as well; image() is the picture top row first,
// as image files store it.
//
// GPU objects are created on first use on the current graphics device (headless unless a
// window was opened, see graphics_device.h); a texture can be made and filled without one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_epoch.h"
#include "engine/io/image.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 texelSize() const { return {width_ > 0 ? 1.0f / float(width_) : 0.0f, height_ > 0 ? 1.0f / float(height_) : 0.0f}; }

    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; samplerDirty_ = true; scene_epoch::Bump(); }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; samplerDirty_ = true; scene_epoch::Bump(); }

    // The GPU texture name on the current device, created or refreshed as needed; 0 when no
    // graphics device can be had. For the render backend.
    uint32_t NativeHandle() const;

protected:
    Texture() = default;
    // Creates or refreshes the GPU side; called by NativeHandle with a current device.
    virtual void Upload() const = 0;
    bool GpuValid() const;                 // the name belongs to the current device
    void SetGpuName(uint32_t name) const;  // adopts a fresh name for the current device
    void ApplySampler() const;             // filter and wrap onto the bound texture
    void ReleaseGpu() const;

    int width_ = 0;
    int height_ = 0;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
    mutable bool samplerDirty_ = true;
    mutable uint32_t gpuName_ = 0;
    mutable uint64_t gpuGeneration_ = 0;
};

class Texture2D : public Texture {
public:
    // A transparent black texture of this size.
    Texture2D(int width, int height, bool mipChain = false);
    explicit Texture2D(Image image, bool mipChain = false);
    ~Texture2D() override;

    static std::shared_ptr<Texture2D> FromImage(Image image, bool mipChain = false);
    // PNG or JPEG bytes; null (with a log line naming `source`) when they do not decode.
    static std::shared_ptr<Texture2D> Decode(std::span<const uint8_t> bytes, std::string_view source = "image data");
    // A PNG or JPEG file; null (with a log line naming the file) when it cannot be read.
    static std::shared_ptr<Texture2D> Load(const std::string& path);
    // Shared 4 x 4 textures of one colour.
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& blackTexture();

    // Replaces size and pixels with decoded PNG/JPEG bytes. False (texture unchanged, a log
    // line) when they do not decode.
    bool LoadImage(std::span<const uint8_t> bytes, std::string_view source = "image data");

    // (x, y) from the bottom-left; coordinates outside are clamped.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    // Bilinear sample at texture coordinates (u, v), clamped to the edge.
    Color GetPixelBilinear(float u, float v) const;
    // Outside the texture: ignored.
    void SetPixel(int x, int y, const Color& c);
    void SetPixel32(int x, int y, Color32 c);
    // width * height pixels, bottom row first. A list of the wrong length is ignored with a log line.
    void SetPixels32(std::span<const Color32> pixels);
    std::vector<Color32> GetPixels32() const;
    void Fill(Color32 c);

    // The picture, top row first.
    const Image& image() const { return image_; }
    void SetImage(Image image);
    void Resize(int width, int height);  // contents become transparent black
    bool mipChain() const { return mipChain_; }

    // Marks the pixels for upload; the GPU copy is refreshed when the texture is next drawn.
    // Pixel setters do this already.
    void Apply() { pixelsDirty_ = true; scene_epoch::Bump(); }

    std::vector<uint8_t> EncodeToPNG() const;
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;

protected:
    void Upload() const override;

private:
    Image image_;
    bool mipChain_ = false;
    mutable bool pixelsDirty_ = true;
    mutable bool storageDirty_ = true;  // size changed: storage must be re-made
};

}  // namespace engine
