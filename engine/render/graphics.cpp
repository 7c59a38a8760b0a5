/*
 * Draws a frame with OpenGL: cameras into their textures, then cameras onto the screen, then the
 * 2D overlay on top. RenderFrame sorts the cameras and binds each target before DrawCamera, which
 * clears, gathers draw items from the registered renderers, sorts and draws them, and finishes
 * with the billboards. The overlay and billboards each stream through their own Overlay buffers,
 * and the overlay skips its upload when the list equals the one last sent. The target has to be
 * bound before DrawCamera or DrawOverlay runs, as neither binds one. OnFrameBegin empties both
 * lists, so submissions have to come after it.
 */
#include "engine/render/graphics.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_epoch.h"
#include "engine/render/backend/pipeline.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// One vertex layout serves both the overlay, which sets z to 0, and the billboards, which use
// world positions. The size check below guards against padding: 12 + 8 + 4 bytes.
struct GpuVertex2D {
    float position[3];
    float uv[2];
    uint8_t color[4];
};
static_assert(sizeof(GpuVertex2D) == 24);
}  // namespace

// Streaming buffers of the overlay and the billboards.
struct Graphics::Overlay {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t generation = 0;
    std::vector<GpuVertex2D> vertices;
    std::vector<uint32_t> indices;
    // The overlay's list as last sent, and its draws: kept while the list stays the same.
    DrawList2D sent;
    std::vector<DrawList2D::Draw> draws;
    // Tells whether `sent` describes what the buffers hold; sentBatched records which way `draws`
    // and `indices` were built, since batching changes both for the same list.
    bool sentValid = false;
    bool sentBatched = false;
    ~Overlay() {
        gl::DeleteVertexArray(vao, generation);
        gl::DeleteBuffer(vbo, generation);
        gl::DeleteBuffer(ibo, generation);
    }
    void Bind() {
        const uint64_t gen = GraphicsDevice::generation();
        // A new device generation means the old object names no longer count, so everything is
        // created again. OverlayUnchanged compares the generation too, because fresh buffers hold
        // no data.
        if (generation != gen || vao == 0) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
            generation = gen;
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            // The index buffer binding is stored in the vertex array object, so binding the array
            // later brings it back. The GL_ARRAY_BUFFER binding is not, which is why the other
            // branch binds vbo again for Upload.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
            const GLsizei stride = sizeof(GpuVertex2D);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex2D, position)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex2D, uv)));
            glEnableVertexAttribArray(4);
            // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
            glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex2D, color)));
        } else {
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
        }
    }
    // Needs Bind first, as it writes to whichever buffers are bound. Returns the bytes sent, for
    // the statistics.
    int64_t Upload() {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuVertex2D)), vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STREAM_DRAW);
        return int64_t(vertices.size() * sizeof(GpuVertex2D) + indices.size() * 4);
    }
};

