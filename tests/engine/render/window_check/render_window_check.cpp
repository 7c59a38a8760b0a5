// Renders one scene headless (EGL surfaceless) and in an SDL2 window, reads both frames back
// and compares them pixel by pixel. Exit 0 when they match; 1 with a reason otherwise.
//   render_window_check [folder]   also writes headless.png and window.png into the folder
#include <cstdio>
#include <string>

#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;

namespace {
constexpr int kWidth = 240, kHeight = 160;

int Fail(const std::string& why) {
    std::fprintf(stderr, "render_window_check: %s\n", why.c_str());
    return 1;
}

void Save(const std::string& folder, const std::string& name, const Image& img) {
    if (folder.empty()) return;
    auto bytes = EncodePNG(img);
    std::string path = folder + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "";
    HarnessOptions o;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    Harness h(o);
    Graphics::Get().renderEveryFrame = true;  // the window shows every frame
    rendertest::BuildMixedScene();
    h.Step();

    if (!GraphicsDevice::InitHeadless()) return Fail("no headless context");
    rendertest::SubmitMixedOverlay();
    Image headless = Graphics::Get().CaptureFrame();
    const std::string headlessRenderer = GraphicsDevice::rendererName();

    if (!GraphicsDevice::OpenWindow("render_window_check", kWidth, kHeight, false))
        return Fail("the window did not open (is a display there?)");
    int dw = 0, dh = 0;
    GraphicsDevice::DrawableSize(dw, dh);
    if (dw != kWidth || dh != kHeight)
        return Fail("the window's drawable is " + std::to_string(dw) + " x " + std::to_string(dh));
    // A few frames through the loop, shown in the window, then the one to compare.
    for (int i = 0; i < 3; ++i) {
        h.Step();
        GraphicsDevice::Present();
    }
    rendertest::SubmitMixedOverlay();
    Image windowed = Graphics::Get().CaptureFrame();
    GraphicsDevice::Present();
    const std::string windowRenderer = GraphicsDevice::rendererName();
    GraphicsDevice::Shutdown();

    Save(folder, "headless.png", headless);
    Save(folder, "window.png", windowed);
    if (headless.width != windowed.width || headless.height != windowed.height)
        return Fail("frame sizes differ");
    int differing = 0, coloured = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Color32 a = headless.At(x, y), b = windowed.At(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
            if (a.r != 204 || a.g != 230 || a.b != 255) ++coloured;  // not the background
        }
    // The scene must have drawn something, or matching frames would prove nothing.
    if (coloured < kWidth * kHeight / 20) return Fail("the frame shows almost nothing but background");
    if (differing > 0) return Fail(std::to_string(differing) + " pixels differ between the window and headless frames");
    std::printf("render_window_check: window (%s) and headless (%s) frames match: %d x %d, %d drawn pixels\n",
                windowRenderer.c_str(), headlessRenderer.c_str(), kWidth, kHeight, coloured);
    return 0;
}