namespace {
void SetBlend(BlendMode2D b) {
    glEnable(GL_BLEND);
    // Alpha has its own factors. Additive leaves the target's alpha as it was, while normal
    // blending accumulates coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    if (b == BlendMode2D::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
void BindTextureUnit0(const Texture* t) {
    if (!t) t = Texture2D::whiteTexture().get();
    glActiveTexture(GL_TEXTURE0);
    GLuint name = t->NativeHandle();
    glBindTexture(GL_TEXTURE_2D, name);
}
GpuVertex2D Gpu(const Vector3& p, Vector2 uv, Color32 c) {
    return {{p.x, p.y, p.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
}
}  // namespace

Graphics& Graphics::Get() { return Runtime::Current().GetSystem<Graphics>(); }

Graphics::Graphics() : gpu_(std::make_unique<Overlay>()), billboardGpu_(std::make_unique<Overlay>()) {}
Graphics::~Graphics() = default;

void Graphics::ScreenSize(int& width, int& height) {
    if (GraphicsDevice::isWindowed()) {
        GraphicsDevice::DrawableSize(width, height);
        // A window without a drawable area falls through to the Screen size, where the minimum of
        // 1 keeps targets and projections from being zero-sized.
        if (width > 0 && height > 0) return;
    }
    width = std::max(Screen::width(), 1);
    height = std::max(Screen::height(), 1);
}

void Graphics::AddCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void Graphics::RemoveCamera(Camera* c) { std::erase(cameras_, c); }
void Graphics::AddRenderer(Renderer* r) {
    // The renderer remembers its slot so that RemoveRenderer can find it without a search. Unlike
    // AddCamera, this does not look for duplicates, so a renderer must not be added twice.
    r->listIndex_ = int32_t(renderers_.size());
    renderers_.push_back(r);
}
void Graphics::RemoveRenderer(Renderer* r) {
    size_t at = size_t(r->listIndex_);
    // The stored index is used only when that slot really holds r; otherwise a linear search
    // decides, and an unregistered renderer is ignored.
    if (r->listIndex_ < 0 || at >= renderers_.size() || renderers_[at] != r) {
        auto it = std::find(renderers_.begin(), renderers_.end(), r);
        if (it == renderers_.end()) return;
        at = size_t(it - renderers_.begin());
    }
    // The last renderer fills the gap, making removal constant-time but changing the list order.
    // r's index is reset last because r may itself be the last element, in which case the line
    // after this one has just written to it.
    renderers_[at] = renderers_.back();
    renderers_[at]->listIndex_ = int32_t(at);
    renderers_.pop_back();
    r->listIndex_ = -1;
}

void Graphics::OnFrameBegin() {
    overlay_.Clear();
    billboards_.Clear();
}

bool Graphics::BindScreen(int& width, int& height) {
    if (!GraphicsDevice::Ensure()) return false;
    ScreenSize(width, height);
    if (GraphicsDevice::isWindowed()) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl::kWindowFramebuffer);
        return true;
    }
    // Without a window, a render texture stands in for the screen. It is created on first use and
    // given the current size on each bind.
    if (!screen_) screen_ = std::make_unique<RenderTexture>(width, height, 24);
    screen_->Resize(width, height);
    return screen_->BindAsTarget();
}

void Graphics::RenderFrame() {
    if (!GraphicsDevice::Ensure()) return;
    // Cameras with their own targets first, then the screen's; each group by depth.
    std::vector<Camera*> order(cameras_.begin(), cameras_.end());
    // Texture targets come first so that cameras drawing to the screen can show this frame's
    // contents. Equal depths keep their registration order, as the sort is stable.
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    int sw = 0, sh = 0;
    bool screenCleared = false;
    for (Camera* c : order) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->targetTexture) {
            if (c->targetTexture->BindAsTarget()) DrawCamera(*c, c->targetTexture->width(), c->targetTexture->height());
        } else if (BindScreen(sw, sh)) {
            DrawCamera(*c, sw, sh);
            screenCleared = true;
        }
    }
    // Bound again because the last camera may have left a texture as the target, and because sw
    // and sh are still 0 when no camera drew the screen.
    if (!BindScreen(sw, sh)) return;
    if (!screenCleared) {
        // No camera drew the screen: it shows black, as an empty scene does.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, sw, sh);
        glClearColor(0, 0, 0, 1);
        // glClear obeys the depth mask, and DrawOverlay leaves it off, so it has to be turned on
        // before the depth buffer can be cleared.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawOverlay(sw, sh);
}

Image Graphics::CaptureFrame() {
    RenderFrame();
    return ReadShownFrame();
}

Image Graphics::ReadShownFrame() {
    int w = 0, h = 0;
    if (!BindScreen(w, h)) return {};
    Image img(w, h);
    // With a window, pixels come from the back buffer, where the frame was drawn.
    if (GraphicsDevice::isWindowed()) glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // glReadPixels returns the bottom row first, so the rows are reversed.
    img.FlipVertically();
    return img;
}

bool Graphics::RenderCamera(Camera& camera, RenderTexture* target) {
    if (!GraphicsDevice::Ensure()) return false;
    // A texture drawn into may be on the screen, and the screen drawn into is not the kept frame.
    scene_epoch::Bump();
    shownKeyValid_ = false;
    if (!target) target = camera.targetTexture.get();
    if (target) {
        if (!target->BindAsTarget()) return false;
        // The camera's viewport and aspect follow the target it draws into.
        std::shared_ptr<RenderTexture> saved = camera.targetTexture;
        // This shared_ptr points at target but owns nothing, so dropping it does not delete the
        // target. RenderCameraToImage depends on that, since it passes a texture living on its
        // stack. The camera's own texture is put back after drawing.
        std::shared_ptr<RenderTexture> alias(std::shared_ptr<RenderTexture>(), target);
        camera.targetTexture = alias;
        DrawCamera(camera, target->width(), target->height());
        camera.targetTexture = saved;
        return true;
    }
    int w = 0, h = 0;
    if (!BindScreen(w, h)) return false;
    DrawCamera(camera, w, h);
    return true;
}

Image Graphics::RenderCameraToImage(Camera& camera, int width, int height) {
    RenderTexture rt(width, height, 24);
    if (!RenderCamera(camera, &rt)) return {};
    return rt.ReadPixels();
}

void Graphics::DrawCamera(Camera& camera, int tw, int th) {
    Rect pr = camera.pixelRect();
    const int px = int(std::lround(pr.x)), py = int(std::lround(pr.y));
    const int pw = int(std::lround(pr.width)), ph = int(std::lround(pr.height));
    // An empty viewport draws nothing and is not cleared. Position and size are rounded
    // separately, so a width of 640.5 becomes 641.
    if (pw <= 0 || ph <= 0) return;
    glViewport(px, py, pw, ph);
    glScissor(px, py, pw, ph);
    // glClear ignores the viewport but respects the scissor rectangle, so this must come before
    // the clear to keep a split-screen camera from wiping the other half.
    glEnable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);  // clockwise triangles face the viewer
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
        const Color& b = camera.backgroundColor;
        glClearColor(b.r, b.g, b.b, b.a);
        clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        clear = GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);

    DrawContext ctx;
    ctx.camera = &camera;
    ctx.view = camera.worldToCameraMatrix();
    ctx.projection = camera.projectionMatrix();
    ctx.viewProjection = ctx.projection * ctx.view;
    ctx.cameraPosition = camera.transform().position();

    // The queue is shared by all cameras and refilled for each one; clearing it keeps the storage
    // already allocated.
    queue_.items.clear();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        if (!(camera.cullingMask & (1 << r->gameObject().layer()))) continue;
        r->Collect(camera, queue_);
    }
    // Queue comes first, then sorting order. Transparent items then go far to near so blending is
    // right, while the others are grouped by material. Testing a.queue alone is enough there,
    // because both queues are equal by then. Ties keep the order in which they were collected.
    std::stable_sort(queue_.items.begin(), queue_.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue >= kTransparentQueue) return a.distance > b.distance;
        return a.material < b.material;
    });
    for (size_t i = 0; i < queue_.items.size(); ++i) {
        ctx.drawIndex = int(i);
        queue_.items[i].renderer->Draw(ctx, queue_.items[i]);
    }
    DrawBillboards(camera, ctx);
    glDisable(GL_SCISSOR_TEST);
    stats_.camerasRendered += 1;
}

void Graphics::DrawBillboards(const Camera& camera, const DrawContext& ctx) {
    if (billboards_.empty()) return;
    std::vector<const Billboard*> visible;
    for (const Billboard& b : billboards_.items())
        if (camera.cullingMask & (1 << (b.layer & 31))) visible.push_back(&b);
    if (visible.empty()) return;
    const Vector3 fwd = camera.transform().forward();
    const Vector3 camRight = camera.transform().right(), camUp = camera.transform().up();
    // Depth is measured along the camera's forward axis, not as straight-line distance, so
    // billboards in a plane parallel to the screen tie and keep their submission order.
    std::stable_sort(visible.begin(), visible.end(), [&](const Billboard* a, const Billboard* b) {
        return Vector3::Dot(a->position - ctx.cameraPosition, fwd) > Vector3::Dot(b->position - ctx.cameraPosition, fwd);
    });
    Shader* alpha = Shader::Find("Particles/Alpha");
    Shader* additive = Shader::Find("Particles/Additive");
    Overlay& o = *billboardGpu_;
    size_t i = 0;
    o.Bind();
    while (i < visible.size()) {
        // A run of billboards with the same texture and blend is one draw.
        size_t j = i;
        o.vertices.clear();
        o.indices.clear();
        // Only neighbours in the sorted order join, because moving one past another would break
        // far-to-near blending. Smoke, spark, smoke therefore takes three draws, even though two
        // share a texture.
        while (j < visible.size() && visible[j]->texture == visible[i]->texture && visible[j]->blend == visible[i]->blend) {
            const Billboard& b = *visible[j];
            const float rad = b.rotation * Mathf::Deg2Rad, c = std::cos(rad), s = std::sin(rad);
            // r and u are the half-extents along the rotated camera axes. At 90 degrees, c is 0
            // and s is 1, so the width runs along camUp and the height along -camRight: a
            // counterclockwise turn as the camera sees it.
            Vector3 r = (camRight * c + camUp * s) * (b.size.x * 0.5f);
            Vector3 u = (camUp * c - camRight * s) * (b.size.y * 0.5f);
            const Rect& uv = b.uvRect;
            uint32_t base = uint32_t(o.vertices.size());
            o.vertices.push_back(Gpu(b.position - r - u, {uv.xMin(), uv.yMin()}, b.color));
            o.vertices.push_back(Gpu(b.position + r - u, {uv.xMax(), uv.yMin()}, b.color));
            o.vertices.push_back(Gpu(b.position + r + u, {uv.xMax(), uv.yMax()}, b.color));
            o.vertices.push_back(Gpu(b.position - r + u, {uv.xMin(), uv.yMax()}, b.color));
            o.indices.insert(o.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            ++j;
        }
        Shader* sh = visible[i]->blend == BlendMode2D::Additive ? additive : alpha;
        const ShaderProgram* p = sh ? pipeline::Use(*sh, ShaderVariant::Vertex2D) : nullptr;
        if (p) {
            pipeline::SetMatrix(p->matrixVP, ctx.viewProjection);
            pipeline::BindValues(*p, *sh, nullptr);
            pipeline::ApplyStates(sh->desc());
            BindTextureUnit0(visible[i]->texture);
            // Bound again right before the upload, so that the state set up since the first Bind
            // cannot redirect the data to another buffer.
            o.Bind();
            stats_.bytesUploaded += o.Upload();
            const auto t0 = std::chrono::steady_clock::now();
            glDrawElements(GL_TRIANGLES, GLsizei(o.indices.size()), GL_UNSIGNED_INT, nullptr);
            stats_.drawCallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            stats_.drawCalls += 1;
            stats_.trianglesDrawn += int64_t(o.indices.size() / 3);
        }
        // j has moved past at least visible[i], so the loop advances even when the shader was
        // unavailable and the run was skipped.
        i = j;
    }
    // Unbound so that a later index buffer binding is not recorded in this vertex array.
    glBindVertexArray(0);
}

// The same list as the one last sent: its buffers are still on the GPU and its draws stand.
bool Graphics::OverlayUnchanged() {
    const Overlay& o = *gpu_;
    // All of these must hold for the old buffers to be drawn again. Changed texture contents need
    // no check: DrawOverlay still binds the textures and issues the draws, skipping just the
    // rebuild and upload.
    return reuseUnchangedOverlay && o.sentValid && o.sentBatched == batchOverlay && o.vao != 0 &&
           o.generation == GraphicsDevice::generation() && overlay_.SameAs(o.sent);
}

void Graphics::DrawOverlay(int width, int height) {
    if (overlay_.empty()) return;
    Shader* sh = Shader::Find("UI/Default");
    const ShaderProgram* p = sh ? pipeline::Use(*sh, ShaderVariant::Vertex2D) : nullptr;
    if (!p) return;
    const auto start = std::chrono::steady_clock::now();
    const double drawsBefore = stats_.overlayDrawCallSeconds;
    Overlay& o = *gpu_;
    const bool kept = OverlayUnchanged();
    if (!kept) {
        // o.indices needs no clearing here: Batched empties it first, and the other branch
        // replaces it whole.
        o.vertices.clear();
        o.draws.clear();
        if (batchOverlay) {
            o.draws = overlay_.Batched(o.indices);
        } else {
            o.indices = overlay_.indices();
            for (uint32_t ci : overlay_.DrawOrder()) {
                const DrawList2D::Command& c = overlay_.commands()[ci];
                o.draws.push_back({c.texture, c.clip, c.blend, c.firstIndex, c.indexCount});
            }
        }
        for (const Vertex2D& v : overlay_.vertices())
            o.vertices.push_back(Gpu({v.position.x, v.position.y, 0}, v.uv, v.color));
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // AddQuad's corners run counterclockwise, while DrawCamera makes clockwise the front face, so
    // back-face culling would remove the quads.
    glDisable(GL_CULL_FACE);
    pipeline::SetMatrix(p->matrixVP, Matrix4x4::Ortho(0, float(width), 0, float(height), -1, 1));
    pipeline::BindValues(*p, *sh, nullptr);
    o.Bind();
    if (!kept) {
        stats_.bytesUploaded += o.Upload();
        stats_.overlayUploads += 1;
        // The copy is kept only while reuse is on. With it off, sentValid becomes false, so
        // turning reuse on later starts with a fresh upload.
        o.sentValid = reuseUnchangedOverlay;
        o.sentBatched = batchOverlay;
        if (reuseUnchangedOverlay) o.sent = overlay_;
    }
    const std::vector<DrawList2D::Draw>& draws = o.draws;
    // States are set only when they differ from the draw before.
    bool first = true, scissorOn = false;
    int sx = 0, sy = 0, sWidth = 0, sHeight = 0;
    BlendMode2D blend = BlendMode2D::Alpha;
    const Texture* texture = nullptr;
    glDisable(GL_SCISSOR_TEST);
    for (const DrawList2D::Draw& c : draws) {
        if (c.clip) {
            const Rect& r = *c.clip;
            // The clip is widened to whole pixels and cut to the screen: 10.4 to 20.6 becomes 10
            // to 21. Rectangles left empty are skipped before any state changes, so the remembered
            // values still match what GL has.
            int x0 = std::max(0, int(std::floor(r.xMin()))), y0 = std::max(0, int(std::floor(r.yMin())));
            int x1 = std::min(width, int(std::ceil(r.xMax()))), y1 = std::min(height, int(std::ceil(r.yMax())));
            if (x1 <= x0 || y1 <= y0) continue;
            if (!scissorOn) glEnable(GL_SCISSOR_TEST);
            if (!scissorOn || x0 != sx || y0 != sy || x1 - x0 != sWidth || y1 - y0 != sHeight) glScissor(x0, y0, x1 - x0, y1 - y0);
            scissorOn = true, sx = x0, sy = y0, sWidth = x1 - x0, sHeight = y1 - y0;
        } else if (scissorOn) {
            glDisable(GL_SCISSOR_TEST);
            scissorOn = false;
        }
        // `first` forces the initial setup. Without it, a first draw with alpha blending and a
        // null texture would equal the starting values and inherit whatever state was set before.
        if (first || c.blend != blend) SetBlend(c.blend);
        if (first || c.texture != texture) BindTextureUnit0(c.texture);
        first = false, blend = c.blend, texture = c.texture;
        const auto t0 = std::chrono::steady_clock::now();
        // The last argument is a byte offset into the bound index buffer, hence 4 bytes for each
        // index.
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(c.firstIndex) * 4));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        stats_.drawCallSeconds += seconds;
        stats_.overlayDrawCallSeconds += seconds;
        stats_.drawCalls += 1;
        stats_.trianglesDrawn += c.indexCount / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // The time spent inside the overlay's glDrawElements calls is subtracted, so this counts the
    // preparation, upload and state changes.
    stats_.overlayCpuSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() -
                                (stats_.overlayDrawCallSeconds - drawsBefore);
}

}  // namespace engine
